/*
 * Resolves a widget's rectangle by recursing up through its ancestors to the screen; nothing is
 * cached, so each call sees current anchors and parents.
 */
#include "platform/rect_transform.h"

#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

AnchoredRect* AnchoredRect::parent_rect_transform() const {
    SceneObject* p = object().parent();
    return p ? p->get_component_in_parent<AnchoredRect>() : nullptr;
}

Rect AnchoredRect::parent_rect() const {
    if (AnchoredRect* p = parent_rect_transform()) return p->rect();
    glm::vec2 screen = world().device().screen_size();
    return {0, 0, screen.x, screen.y};
}

Rect AnchoredRect::rect() const {
    Rect parent = parent_rect();
    glm::vec2 lo = parent.min() + parent.size() * anchor_min;
    glm::vec2 hi = parent.min() + parent.size() * anchor_max;
    // On an 800x600 parent, anchors (0, 0) and (1, 0), pivot (0.5, 0), position (0, 20) and
    // size_delta (-40, 80) give size (760, 80), pivot_at (400, 20) and corner (20, 20).
    glm::vec2 size = (hi - lo) + size_delta;
    glm::vec2 pivot_at = lo + (hi - lo) * pivot + anchored_position;
    glm::vec2 corner = pivot_at - size * pivot;
    return {corner.x, corner.y, size.x, size.y};
}

void AnchoredRect::set_size(glm::vec2 size) {
    Rect parent = parent_rect();
    glm::vec2 span = parent.size() * (anchor_max - anchor_min);
    // Inverts the size sum in rect(): width 700 over an 800 span stores -100. A later parent
    // resize changes the result again unless the anchors coincide.
    size_delta = size - span;
}

void AnchoredRect::on_enable() {
    world().registry<AnchoredRect>().add(this);
}

void AnchoredRect::on_disable() {
    world().registry<AnchoredRect>().remove(this);
}

void AnchoredRect::reflect(TypeBuilder<AnchoredRect>& t) {
    t.field("anchorMin", &AnchoredRect::anchor_min)
        .field("anchorMax", &AnchoredRect::anchor_max)
        .field("pivot", &AnchoredRect::pivot)
        .field("anchoredPosition", &AnchoredRect::anchored_position)
        .field("sizeDelta", &AnchoredRect::size_delta);
}

}  // namespace ls
