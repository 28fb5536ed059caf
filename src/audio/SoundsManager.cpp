/*
 * Plays the game's music and sound cues and applies the saved settings to the audio sources, the
 * listener, the mixer and the panel's controls. One manager outlives scene loads: on_start picks
 * the scene's track, seeds the settings and restores them, and on_scene_loaded swaps the track.
 * Cues arrive through play_cue or Play_Sound and play a one-off source, start or pause the music,
 * or do both. Music cues go through OnMusicSource, which checks the saved Music switch. The
 * panel's handlers write the same keys that the start-up methods read back, so a choice carries
 * over to the next run.
 */
#include "audio/SoundsManager.h"

#include <cmath>
#include <optional>

#include "frontend/MainMenuController.h"
#include "game_core/progress_keys.h"
#include "game_core/scene_flow.h"
#include "game_core/settings_seed.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/reflection.h"
#include "platform/ui_slider.h"
#include "platform/ui_toggle.h"
#include "platform/world.h"

namespace ls {

// Maps each cue's text name to its enumerator. The table is a function-local static, built on the
// first call, so the returned reference stays valid afterwards.
template <>
const EnumTable<SoundsLocation>& enum_table<SoundsLocation>() {
    using S = SoundsLocation;
    static const EnumTable<SoundsLocation> t{{{"MainMenu", S::MainMenu},
                                              {"GamePlayMusic", S::GamePlayMusic},
                                              {"Pause", S::Pause},
                                              {"LevelComplete", S::LevelComplete},
                                              {"LevelFail", S::LevelFail},
                                              {"pickup", S::pickup},
                                              {"ButtonSound", S::ButtonSound},
                                              {"PlayBtnSoun", S::PlayBtnSoun},
                                              {"N_P_BtnSoun", S::N_P_BtnSoun},
                                              {"Resume", S::Resume}}};
    return t;
}

Instance<SoundsManager> SoundsManager::instance;

// Lets other code fire a cue without holding the manager; with no live manager the cue is simply
// dropped.
void play_cue(SoundsLocation cue) {
    if (SoundsManager* sounds = SoundsManager::instance.get()) sounds->Play_Sound(cue);
}

namespace {

// A source left unassigned in the scene makes its cue silent instead of failing.
void play(const Ref<AudioSource>& source) {
    if (source) source->play();
}

void pause(const Ref<AudioSource>& source) {
    if (source) source->pause();
}

void set_toggle(const Ref<Toggle>& toggle, bool on) {
    if (toggle) toggle->set_is_on(on);
}

int stored(std::string_view key) {
    return prefs().get_int(key);
}

/// Puts a stored slider level back on its slider and mixer parameter; a value that is absent or
/// not a number leaves both as authored, one out of the slider's range is clamped to it.
void restore_level(std::string_view key, const Ref<Slider>& slider,
                   const std::shared_ptr<AudioMixer>& mixer, const char* parameter) {
    std::optional<float> level = prefs().get_float(key);
    if (!level || !std::isfinite(*level)) return;
    float value = *level;
    if (slider) {
        // No change event is raised, so restoring does not count as the player moving the slider.
        // Reading the value back picks up the slider's clamping: on a slider from -80 to 0, a
        // stored 5 reaches the mixer as 0.
        slider->set_value_without_notify(value);
        value = slider->value;
    }
    if (mixer) mixer->set_float(parameter, value);
}

}  // namespace

// -- Lifecycle --------------------------------------------------------------------------------

void SoundsManager::on_create() {
    world().keep_across_loads(object());
    // The first manager created holds the instance. A scene that brings its own copy would
    // otherwise leave two managers alive, each with its own music sources.
    if (instance)
        world().destroy(object());
    else
        instance = this;
}

void SoundsManager::on_start() {
    log_scene();
    // The track must be chosen before MusicBehaviour, which plays or pauses whatever MusicSource
    // then refers to.
    choose_music_source(false);
    keep_music_out_of_the_listener();
    // Seeding has to come before the four calls below, since they read the stored switches and
    // levels.
    seed_settings_on_first_run();
    MusicBehaviour();
    SoundBehaviour();
    VibrationBehaviour();
    LevelsBehaviour();
}

void SoundsManager::on_scene_loaded() {
    log_scene();
    choose_music_source(true);
    keep_music_out_of_the_listener();
    // The scene's own controller starts the new track with its cue.
}

void SoundsManager::log_scene() const {
    log_line("Start Function   " + world().scene_name());
}

// Picks by the active scene; in a scene that is neither the main menu nor gameplay, MusicSource
// keeps its previous value. With stop_other set, the track of the scene left behind is stopped,
// because its source survives the load with this object and would go on sounding under the new
// one.
void SoundsManager::choose_music_source(bool stop_other) {
    if (world().scene_is(scene_flow::kMainMenuName)) {
        MusicSource = MainMenuMusic;
        if (stop_other && GamePlayMusic) GamePlayMusic->stop();
    } else if (world().scene_is(scene_flow::kGameplayName)) {
        MusicSource = GamePlayMusic;
        if (stop_other && MainMenuMusic) MainMenuMusic->stop();
    }
}

void SoundsManager::keep_music_out_of_the_listener() {
    // The "Sound" switch works through the listener; music answers only to "Music".
    if (!MusicSource) return;
    // The flags belong to the source, not the manager, so this runs again after each choice of
    // track. Without them, SoundController setting the listener's volume to 0 would mute the music
    // too.
    MusicSource->ignore_listener_pause = true;
    MusicSource->ignore_listener_volume = true;
}

// -- Cues and the music rule ------------------------------------------------------------------

void SoundsManager::Play_Sound(SoundsLocation cue) {
    // MainMenu, GamePlayMusic and Resume all start the current MusicSource; the cue does not
    // select the track, choose_music_source has already done that. The level cues play their own
    // source and then pause the music, so the music stays quiet until a later start.
    switch (cue) {
        case SoundsLocation::MainMenu:
        case SoundsLocation::GamePlayMusic:
        case SoundsLocation::Resume:
            OnMusicSource(true);
            break;
        case SoundsLocation::Pause:
            OnMusicSource(false);
            break;
        case SoundsLocation::LevelComplete:
            play(LevelComplete_DS);
            OnMusicSource(false);
            break;
        case SoundsLocation::LevelFail:
            play(LevelFail_DS);
            OnMusicSource(false);
            break;
        case SoundsLocation::pickup:
            play(PickupSound);
            break;
        case SoundsLocation::ButtonSound:
            play(ButtonSound);
            break;
        case SoundsLocation::PlayBtnSoun:
            play(PlayButtonSound);
            break;
        case SoundsLocation::N_P_BtnSoun:
            play(N_P_ButtonSound);
            break;
    }
}

void SoundsManager::OnMusicSource(bool IsPlay) {
    // Read from the store on each call, so a changed switch counts from the next cue on. With
    // Music 0 and IsPlay true, neither branch below runs and the last check pauses the source;
    // with Music 1 and IsPlay true, it plays.
    int music = stored(progress_keys::Music);
    if (music == 1 && IsPlay)
        play(MusicSource);
    else if (!IsPlay)
        pause(MusicSource);
    // A request to start never overrides a stored off.
    if (music == 0) pause(MusicSource);
}

// Checks the stored switch on each call, so the vibration toggle needs no other state to be
// updated.
void SoundsManager::PlayVibration() {
    if (stored(progress_keys::Vibration) == 1) device().vibrate();
}

// -- Settings panel ---------------------------------------------------------------------------

void SoundsManager::SettingsPanel() {
    if (Settings) Settings->set_active(true);
}

void SoundsManager::SettingsPanelOk() {
    if (Settings) Settings->set_active(false);
    if (auto* menu = MainMenuController::instance.get()) menu->ShowMenu();
}

// Saves the toggle's state and acts on the source directly, so the music follows the switch at
// once instead of waiting for the next cue. Without a toggle there is no state to read, and the
// stored value stays as it is.
void SoundsManager::MusicController() {
    if (!MusicToggle) return;
    if (MusicToggle->is_on) {
        prefs().set_int(progress_keys::Music, 1);
        play(MusicSource);
    } else {
        prefs().set_int(progress_keys::Music, 0);
        pause(MusicSource);
    }
}

void SoundsManager::SoundController() {
    if (!SoundToggle) return;
    bool on = SoundToggle->is_on;
    // The listener scales the sources heard through it, so one volume of 0 or 1 switches the
    // effects together; the chosen music source ignores it.
    audio_listener().set_volume(on ? 1.0f : 0.0f);
    prefs().set_int(progress_keys::Sound, on ? 1 : 0);
}

void SoundsManager::VibrationController() {
    if (!VibrationToggle) return;
    if (VibrationToggle->is_on) {
        // Gives the player a sample of the setting just turned on. It calls the device directly
        // because PlayVibration goes by the stored value, which is not yet 1 here.
        device().vibrate();
        prefs().set_int(progress_keys::Vibration, 1);
    } else {
        prefs().set_int(progress_keys::Vibration, 0);
    }
}

void SoundsManager::SetSoundsLevel(float SoundsLevel) {
    // The mixer takes the argument, while the slider's own position is what gets saved for
    // LevelsBehaviour to restore. Without a slider the level is applied but not saved.
    if (Audio_Mixer) Audio_Mixer->set_float("BG_Sound", SoundsLevel);
    if (SoundsSlider) prefs().set_float(progress_keys::G_Sound, SoundsSlider->value);
}

void SoundsManager::SetMusicLevel(float MusicLevel) {
    if (Audio_Mixer) Audio_Mixer->set_float("Music", MusicLevel);
    if (MusicSlider) prefs().set_float(progress_keys::G_Music, MusicSlider->value);
}

// -- Start-up: the stored switches and levels -------------------------------------------------
// Values other than 0 and 1 leave a switch alone (neither applied nor corrected).

void SoundsManager::MusicBehaviour() {
    int music = stored(progress_keys::Music);
    if (music == 1) {
        play(MusicSource);
        set_toggle(MusicToggle, true);
    } else if (music == 0) {
        pause(MusicSource);
        set_toggle(MusicToggle, false);
    }
}

void SoundsManager::SoundBehaviour() {
    int sound = stored(progress_keys::Sound);
    if (sound == 1) {
        audio_listener().set_volume(1);
        set_toggle(SoundToggle, true);
    } else if (sound == 0) {
        audio_listener().set_volume(0);
        set_toggle(SoundToggle, false);
    }
}

// Only the toggle needs restoring, as PlayVibration looks up the stored value itself.
void SoundsManager::VibrationBehaviour() {
    int vibration = stored(progress_keys::Vibration);
    if (vibration == 1)
        set_toggle(VibrationToggle, true);
    else if (vibration == 0)
        set_toggle(VibrationToggle, false);
}

void SoundsManager::LevelsBehaviour() {
    restore_level(progress_keys::G_Sound, SoundsSlider, Audio_Mixer, "BG_Sound");
    restore_level(progress_keys::G_Music, MusicSlider, Audio_Mixer, "Music");
}

void SoundsManager::reflect(TypeBuilder<SoundsManager>& t) {
    using S = SoundsManager;
    // These strings are the names that bindings use, separate from the C++ names. "Play_Sound" is
    // bound to PlaySoundByNumber, so a binding passes the cue as an integer.
    t.field("MainMenuMusic", &S::MainMenuMusic)
        .field("GamePlayMusic", &S::GamePlayMusic)
        .field("MusicSource", &S::MusicSource)
        .field("ButtonSound", &S::ButtonSound)
        .field("PlayButtonSound", &S::PlayButtonSound)
        .field("N_P_ButtonSound", &S::N_P_ButtonSound)
        .field("LevelComplete_DS", &S::LevelComplete_DS)
        .field("LevelFail_DS", &S::LevelFail_DS)
        .field("PickupSound", &S::PickupSound)
        .field("Settings", &S::Settings)
        .field("MusicToggle", &S::MusicToggle)
        .field("SoundToggle", &S::SoundToggle)
        .field("VibrationToggle", &S::VibrationToggle)
        .field("SoundsSlider", &S::SoundsSlider)
        .field("MusicSlider", &S::MusicSlider)
        .field("Audio_Mixer", &S::Audio_Mixer)
        .handler("Play_Sound", &S::PlaySoundByNumber)
        .handler("OnMusicSource", &S::OnMusicSource)
        .handler("PlayVibration", &S::PlayVibration)
        .handler("SettingsPanel", &S::SettingsPanel)
        .handler("SettingsPanelOk", &S::SettingsPanelOk)
        .handler("MusicController", &S::MusicController)
        .handler("SoundController", &S::SoundController)
        .handler("VibrationController", &S::VibrationController)
        .handler("SetSoundsLevel", &S::SetSoundsLevel)
        .handler("SetMusicLevel", &S::SetMusicLevel)
        .handler("MusicBehaviour", &S::MusicBehaviour)
        .handler("SoundBehaviour", &S::SoundBehaviour)
        .handler("VibrationBehaviour", &S::VibrationBehaviour)
        .handler("LevelsBehaviour", &S::LevelsBehaviour);
}

}  // namespace ls
