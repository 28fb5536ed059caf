// The one audio and settings service: music per scene, sound cues, the music/sound/vibration
// switches and the volume sliders. Survives scene loads; later copies remove themselves.
#pragma once

#include "platform/component.h"
#include "platform/enum_table.h"
#include "platform/ref.h"

namespace ls {

/// The sound cues played through `SoundsManager::Play_Sound`.
enum class SoundsLocation {
    MainMenu = 0,
    GamePlayMusic = 1,
    Pause = 2,
    LevelComplete = 3,
    LevelFail = 4,
    pickup = 5,
    ButtonSound = 6,
    PlayBtnSoun = 7,
    N_P_BtnSoun = 8,
    Resume = 9,
};
template <>
const EnumTable<SoundsLocation>& enum_table<SoundsLocation>();

template <class T>
struct TypeBuilder;

class SoundsManager : public Component {
  public:
    /// The live sound manager; every caller checks it before calling.
    static Instance<SoundsManager> instance;

    /// Plays a cue (a value outside 0-9 does nothing).
    void Play_Sound(SoundsLocation cue);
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

    // Fields (sources, toggles, sliders, the mixer, the settings panel) are declared by the
    // audio subsystem below this line.

    static void reflect(TypeBuilder<SoundsManager>& t);
};

}  // namespace ls
