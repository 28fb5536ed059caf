// Toggle: an on/off switch; a click flips it. Its change bindings get the new value (bool).
//   { "type": "Toggle", "fields": { "isOn": true,
//     "onValueChanged": [ { "call": "/Sound#SoundsManager.MusicController" } ] } }
#pragma once

#include <functional>
#include <vector>

#include "platform/binding.h"
#include "platform/ui_selectable.h"

namespace ls {

template <class T>
struct TypeBuilder;

class Toggle : public Selectable {
  public:
    /// The value as loaded or last set. Scene data sets it without notifying.
    bool is_on = false;
    /// Run with the new value whenever set_is_on changes it (clicks included).
    Bindings on_value_changed;

    bool value() const { return is_on; }
    /// Sets the value; the change bindings and listeners run only when it changes.
    void set_is_on(bool on);
    /// Sets the value without running anything.
    void set_is_on_without_notify(bool on) { is_on = on; }
    /// Adds a change handler from code (run after the bindings).
    void add_listener(std::function<void(bool)> fn) { listeners_.push_back(std::move(fn)); }

    static void reflect(TypeBuilder<Toggle>& t);

  private:
    std::vector<std::function<void(bool)>> listeners_;
};

}  // namespace ls
