// UiFocus: every screen without a pointer. The arrow keys or the d-pad move a visible focus
// between the widgets a press can reach, Enter or A presses the focused one (a Button clicks, a
// Toggle flips) and left / right move a focused Slider by a tenth of its range. The back key
// stays the game's own (Escape, B). Focus starts on the first navigation key, on the widget
// nearest the top left, and moves on when its widget can no longer be reached.
#pragma once

#include <glm/glm.hpp>

#include <vector>

#include "platform/engine_system.h"
#include "platform/input.h"
#include "platform/rect.h"
#include "platform/ref.h"

namespace ls {

class World;
class Selectable;

class UiFocus : public EngineSystem {
  public:
    explicit UiFocus(World& world) : world_(world) {}

    /// The focused widget while it can still be pressed, or null.
    Selectable* focused() const;
    /// The focused widget's rectangle in UI space (for the focus frame). [pixels]
    Rect focused_area() const;

    /// Runs after the UI system's pointer routing in the ui() phase.
    void ui() override;
    void scene_unloading() override { focused_.reset(); }

  private:
    struct Target {
        Selectable* widget;
        Rect area;
    };
    std::vector<Target> targets() const;
    void move(NavKey key, const std::vector<Target>& all);
    void press(NavKey key);

    World& world_;
    Ref<Selectable> focused_;
};

/// The current world's focus system, or null when none is installed.
UiFocus* ui_focus();

}  // namespace ls
