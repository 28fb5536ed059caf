/*
 * Crash sets a flag, switches off flight and rotors and starts the smoke. From then on each frame
 * adds gravity to the fall speed, lowers the drone and turns it, until its controller reports
 * ground.
 */
#include "actors/DroneCrash.h"

#include "actors/AnimationScript.h"
#include "actors/DroneAI.h"
#include "platform/physics/physics.h"
#include "platform/reflection.h"
#include "platform/render/particle_effect.h"
#include "platform/world.h"

namespace ls {

void DroneCrash::reflect(TypeBuilder<DroneCrash>& t) {
    t.field("smoke", &DroneCrash::smoke)
        .field("gravity", &DroneCrash::gravity)
        .field("spin", &DroneCrash::spin)
        .handler("Crash", &DroneCrash::Crash);
}

void DroneCrash::Crash() {
    // The flag is never cleared, so a repeated call does not restart the smoke.
    if (crashing_) return;
    crashing_ = true;
    // DroneAI moves the same controller every frame and would go on steering during the fall.
    if (auto* flight = get_component<DroneAI>()) flight->set_enabled(false);
    // The rotors stop: nothing holds it up any more.
    for (AnimationScript* rotor : object().get_components_in_children<AnimationScript>())
        rotor->set_enabled(false);
    if (smoke) smoke->play();
}

void DroneCrash::on_frame() {
    if (!crashing_) return;
    const float dt = time().delta();
    auto* body = get_component<CharacterController>();
    if (body && body->is_grounded()) return;  // down: it lies where it fell
    // Speed grows before the move: at gravity 9.81 and dt 0.1, the first frame drops 0.981 x 0.1 =
    // 0.0981 units.
    fall_speed_ += gravity * dt;
    glm::vec3 drop{0, -fall_speed_ * dt, 0};
    if (body)
        body->move(drop);
    else
        transform().set_position(transform().position() + drop);
    glm::vec3 e = transform().local_euler_angles();
    e.y += spin * dt;
    transform().set_local_euler_angles(e);
}

}  // namespace ls
