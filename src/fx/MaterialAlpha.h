// Fades one skinned model in from the game's clock: alpha = half the scaled seconds since the
// game started, written as white every frame.
#pragma once

#include <memory>

#include "platform/component.h"
#include "platform/render/material.h"

namespace ls {

class MaterialAlpha : public Component {
  public:
    /// The own skinned model's material (its own instance), taken at start.
    std::shared_ptr<Material> enemyAlpha;
    /// Last alpha written.
    float fadetime = 0;

    void on_start() override;
    void on_frame() override;
};

}  // namespace ls
