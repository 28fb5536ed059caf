// Fades a model's colour back and forth between two colours on the game clock.
#pragma once

#include <memory>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/render/material.h"

namespace ls {

template <class T>
struct TypeBuilder;

class ColorBlinker : public Component {
  public:
    /// Time of one fade. [s]
    float FadeDuration = 1;
    Color Color1{0.5f, 0.5f, 0.5f, 1};
    Color Color2 = Color::white();

    void on_start() override;
    void on_frame() override;

    static void reflect(TypeBuilder<ColorBlinker>& t);

  private:
    Color startColor;
    Color endColor;
    /// Clock time of the last swap; 0 is the game's start. [s]
    float lastColorChangeTime = 0;
    std::shared_ptr<Material> material;
};

}  // namespace ls
