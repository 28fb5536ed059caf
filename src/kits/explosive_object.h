// ExplosiveObject: a prop that explodes when shot (off the shootable layer): it damages the
// characters and throws the bodies within its radius, may place an explosion effect, calls its
// bindings and is deactivated.
#pragma once

#include "platform/binding.h"
#include "platform/component.h"
#include "platform/reflection.h"

namespace ls {

class ExplosiveObject : public Component {
  public:
    /// Hit points; it explodes at 0. [Limit: >= 0]
    float hit_points = 1.0f;
    /// Reach of the blast, world units. [Limit: > 0]
    float radius = 5.0f;
    /// Hit points taken by a character at the centre (falling to 0 at the edge).
    float damage = 100.0f;
    /// Velocity change given to bodies at the centre, world units per second (falls off too).
    float force = 10.0f;
    /// Placed at the prop's position when it explodes (optional).
    TemplateRef explosion_template;
    Bindings onExplode;

    void take_damage(float amount);
    /// Explodes now (once).
    void explode();
    bool has_exploded() const { return exploded_; }
    static void reflect(TypeBuilder<ExplosiveObject>& t);

  private:
    bool exploded_ = false;
};

}  // namespace ls
