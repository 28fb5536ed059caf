// Bindings: what scene data asks a button, toggle, slider, animation event or scene event to do.
//
//   { "call": "/GameManager#gameManager.Pause" }                 a handler, no argument
//   { "call": "/GameManager#gameManager.OnCoinsCount", "arg": 10 } a handler with a fixed argument
//   { "call": "/Settings#SoundsManager.MusicToggle" }             gets the widget's value
//   (bool/float) { "set_active": "/Canvas/Pause", "value": false }             an engine action
#pragma once

#include <string>
#include <vector>

#include "platform/ref.h"
#include "platform/value.h"

namespace ls {

class Component;
class SceneObject;
struct HandlerInfo;

struct Binding {
    enum class Kind { Call, SetActive } kind = Kind::Call;
    Ref<Component> target;                 // Call
    const HandlerInfo* handler = nullptr;  // Call
    Value arg;                             // Call: fixed argument (monostate: use the event's)
    Ref<SceneObject> object;               // SetActive
    bool active = true;                    // SetActive
    std::string text;                      // the binding as written, for diagnostics

    /// Runs the binding. `event_value` is what the widget passes (a toggle's bool, a slider's
    /// float); a fixed `arg` takes precedence. A stale target is skipped with a log line.
    void invoke(const Value& event_value = {}) const;
};

using Bindings = std::vector<Binding>;

/// Runs every binding in order.
void invoke_all(const Bindings& bindings, const Value& event_value = {});

}  // namespace ls
