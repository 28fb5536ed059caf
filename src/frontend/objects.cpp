#include "frontend/objects.h"

namespace ls {

void play_cue(SoundsLocation cue) {
    if (auto* sounds = SoundsManager::instance.get()) sounds->Play_Sound(cue);
}

void switch_on_animator(SceneObject&, bool) {
    // TODO(pending services-media): enable the object's Animator.
}

}  // namespace ls
