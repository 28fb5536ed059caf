// Small helpers for scene-set object references that may be left empty in scene data.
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

}  // namespace ls
