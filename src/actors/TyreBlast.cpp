/*
 * Starting publishes the component as Instance and clears the hit flag. TyreBurst sets the flag,
 * plays sound and effect, and starts a sequence that deactivates the parent object after a delay.
 */
#include "actors/TyreBlast.h"

#include "game_core/progress_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/reflection.h"
#include "platform/render/particle_effect.h"
#include "platform/world.h"

namespace ls {

namespace {
bool sound_on() {
    // Exactly 1 counts as on; any other stored value means silence.
    return prefs().get_int(progress_keys::Sound) == 1;
}
}  // namespace

ls::Instance<TyreBlast> TyreBlast::Instance;

void TyreBlast::on_start() {
    Instance = this;
    IsTyreHit = false;
    if (sound_on() && tyreBlastSound) tyreBlastSound->pause();
}

void TyreBlast::TyreBurst() {
    // The path rules in shot_rules read this flag to halt the vehicle while its removal is
    // pending.
    IsTyreHit = true;
    if (sound_on() && tyreBlastSound) tyreBlastSound->play();
    if (explosion) {
        // Moved before activation, so the effect does not show at its old place.
        explosion->transform().set_position(transform().position());
        explosion->set_active(true);
        if (auto* effect = explosion->get_component<ParticleEffect>()) effect->play();
    }
    start_sequence(RemoveVehicle());
}

Sequence TyreBlast::RemoveVehicle() {
    co_await wait(kRemoveAfter);
    // A tyre without a parent stays in the scene.
    if (SceneObject* vehicle = object().parent()) vehicle->set_active(false);
}

void TyreBlast::reflect(TypeBuilder<TyreBlast>& t) {
    t.field("explosion", &TyreBlast::explosion)
        .field("tyreBlastSound", &TyreBlast::tyreBlastSound)
        .field("IsTyreHit", &TyreBlast::IsTyreHit)
        .handler("TyreBurst", &TyreBlast::TyreBurst);
}

}  // namespace ls
