/*
 * Runs the car's destruction from a single call. Start-up registers the component as the shared
 * instance and pauses the sound. The blast then starts sound and effects, takes the car away from
 * whatever was driving it, and throws its body. A timed sequence finally deactivates the parent
 * object. Each linked part is optional, and its step is skipped when it is absent.
 */
#include "actors/CarBlast.h"

#include "kits/path_mover.h"
#include "platform/audio/audio_source.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/reflection.h"
#include "platform/render/particle_effect.h"
#include "platform/world.h"

namespace ls {

ls::Instance<CarBlast> CarBlast::Instance;

void CarBlast::on_start() {
    Instance = this;
    bulletHitToCar = false;
    exp.assign(Explosives ? Explosives->child_count() : 0, nullptr);
    if (BlastSound) BlastSound->pause();
}

void CarBlast::activeblast() {
    if (BlastSound) BlastSound->play();
    if (Explosives) {
        Explosives->set_active(true);
        // The effects holder is brought to where the car is now, since the car may have driven on
        // since the scene began.
        Explosives->transform().set_position(transform().position());
    }
    bulletHitToCar = true;
    size_t n = Explosives ? Explosives->child_count() : 0;
    // Covers children added since start-up, or a blast that comes before it; the list never
    // shrinks here.
    if (exp.size() < n) exp.resize(n);
    for (size_t i = 0; i < n; ++i) {
        exp[i] = Explosives->child(i)->get_component<ParticleEffect>();
        if (exp[i]) exp[i]->play();
    }
    if (auto* agent = object().get_component_in_parent<NavAgent>()) agent->set_enabled(false);
    // The route lets go of the car first, or its body would still be carried and not thrown.
    if (auto* mover = object().get_component_in_parent<PathMover>()) mover->stop();
    if (auto* body = object().get_component_in_parent<Rigidbody>())
        body->add_velocity_change(kThrow);
    start_sequence(RemoveVehicle());
}

Sequence CarBlast::RemoveVehicle() {
    co_await wait(kRemoveAfter);
    // The parent is what disappears, taking this part with it; without a parent nothing is
    // removed.
    if (SceneObject* vehicle = object().parent()) vehicle->set_active(false);
}

void CarBlast::reflect(TypeBuilder<CarBlast>& t) {
    t.field("Explosives", &CarBlast::Explosives)
        .field("BlastSound", &CarBlast::BlastSound)
        .field("bulletHitToCar", &CarBlast::bulletHitToCar)
        .handler("activeblast", &CarBlast::activeblast);
}

}  // namespace ls
