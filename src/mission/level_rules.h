// The mission's fixed per-level rules and the small arithmetic behind its displays.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ls::level_rules {

/// Levels per mode; indexes 0-9, 9 is the last.
inline constexpr int kLevelsPerMode = 10;
inline constexpr int kLastLevel = kLevelsPerMode - 1;

/// Whether `index` names a level of a mode (0-9).
inline bool is_level_index(int index) {
    return index >= 0 && index < kLevelsPerMode;
}
/// The weapon's bullets at set-up: 8 in level 8, 10 in level 9, 1 elsewhere.
int bullets_for_level(int index);
/// Levels 4 and 7: the target is a vehicle on a waypoint path, not walking characters.
inline bool is_vehicle_level(int index) {
    return index == 4 || index == 7;
}
/// Levels 2, 4, 7 and 8 have no civilian container: children are start, enemies, traffic.
inline bool has_civilians(int index) {
    return !(index == 2 || index == 4 || index == 7 || index == 8);
}

/// The clock display "MM:SS:CC": each value whole with at least two digits (rounded half away
/// from zero).
std::string clock_text(float minutes, float seconds, float miliseconds);

/// Rounds to the nearest whole number, halves to the even neighbour (the revive countdown).
int round_half_even(float x);

/// What each typing step appends, one entry per UTF-16 code unit of the UTF-8 `text`. The first
/// unit of a surrogate pair appends nothing and the second the whole character, so the widget
/// never holds half a character; a malformed byte counts as one U+FFFD.
std::vector<std::string> typing_steps(std::string_view text);

}  // namespace ls::level_rules
