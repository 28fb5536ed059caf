// Screen rectangles of the UI: pixels, origin at the screen's lower-left corner, y up (so anchor
// (0, 0) is the lower-left corner). Pointer input is top-left; convert with from_top_left().
#pragma once

#include <glm/glm.hpp>

namespace ls {

struct Rect {
    /// Lower-left corner. [pixels]
    float x = 0, y = 0;
    /// Extent. [pixels, >= 0 for a visible rectangle]
    float width = 0, height = 0;

    bool operator==(const Rect&) const = default;
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Whether `p` lies inside; the lower and left edges are in, the upper and right ones out.
    bool contains(glm::vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
};

/// A point given from the top-left (pointer, window) as a UI point on a screen `screen_height`
/// pixels high; the same formula converts back.
inline glm::vec2 from_top_left(glm::vec2 p, float screen_height) {
    return {p.x, screen_height - p.y};
}

}  // namespace ls
