// Holds the effect templates of a scene and spawns copies of the dropped-item effect on request.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/component.h"
#include "platform/reflection.h"

namespace ls {

class EffectsContainer : public Component {
  public:
    /// The effects container started last.
    static Instance<EffectsContainer> instance;

    TemplateRef DropedEffect;
    TemplateRef ConfettiEffect;

    void on_start() override;
    /// Spawns a new copy of `DropedEffect` at a world pose (nothing when no template is set).
    void DroppedFx(glm::vec3 position, glm::quat rotation);

    static void reflect(TypeBuilder<EffectsContainer>& t);
};

}  // namespace ls
