// Oscillates whatever visual parts its object has: a sprite's or label's colour, a model's
// colour between red and yellow, a light's intensity, a panel's opacity.
#pragma once

#include "platform/color.h"
#include "platform/component.h"

namespace ls {

template <class T>
struct TypeBuilder;

class flasher : public Component {
  public:
    static constexpr Color kModelFrom{1, 0, 0, 1};
    static constexpr Color kModelTo{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
    static constexpr float kMaxIntensity = 2.0f;
    static constexpr float kMinOpacity = 0.4f;

    /// One sweep from one end to the other takes 1 / speed seconds.
    float speed = 0;
    /// Ends of the sprite and label colour oscillation.
    Color col1 = Color::clear();
    Color col2 = Color::clear();

    void on_frame() override;

    static void reflect(TypeBuilder<flasher>& t);
};

}  // namespace ls
