// Button: runs its click bindings when pressed and released on it while interactable. A button
// with a known role names its icon, which the painter draws beside the label.
//   { "type": "Button", "fields": { "interactable": true, "icon": "Play",
//     "onClick": [ { "call": "/GameManager#gameManager.Pause" } ] } }
#pragma once

#include <functional>
#include <vector>

#include "platform/binding.h"
#include "platform/enum_table.h"
#include "platform/ui_selectable.h"

namespace ls {

/// The pictures a button's role can have, drawn from vector shapes.
enum class UiIcon {
    None,
    Play,
    Back,
    Next,
    Settings,
    Cart,
    Lock,
    Star,
    Coin,
    Replay,
    SoundOn,
    SoundOff,
    Camera,
    Close,
    Check,
    Home,
    Pause,
    Info,
    ChevronLeft,
    ChevronRight,
    Count
};

template <>
const EnumTable<UiIcon>& enum_table<UiIcon>();

template <class T>
struct TypeBuilder;

class Button : public Selectable {
  public:
    /// Handlers bound in the scene, run in order on each click.
    Bindings on_click;
    /// The role's picture, or None for a label alone.
    UiIcon icon = UiIcon::None;

    /// Adds a click handler from code (run after the bindings).
    void add_listener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    /// Runs the bindings and listeners as a click does; the UI system calls it after checking
    /// that the button is interactable and on top.
    void click();
    /// Lists it in the world's registry<Button>() (what the bot looks its buttons up in).
    void on_enable() override;
    void on_disable() override;

    static void reflect(TypeBuilder<Button>& t);

  private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace ls
