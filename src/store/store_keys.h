// Saved-key names the stores use, until the mission's key table is on main.
// TODO(pending mission): replace with mission/progress_keys.h.
#pragma once

#include <string>
#include <string_view>

namespace ls::progress_keys {

inline constexpr std::string_view Cash = "Cash";
inline constexpr std::string_view EquipedItem = "EquipedItem";
inline constexpr std::string_view EquipeItem = "EquipeItem";
inline constexpr std::string_view CurrentItem = "CurrentItem";
inline constexpr std::string_view Speed = "Speed";
inline constexpr std::string_view Sound = "Sound";
inline std::string BuyItem_key(int index) {
    return "BuyItem_" + std::to_string(index);
}
inline std::string purchase_mark_key(int index) {
    return std::to_string(index);
}

}  // namespace ls::progress_keys
