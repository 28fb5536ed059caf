// Small helpers of the front-end screens: scene-set references that may be left empty in scene
// data, sound cues and attention animations.
#pragma once

#include <vector>

#include "audio/SoundsManager.h"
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

/// Plays a cue through the sound manager when there is one.
void play_cue(SoundsLocation cue);

/// Enables or disables the animator on `o` (a Play or Next button's attention animation).
void set_animator_enabled(SceneObject& o, bool on);

}  // namespace ls
