// The blastable part of the target car: on a hit it plays the explosion and its sound, stops and
// throws the car, and removes the whole car 3 s later. The scene's last-started one is Instance.
#pragma once

#include <glm/glm.hpp>

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class AudioSource;
class ParticleEffect;

class CarBlast : public Component {
  public:
    /// The scene's car blast (the one started last).
    static ls::Instance<CarBlast> Instance;
    /// Velocity change thrown onto the car, world axes. [world units / s]
    static constexpr glm::vec3 kThrow{5, 10, 0};
    /// Scaled seconds from the blast to the car's removal.
    static constexpr float kRemoveAfter = 3.0f;

    /// Holder of the explosion effects, one particle effect per child; inactive until the blast.
    Ref<SceneObject> Explosives;
    Ref<AudioSource> BlastSound;
    /// The car has been blasted (the vehicle's waypoint movement stops on it).
    bool bulletHitToCar = false;

    /// Blasts the car (called by the shot rules on Instance).
    void activeblast();

    void on_start() override;
    static void reflect(TypeBuilder<CarBlast>& t);

  private:
    Sequence RemoveVehicle();
    std::vector<Ref<ParticleEffect>> exp;
};

}  // namespace ls
