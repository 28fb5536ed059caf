// DroneCrash: a shot-down drone falls out of the sky, tumbling and trailing smoke, until the
// mission removes it. Called from the drone's damage when it dies:
//   { "type": "DroneCrash", "fields": { "smoke": "Smoke#ParticleEffect" } }
//   { "type": "CharacterDamage", "fields": { "onDeath": [ { "call": ".#DroneCrash.Crash" } ] } }
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class ParticleEffect;

class DroneCrash : public Component {
  public:
    /// Played when the drone is hit for good (optional).
    Ref<ParticleEffect> smoke;
    /// Downward pull while falling. [world units / s^2, >= 0]
    float gravity = 9.81f;
    /// Turn while falling, about the drone's up axis. [degrees / s]
    float spin = 360;

    /// Stops the drone's flight and lets it fall; once.
    void Crash();
    bool crashing() const { return crashing_; }

    void on_frame() override;
    static void reflect(TypeBuilder<DroneCrash>& t);

  private:
    bool crashing_ = false;
    float fall_speed_ = 0;
};

}  // namespace ls
