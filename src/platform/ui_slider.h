// Slider: a value between a minimum and a maximum, set by pressing or dragging along its
// rectangle (left: minimum, right: maximum). Its change bindings get the new value (float).
//   { "type": "Slider", "fields": { "minValue": 0, "maxValue": 1, "value": 0.8,
//     "onValueChanged": [ { "call": "/Sound#SoundsManager.SetMusicLevel" } ] } }
#pragma once

#include <glm/glm.hpp>

#include <functional>
#include <vector>

#include "platform/binding.h"
#include "platform/ui_selectable.h"

namespace ls {

template <class T>
struct TypeBuilder;

class Slider : public Selectable {
  public:
    float min_value = 0;
    /// [Limit: >= min_value; a lower value is raised to min_value at creation]
    float max_value = 1;
    /// Kept within [min_value, max_value] by the setters (and at creation).
    float value = 0;
    /// Run with the new value whenever set_value changes it (presses and drags included).
    Bindings on_value_changed;

    /// Sets the value clamped to the range; bindings and listeners run only when it changes.
    void set_value(float v);
    /// Sets the clamped value without running anything.
    void set_value_without_notify(float v);
    /// The value's place in the range. [0, 1]
    float normalized_value() const;
    /// The value at UI point `p` along the slider's rectangle (its AnchoredRect's).
    float value_at(glm::vec2 p) const;
    /// The UI point on the slider's centre line that stands for value `v`.
    glm::vec2 point_for(float v) const;
    void add_listener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }

    void on_create() override;
    static void reflect(TypeBuilder<Slider>& t);

  private:
    float clamped(float v) const;
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace ls
