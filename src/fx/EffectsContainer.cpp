/*
 * Callers reach the container through the static `instance`, which on_start sets, so a container
 * must have started before any effect can be requested.
 */
#include "fx/EffectsContainer.h"

#include "platform/scene_loader.h"
#include "platform/world.h"

namespace ls {

Instance<EffectsContainer> EffectsContainer::instance;

void EffectsContainer::reflect(TypeBuilder<EffectsContainer>& t) {
    t.field("DropedEffect", &EffectsContainer::DropedEffect)
        .field("ConfettiEffect", &EffectsContainer::ConfettiEffect);
}

void EffectsContainer::on_start() {
    // A container that starts later takes the handle over.
    instance = this;
}

void EffectsContainer::DroppedFx(glm::vec3 position, glm::quat rotation) {
    if (DropedEffect.empty()) return;
    world().loader().instantiate(DropedEffect, position, rotation);
}

}  // namespace ls
