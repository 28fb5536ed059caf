// Scrolls its model's texture sideways, a fixed amount each physics step, without bound.
#pragma once

#include <memory>

#include "platform/component.h"
#include "platform/render/material.h"

namespace ls {

class OffsetMaterial : public Component {
  public:
    /// Scroll along U per physics step. [texture widths]
    static constexpr float kStepOffset = 0.00025f;

    void on_start() override;
    void on_physics_step() override;

    float offset() const { return ofset; }

  private:
    /// The own model's first material (its own instance), taken at start.
    std::shared_ptr<Material> material;
    float ofset = 0;
};

}  // namespace ls
