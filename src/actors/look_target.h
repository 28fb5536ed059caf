// The search and the turn shared by the two look-at components.
#pragma once

#include <string>
#include <vector>

#include "platform/ref.h"

namespace ls {

class SceneObject;
class Transform;

namespace look {

/// For each tag in order, the nearest active object with it strictly nearer than `limit` (the
/// limit starts afresh per tag, so the last tag with a candidate decides; ties go to the first
/// found). Leaves `target` alone when nothing qualifies.
void find_target(const Transform& from, const std::vector<std::string>& tags, float limit,
                 Ref<SceneObject>& target);
/// Turns `t` toward `target` by the fraction dt x rate of the way (clamped to [0, 1]).
void turn_toward(Transform& t, const SceneObject& target, float dt, float rate);

}  // namespace look
}  // namespace ls
