// Small helpers the mission components share: widget text, counters, cues, event values.
#pragma once

#include <climits>
#include <cstdint>
#include <string>

#include "audio/SoundsManager.h"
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

/// Activates or deactivates an object that may be missing.
inline void set_active(const Ref<SceneObject>& o, bool on) {
    if (o) o->set_active(on);
}

/// Plays a sound cue when the sound manager exists.
inline void play_cue(SoundsLocation cue) {
    if (SoundsManager* sm = SoundsManager::instance.get()) sm->Play_Sound(cue);
}

/// The level value "=N" that the mission's analytics events carry.
inline std::string level_value(int level) {
    return "=" + std::to_string(level);
}

}  // namespace ls
