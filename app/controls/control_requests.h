// ControlRequests: the window's scope, zoom and fire controls, read from the frame's Input (so a
// replay that feeds the recorded Input gets them too) and applied at the start of the frame.
// Scoping follows the held control's edges; fire presses the scene's own fire control, so its
// rules (hidden after a hit, not interactable) hold for it too.
#pragma once

#include "platform/engine_system.h"

namespace ls {

class World;

class ControlRequests : public EngineSystem {
  public:
    explicit ControlRequests(World& world) : world_(world) {}
    void frame_begin() override;

  private:
    World& world_;
    bool was_held_ = false;
};

}  // namespace ls
