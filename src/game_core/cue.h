// The sound cues every subsystem plays, and the one call that plays them.
#pragma once

#include "platform/enum_table.h"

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

/// Plays a cue through the live sound manager; nothing when there is none. Defined with the sound
/// manager (audio/SoundsManager.cpp), which it reaches through its registered instance.
void play_cue(SoundsLocation cue);

}  // namespace ls
