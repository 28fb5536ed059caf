// Button: runs its click bindings when pressed and released on it while interactable.
//   { "type": "Button", "fields": { "interactable": true,
//     "onClick": [ { "call": "/GameManager#gameManager.Pause" } ] } }
#pragma once

#include <functional>
#include <vector>

#include "platform/binding.h"
#include "platform/ui_selectable.h"

namespace ls {

template <class T>
struct TypeBuilder;

class Button : public Selectable {
  public:
    /// Handlers bound in the scene, run in order on each click.
    Bindings on_click;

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
