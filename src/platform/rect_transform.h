// AnchoredRect: the anchored rectangle of a UI widget, resolved from its parent chain (the nearest
// ancestor with a AnchoredRect; none: the screen) to a rectangle in UI space (rect.h).
//
//   { "type": "AnchoredRect", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 0],
//     "pivot": [0.5, 0], "anchoredPosition": [0, 20], "sizeDelta": [-40, 80] } }
//   a bar 80 px high, 20 px above the parent's bottom edge, 20 px in from each side.
#pragma once

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/rect.h"

namespace ls {

template <class T>
struct TypeBuilder;

class AnchoredRect : public Component {
  public:
    /// Lower-left and upper-right anchors as fractions of the parent rectangle. [0, 1]
    glm::vec2 anchor_min{0.5f, 0.5f};
    glm::vec2 anchor_max{0.5f, 0.5f};
    /// The point of this rectangle that sits at the anchored position, as a fraction of its size.
    glm::vec2 pivot{0.5f, 0.5f};
    /// Offset of the pivot from the anchors' reference point. [pixels]
    glm::vec2 anchored_position{0, 0};
    /// The size when both anchors coincide; otherwise added to the span between them. [pixels]
    glm::vec2 size_delta{100, 100};

    /// The resolved rectangle in UI space. [pixels]
    Rect rect() const;
    /// The rectangle this one is laid out in: the parent AnchoredRect's, or the whole screen.
    Rect parent_rect() const;
    /// The nearest ancestor's AnchoredRect, or null when the parent is the screen.
    AnchoredRect* parent_rect_transform() const;
    /// The resolved size. [pixels]
    glm::vec2 size() const { return rect().size(); }
    /// Changes size_delta so that the resolved size becomes `size` (pivot and anchors kept).
    void set_size(glm::vec2 size);

    /// Lists it in the world's registry<AnchoredRect>() that the UI system draws and hits.
    void on_enable() override;
    void on_disable() override;
    static void reflect(TypeBuilder<AnchoredRect>& t);
};

}  // namespace ls
