// UiSystem: lays out the UI widgets in draw order and routes the pointer to them in the `ui()`
// phase. A press picks the topmost widget under the pointer that takes hits (a Graphic with
// raycastTarget, or a Button, Toggle or Slider itself); the hit goes to the nearest selectable on
// that object or its ancestors. A Button clicks and a Toggle flips when the press is released over
// the same interactable widget; a Slider takes its value from the pointer while pressed.
// Scenario clicks put the pointer on the widget and press it, so they take this same path.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine_system.h"
#include "platform/rect.h"
#include "platform/ref.h"

namespace ls {

class World;
class SceneObject;
class AnchoredRect;
class Selectable;

/// One laid-out widget rectangle.
struct UiElement {
    AnchoredRect* rect = nullptr;
    /// The resolved rectangle in UI space. [pixels]
    Rect area;
    /// Product of the enclosing CanvasGroups' alphas. [0, 1]
    float alpha = 1;
    /// Whether the pointer can hit it (takes hits, alpha above 0, raycasts not blocked off).
    bool hit_target = false;
};

class UiSystem : public EngineSystem {
  public:
    explicit UiSystem(World& world) : world_(world) {}

    /// Every active, enabled AnchoredRect from bottom to top: by Canvas sorting order, then
    /// scene order (later is on top). The renderer draws in this order.
    std::vector<UiElement> draw_list() const;
    /// The same into `out`, reusing its memory (the painter's path: no allocation once warm).
    void draw_list(std::vector<UiElement>& out) const;
    /// The topmost object hit at UI point `p`, or null.
    SceneObject* raycast(glm::vec2 p) const;
    /// The selectable that a press at `p` reaches (interactable or not: a disabled button still
    /// covers what lies beneath it), or null.
    Selectable* selectable_at(glm::vec2 p) const;
    /// Runs `fn` at the start of the next ui() phase (scenario commands set values there).
    void queue(std::function<void()> fn) { queued_.push_back(std::move(fn)); }
    /// This frame's press landed on a widget that takes hits, or a press that began on an
    /// interactable widget is still held (the game's aiming ignores such presses). Valid after
    /// the ui() phase.
    bool pointer_captured() const { return took_press_ || bool(pressed_); }

    void ui() override;
    void scene_unloading() override {
        pressed_.reset();
        ++screens_;
    }
    /// Counts the scene loads (a scene loaded again included): the painter's cue for a new screen.
    uint64_t screens() const { return screens_; }

  private:
    World& world_;
    Ref<Selectable> pressed_;
    bool took_press_ = false;
    std::vector<std::function<void()>> queued_;
    uint64_t screens_ = 0;
    mutable std::vector<int> orders_;  // draw_list's sorting keys, kept for their memory
};

/// The current world's UI system, or null when none is installed.
UiSystem* ui_system();

}  // namespace ls
