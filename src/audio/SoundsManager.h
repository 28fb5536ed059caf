// The one audio and settings service: music per scene, sound cues, the music/sound/vibration
// switches and the volume sliders. Survives scene loads; later copies remove themselves.
#pragma once

#include <memory>

#include "game_core/cue.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class AudioSource;
class AudioMixer;
class Toggle;
class Slider;

class SoundsManager : public Component {
  public:
    /// The live sound manager; every caller checks it before calling.
    static Instance<SoundsManager> instance;

    /// Plays a cue (a value outside 0-9 does nothing).
    void Play_Sound(SoundsLocation cue);
    /// Play_Sound by cue number, for scene bindings and scenarios.
    void PlaySoundByNumber(int cue) { Play_Sound(static_cast<SoundsLocation>(cue)); }
    /// The music rule: start (if "Music" is 1) or pause the music source.
    void OnMusicSource(bool IsPlay);
    /// Vibrates once when "Vibration" is 1.
    void PlayVibration();
    /// Shows the settings panel.
    void SettingsPanel();
    /// Hides the settings panel and shows the main menu again if one is live.
    void SettingsPanelOk();
    void MusicController();
    void SoundController();
    void VibrationController();
    void SetSoundsLevel(float SoundsLevel);
    void SetMusicLevel(float MusicLevel);
    void MusicBehaviour();
    void SoundBehaviour();
    void VibrationBehaviour();
    /// Puts the stored effects and music levels back on their sliders and the mixer.
    void LevelsBehaviour();

    Ref<AudioSource> MainMenuMusic;
    Ref<AudioSource> GamePlayMusic;
    /// The music source in use: as authored, then the track of the main menu or gameplay.
    Ref<AudioSource> MusicSource;
    Ref<AudioSource> ButtonSound;
    Ref<AudioSource> PlayButtonSound;
    Ref<AudioSource> N_P_ButtonSound;
    Ref<AudioSource> LevelComplete_DS;
    Ref<AudioSource> LevelFail_DS;
    Ref<AudioSource> PickupSound;
    /// The settings panel; it lives under this object so that it survives scene loads with it.
    Ref<SceneObject> Settings;
    Ref<Toggle> MusicToggle;
    Ref<Toggle> SoundToggle;
    Ref<Toggle> VibrationToggle;
    Ref<Slider> SoundsSlider;
    Ref<Slider> MusicSlider;
    /// Exposes "BG_Sound" (effects level) and "Music" (music level).
    std::shared_ptr<AudioMixer> Audio_Mixer;

    void on_create() override;
    void on_start() override;
    void on_scene_loaded() override;

    static void reflect(TypeBuilder<SoundsManager>& t);

  private:
    void log_scene() const;
    /// Makes the main menu's or gameplay's track the music source when that scene is active.
    void choose_music_source(bool stop_other);
    void keep_music_out_of_the_listener();
};

}  // namespace ls
