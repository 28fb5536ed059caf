// The mission status of the gameplay scene.
#pragma once

#include "platform/enum_table.h"

namespace ls {

enum class GameStatus { Start = 0, GamePlaying = 1, Pause = 2, GameOver = 3, LevelComplete = 4 };

template <>
const EnumTable<GameStatus>& enum_table<GameStatus>();

}  // namespace ls
