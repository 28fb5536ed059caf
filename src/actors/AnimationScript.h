// Procedural motion of a prop, every physics step while isAnimated: a spin about its own axes, a
// bob along its own up axis and a pulse between two scales.
#pragma once

#include <glm/glm.hpp>

#include "platform/component.h"

namespace ls {

template <class T>
struct TypeBuilder;

class AnimationScript : public Component {
  public:
    bool isAnimated = false;

    bool isRotating = false;
    /// Spin axis and relative rates, Euler angles about the object's own axes. [degrees]
    glm::vec3 rotationAngle{0};
    /// Multiplier of rotationAngle. [1 / s]
    float rotationSpeed = 0;

    bool isFloating = false;
    /// Bob displacement per physics step (not scaled by the step). [world units]
    float floatSpeed = 0;
    /// Length of a bob phase. [s]
    float floatRate = 0;

    bool isScaling = false;
    glm::vec3 startScale{0};
    glm::vec3 endScale{0};
    /// Blend rate toward the current end of the pulse. [1 / s]
    float scaleSpeed = 0;
    /// Length of a pulse phase. [s]
    float scaleRate = 0;

    bool going_up() const { return goingUp; }
    bool scaling_up() const { return scalingUp; }

    void on_physics_step() override;
    static void reflect(TypeBuilder<AnimationScript>& t);

  private:
    void Spin(float dt);
    void Bob(float dt);
    void Pulse(float dt);
    bool goingUp = true;
    float floatTimer = 0;
    bool scalingUp = true;
    float scaleTimer = 0;
};

}  // namespace ls
