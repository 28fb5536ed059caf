#include "game_core/progress_keys.h"

namespace ls::progress_keys {

// std::to_string of an int is the plain decimal text: no leading zeros, no separators.
std::string levels_key(int mode, int index) {
    return "levels_" + std::to_string(mode) + "_" + std::to_string(index);
}

std::string BuyItem_key(int index) {
    return "BuyItem_" + std::to_string(index);
}

std::string purchase_mark_key(int index) {
    return std::to_string(index);
}

std::string stars_key(int mode, int index) {
    return "Stars." + std::to_string(mode) + "_" + std::to_string(index);
}

std::string best_time_key(int mode, int index) {
    return "BestTime." + std::to_string(mode) + "_" + std::to_string(index);
}

}  // namespace ls::progress_keys
