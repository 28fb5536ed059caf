// How the bot touches the screen: it finds a button by what it is bound to do ("Type.Handler",
// with the bound argument where one matters), checks that a person could press it (active,
// interactable, on top at its centre), and presses and releases the pointer there, so the click
// takes the UI system's own hit-test path.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ls {

class World;
class Button;
class SceneObject;

namespace autoplay {

/// A button by its click binding: the bound component type and handler, and its fixed int
/// argument when `arg` is set.
struct ButtonAction {
    std::string type;
    std::string handler;
    std::optional<int> arg;
};

/// Parses "Type.Handler" (no argument).
ButtonAction action(const std::string& ref_text);

class UiDriver {
  public:
    /// `step` runs one frame (the bot's paced step).
    UiDriver(World& world, std::function<void()> step);

    /// Every enabled button on an active object under `root` (the whole scene when null) bound
    /// to `a`, in scene order.
    std::vector<Button*> bound(const ButtonAction& a, const SceneObject* root = nullptr) const;
    /// The first of them that a press at its centre would reach now, or null.
    Button* reachable(const ButtonAction& a, const SceneObject* root = nullptr) const;
    /// Whether a press at the button's centre would reach it now.
    bool can_press(Button& b) const;
    /// Presses and releases the pointer at the button's centre, then steps one frame.
    void press(Button& b);
    /// Presses the first reachable button bound to `a`; false when there is none.
    bool click(const ButtonAction& a, const SceneObject* root = nullptr);
    /// Taps the device back key (down for one frame, then up for one).
    void tap_back();

  private:
    World& world_;
    std::function<void()> step_;
};

}  // namespace autoplay
}  // namespace ls
