/*
 * Plays sound cues and switches animators for the front-end screens, doing nothing when the sound
 * manager or the animator is absent.
 */
#include "frontend/objects.h"

#include "platform/animation/animator.h"

namespace ls {

void play_cue(SoundsLocation cue) {
    if (auto* sounds = SoundsManager::instance.get()) sounds->Play_Sound(cue);
}

void set_animator_enabled(SceneObject& o, bool on) {
    if (auto* animator = o.get_component<Animator>()) animator->set_enabled(on);
}

}  // namespace ls
