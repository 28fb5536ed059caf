/*
 * Builds the saved keys that depend on a level, item or name, and decides which keys count as
 * campaign progress.
 */
#include "game_core/progress_keys.h"

namespace ls::progress_keys {

// std::to_string of an int is the plain decimal text: no leading zeros, no separators.
std::string levels_key(int mode, int index) {
    // The separator keeps pairs apart: (1, 11) gives "levels_1_11" and (11, 1) gives
    // "levels_11_1".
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

std::string custom_won_key(const std::string& name) {
    return std::string(kCustomPrefix) + "Won." + name;
}

bool mission_key(std::string_view key) {
    // Fixed names must match whole; keys formed at run time are matched by prefix below.
    // "BuyItem_3" fits neither, so purchases stay shared.
    for (std::string_view k : {Level_Number, FirstPlay, SceneNumber, Cash, Tutorial, RoboTutorial,
                               CarTutorial, Demo, gameplaytolevelselection})
        if (key == k) return true;
    for (std::string_view prefix : {"levels_", "Stars.", "BestTime."})
        if (key.starts_with(prefix)) return true;
    return false;
}

}  // namespace ls::progress_keys
