// The mission clock of each shipped level index, read from the gameplay scene's gameManager
// (AllLevelsData[i].LevelsTime where IfLevelConsistTime): what a contract's time limit is
// measured from.
//
//   std::vector<double> clocks = shipped_time_limits(data_dir);   // clocks[1] == 60
#pragma once

#include <string>
#include <vector>

namespace ls {

/// Seconds per level index, 0 where the level runs no clock. Throws LoadError naming the file
/// when the gameplay scene has no gameManager with AllLevelsData.
std::vector<double> shipped_time_limits(const std::string& data_dir);

}  // namespace ls
