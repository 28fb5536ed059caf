// Null-safe helpers over scene-set references that scene data may leave empty.
#pragma once

#include <vector>

#include "platform/ref.h"
#include "platform/scene_object.h"

namespace ls {

/// Activates or deactivates `o`; an empty reference is skipped.
inline void set_active(const Ref<SceneObject>& o, bool on) {
    if (o) o->set_active(on);
}

/// Activates or deactivates every object of `objects`.
inline void set_all_active(const std::vector<Ref<SceneObject>>& objects, bool on) {
    for (auto& o : objects) set_active(o, on);
}

/// Enables or disables the animator on `o` (a Play or Next button's attention animation).
void set_animator_enabled(SceneObject& o, bool on);

}  // namespace ls
