// Small helpers the mission components share: widget text, counters, event values (and the
// shared object helpers and cue call).
#pragma once

#include <climits>
#include <cstdint>
#include <string>

#include "game_core/cue.h"
#include "game_core/objects.h"
#include "platform/ref.h"
#include "platform/scene_object.h"
#include "platform/ui_text.h"

namespace ls {

/// Sets the text of a widget that may be missing.
inline void show_text(const Ref<Text>& widget, std::string text) {
    if (widget) widget->text = std::move(text);
}

/// a + b, held at the int limits instead of wrapping (a damaged store must not turn cash
/// negative).
inline int saturating_add(int a, int b) {
    int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

/// The level value "=N" that the mission's analytics events carry.
inline std::string level_value(int level) {
    return "=" + std::to_string(level);
}

}  // namespace ls
