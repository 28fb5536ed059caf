// BulletProjectile: the fast bullet object a shot sends along its line. Each physics step it
// sweeps ahead with a ray; what it strikes gets a contact from it after that step (so characters
// can react to "BulletHit"), and the bullet is removed on the next step.
#pragma once

#include <glm/glm.hpp>

#include "platform/component.h"

namespace ls {

class BulletProjectile : public Component {
  public:
    /// World units per second.
    glm::vec3 velocity{0, 0, 300};
    /// It is removed after travelling this far, world units.
    float max_distance = 1000.0f;
    /// Layers it strikes (bits 0-31).
    int layer_mask = -1;

    /// Whether it has struck something.
    bool struck() const { return struck_; }
    void on_physics_step() override;

  private:
    float travelled_ = 0;
    bool struck_ = false;
};

}  // namespace ls
