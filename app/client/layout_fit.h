// The scenes' UI is laid out for one window size; in other windows it is scaled to keep its
// proportions, so buttons and text are as big a part of the screen at 1080p or 4K as at 720p.
#pragma once

#include <glm/glm.hpp>

#include <algorithm>

namespace ls {

/// The window size, in UI pixels, the scenes' UI is laid out for.
inline constexpr glm::vec2 kReferenceLayout{1280, 720};

/// The UI's scale in a window of `window` pixels before the player's own UI scale: the fit of
/// the reference layout, never below half.
inline float layout_fit(glm::vec2 window) {
    return std::max(0.5f, std::min(window.x / kReferenceLayout.x, window.y / kReferenceLayout.y));
}

/// The least UI space a larger UI scale leaves the scenes: every control still has its own
/// place down to this size, so a scale that would leave less is held at the most that fits.
inline constexpr glm::vec2 kMinimumLayout{1024, 576};

/// Window pixels per UI pixel for the player's UI scale `player_scale` (kept to 0.5-3).
inline float ui_scale_for(glm::vec2 window, float player_scale) {
    float wanted = std::clamp(player_scale, 0.5f, 3.0f) * layout_fit(window);
    float most = std::min(window.x / kMinimumLayout.x, window.y / kMinimumLayout.y);
    return std::min(wanted, std::max(most, layout_fit(window)));
}

}  // namespace ls
