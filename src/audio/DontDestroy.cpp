/*
 * Keeps one music source alive across scenes and picks its clip by scene name. Start-up settles
 * which holder stays, and each scene load then applies the music preference before choosing the
 * clip.
 */
#include "audio/DontDestroy.h"

#include "game_core/progress_keys.h"
#include "game_core/scene_flow.h"
#include "game_core/settings_seed.h"
#include "platform/audio/audio_source.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

Instance<DontDestroy> DontDestroy::instance;

void DontDestroy::on_start() {
    audioSource = get_component<AudioSource>();
    world().keep_across_loads(object());
    // A later holder removes itself and leaves the first registered.
    if (instance)
        world().destroy(object());
    else
        instance = this;
    if (audioSource && world().scene_is(scene_flow::kMainMenuName))
        audioSource->set_clip(MainMenuClip);
}

void DontDestroy::on_scene_loaded() {
    audioSource = get_component<AudioSource>();
    AudioSource* source = audioSource.get();
    // With no source on the object there is nothing to adjust.
    if (!source) return;
    // "Music" is read only here: a switch in the settings reaches this source at the next load.
    int music = prefs().get_int(progress_keys::Music);
    // Values other than 0 and 1 leave the volume as it was.
    if (music == 1) {
        source->volume = 1;
        source->play();
    } else if (music == 0) {
        source->volume = 0;  // keeps running silently
    }
    if (world().scene_is(scene_flow::kMainMenuName)) {
        // Plays even with music off, since the volume of 0 set above keeps it silent. Scenes other
        // than these two keep the current clip.
        source->set_clip(MainMenuClip);
        source->play();
    } else if (world().scene_is(scene_flow::kGameplayHolderName)) {
        source->set_clip(GamePlayClip);
        source->play();
    }
}

void DontDestroy::reflect(TypeBuilder<DontDestroy>& t) {
    t.field("MainMenuClip", &DontDestroy::MainMenuClip)
        .field("GamePlayClip", &DontDestroy::GamePlayClip)
        .field("PlayBtnSound", &DontDestroy::PlayBtnSound)
        .field("audioSource", &DontDestroy::audioSource);
}

}  // namespace ls
