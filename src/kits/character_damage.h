// CharacterDamage: hit points of a shootable character (on the shootable layer 13). At 0 it dies:
// its enemy AI and navigation stop, nearby enemies are alarmed, the death is played (the onDeath
// bindings, and the state `death_state` of an "Animator" component that has a Play(string)
// handler, if the object has one), then the body removal operation runs.
#pragma once

#include <string>

#include "platform/binding.h"
#include "platform/component.h"
#include "platform/reflection.h"

namespace ls {

struct RayHit;

class CharacterDamage : public Component {
  public:
    /// Hit points left; the character dies when they reach 0. [Limit: >= 0]
    float hit_points = 100.0f;
    /// Enemies within this distance hear the death and are alarmed, world units.
    float alarm_radius = 25.0f;
    /// Animator state played at death.
    std::string death_state = "Death";
    /// Called when hit (before death is decided) and at death.
    Bindings onHit;
    Bindings onDeath;

    /// Takes `amount` hit points; at 0 starts the death sequence (once).
    void take_damage(float amount, const RayHit* hit = nullptr);
    bool is_dead() const { return dead_; }
    /// The body removal called by the death sequence (and bindable as "delayforBodyRemove"):
    /// calls ShooterHooks::body_remove.
    void delay_for_body_remove();

    static void reflect(TypeBuilder<CharacterDamage>& t);

  private:
    void die();
    bool dead_ = false;
};

}  // namespace ls
