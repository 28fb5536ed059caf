/*
 * Keeps a value inside a range and maps it to and from points along the widget's rectangle.
 * Creation puts the range and the value in order; after that set_value clamps and reports changes.
 */
#include "platform/ui_slider.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/rect_transform.h"
#include "platform/reflection.h"
#include "platform/scene_object.h"

namespace ls {

void Slider::on_create() {
    // The range is settled first, because the clamp of the value below depends on it.
    if (max_value < min_value) {
        log_line("Slider " + object().path() + ": maxValue is below minValue; using minValue");
        max_value = min_value;
    }
    value = clamped(value);
}

float Slider::clamped(float v) const {
    // std::clamp is undefined when the upper bound is below the lower, which later writes to the
    // public fields could cause.
    return std::clamp(v, min_value, std::max(min_value, max_value));
}

void Slider::set_value(float v) {
    v = clamped(v);
    // Compared after clamping, so a drag beyond the end stops notifying once the limit is reached.
    if (v == value) return;
    value = v;
    invoke_all(on_value_changed, Value(v));
    auto listeners = listeners_;
    for (auto& fn : listeners) fn(v);
}

void Slider::set_value_without_notify(float v) {
    value = clamped(v);
}

float Slider::normalized_value() const {
    return max_value > min_value ? (value - min_value) / (max_value - min_value) : 0.0f;
}

float Slider::value_at(glm::vec2 p) const {
    AnchoredRect* r = get_component<AnchoredRect>();
    if (!r) return value;
    Rect area = r->rect();
    // In a rectangle at x 100 and 200 wide, a point at x 150 gives 0.25, or 2.5 in a range of 0 to
    // 10.
    float t = area.width > 0 ? std::clamp((p.x - area.x) / area.width, 0.0f, 1.0f) : 0.0f;
    return min_value + t * (max_value - min_value);
}

glm::vec2 Slider::point_for(float v) const {
    AnchoredRect* r = get_component<AnchoredRect>();
    if (!r) return {0, 0};
    Rect area = r->rect();
    float t = max_value > min_value ? (clamped(v) - min_value) / (max_value - min_value) : 0.0f;
    return {area.x + t * area.width, area.y + area.height * 0.5f};
}

void Slider::reflect(TypeBuilder<Slider>& t) {
    t.field("interactable", &Slider::interactable)
        .field("minValue", &Slider::min_value)
        .field("maxValue", &Slider::max_value)
        .field("value", &Slider::value)
        .field("onValueChanged", &Slider::on_value_changed);
}

}  // namespace ls
