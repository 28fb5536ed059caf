// A drone's flight: wanders between random points of a box, steering with a smoothed heading or
// hovering for a random while, and picks a new point at once when it bumps into something.
#pragma once

#include <glm/glm.hpp>

#include "platform/component.h"

namespace ls {

template <class T>
struct TypeBuilder;
class CharacterController;

class DroneAI : public Component {
  public:
    /// Travel speed at full heading. [world units / s]
    float Speed = 3;
    /// Blend rate of the heading toward the target. [1 / s]
    float Slip = 10;
    /// Range of the time until the next decision. [s]
    float AiDelayMin = 1;
    float AiDelayMax = 10;
    /// The target box (world units); X and Z collapse to 200 unless the scene sets them.
    float minPositionX = 200;
    float maxPostionX = 200;
    float minPositionY = 30;
    float maxPostionY = 100;
    float minPositionZ = 200;
    float maxPositionZ = 200;
    /// Current target point, world space.
    glm::vec3 targetPosition{0};
    /// 0 fly to the target, 1 hover.
    int state = 0;

    /// Draws a new target, delay and mode.
    void Decide();
    glm::vec3 heading() const { return moveDirection; }
    float time_to_think() const { return timethink; }

    void on_create() override;
    void on_frame() override;
    void on_contact(const Contact&) override { Decide(); }
    static void reflect(TypeBuilder<DroneAI>& t);

  private:
    glm::vec3 moveDirection{0};
    float timethink = 0;
    CharacterController* characterController = nullptr;
};

}  // namespace ls
