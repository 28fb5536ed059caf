/*
 * Moves, turns and scales a prop by small increments on each physics step. One switch gates the
 * whole step, and each of the three motions has its own switch below it. The bob and the pulse
 * keep separate timers and direction flags, so their phases run independently and hold still while
 * switched off.
 */
#include "actors/AnimationScript.h"

#include <algorithm>

#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void AnimationScript::on_physics_step() {
    if (!isAnimated) return;
    float dt = time().fixed_delta();
    if (isRotating) Spin(dt);
    if (isFloating) Bob(dt);
    if (isScaling) Pulse(dt);
}

void AnimationScript::Spin(float dt) {
    Transform& t = transform();
    // The increment is multiplied on the right, so it turns about the object's current axes. An
    // angle of 90 at speed 2 with a 0.02 s step adds 3.6 degrees.
    t.set_local_rotation(t.local_rotation() *
                         Transform::euler_to_quat(rotationAngle * rotationSpeed * dt));
}

void AnimationScript::Bob(float dt) {
    floatTimer += dt;
    transform().translate(transform().up() * floatSpeed);
    if (floatTimer < floatRate) return;
    floatTimer = 0;
    // Only the end of an up phase turns the motion round, so later phases last twice as long.
    if (goingUp) {
        goingUp = false;
        // The sign lives in floatSpeed itself, so the reflected field changes as the prop runs.
        // With floatRate 1 and a positive start it rises for about 1 s, sinks for 2 s, then rises
        // for 2 s.
        floatSpeed = -floatSpeed;
    } else {
        goingUp = true;
    }
}

void AnimationScript::Pulse(float dt) {
    scaleTimer += dt;
    Transform& t = transform();
    glm::vec3 to = scalingUp ? endScale : startScale;
    // This is the share of the remaining gap closed per step: speed 5 at 0.02 s gives 0.1, so 1
    // heading for 2 goes to 1.1, then 1.19. The clamp keeps a large product from overshooting.
    float f = std::clamp(scaleSpeed * dt, 0.0f, 1.0f);
    t.set_local_scale(t.local_scale() + (to - t.local_scale()) * f);
    // Time alone ends a phase, whether or not the scale has arrived.
    if (scaleTimer >= scaleRate) {
        scaleTimer = 0;
        scalingUp = !scalingUp;
    }
}

void AnimationScript::reflect(TypeBuilder<AnimationScript>& t) {
    t.field("isAnimated", &AnimationScript::isAnimated)
        .field("isRotating", &AnimationScript::isRotating)
        .field("rotationAngle", &AnimationScript::rotationAngle)
        .field("rotationSpeed", &AnimationScript::rotationSpeed)
        .field("isFloating", &AnimationScript::isFloating)
        .field("floatSpeed", &AnimationScript::floatSpeed)
        .field("floatRate", &AnimationScript::floatRate)
        .field("isScaling", &AnimationScript::isScaling)
        .field("startScale", &AnimationScript::startScale)
        .field("endScale", &AnimationScript::endScale)
        .field("scaleSpeed", &AnimationScript::scaleSpeed)
        .field("scaleRate", &AnimationScript::scaleRate);
}

}  // namespace ls
