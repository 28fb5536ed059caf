/*
 * Counts a timer down frame by frame and, once it has run out or a contact occurs, draws a new
 * target, delay and mode together. The frame then blends the heading toward the target or zeroes
 * it, and moves the character controller along the result.
 */
#include "actors/DroneAI.h"

#include <algorithm>

#include "platform/physics/physics.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void DroneAI::on_create() {
    characterController = get_component<CharacterController>();
}

void DroneAI::Decide() {
    Random& r = random();
    // One draw per statement: the operands of + have no set order, and a seeded run must replay.
    float x = r.range(minPositionX, maxPostionX);
    // The whole-number offset is added after the draw, so targets can lie past the box's maximum:
    // with the default X of 200 the result is at least 202.
    x += float(r.range(2, 5));
    float y = r.range(minPositionY, maxPostionY);
    y += float(r.range(1, 4));
    float z = r.range(minPositionZ, maxPositionZ);
    z += float(r.range(2, 5));
    targetPosition = {x, y, z};
    timethink = r.range(AiDelayMin, AiDelayMax);
    state = r.range(0, 2);
}

void DroneAI::on_frame() {
    float dt = time().delta();
    // The timer starts at 0, so the first frame decides at once.
    if (timethink <= 0)
        Decide();
    else
        timethink -= dt;

    if (state == 0) {
        glm::vec3 to = targetPosition - transform().position();
        // Normalizing a zero vector would put NaN into moveDirection, where it would stay; on the
        // target the heading fades toward zero instead.
        glm::vec3 dir = glm::length(to) > 1e-6f ? glm::normalize(to) : glm::vec3(0);
        // The clamp prevents overshoot on long frames: at Slip 10, a dt of 0.02 closes 0.2 of the
        // gap, and 0.1 or more closes all of it.
        moveDirection += (dir - moveDirection) * std::clamp(dt * Slip, 0.0f, 1.0f);
    } else if (state == 1) {
        moveDirection = glm::vec3(0);
    }
    if (characterController) characterController->move(moveDirection * Speed * dt);
}

void DroneAI::reflect(TypeBuilder<DroneAI>& t) {
    t.field("Speed", &DroneAI::Speed)
        .field("Slip", &DroneAI::Slip)
        .field("AiDelayMin", &DroneAI::AiDelayMin)
        .field("AiDelayMax", &DroneAI::AiDelayMax)
        .field("minPositionX", &DroneAI::minPositionX)
        .field("maxPostionX", &DroneAI::maxPostionX)
        .field("minPositionY", &DroneAI::minPositionY)
        .field("maxPostionY", &DroneAI::maxPostionY)
        .field("minPositionZ", &DroneAI::minPositionZ)
        .field("maxPositionZ", &DroneAI::maxPositionZ)
        .field("targetPosition", &DroneAI::targetPosition)
        .field("state", &DroneAI::state);
}

}  // namespace ls
