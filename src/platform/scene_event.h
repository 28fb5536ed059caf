// SceneEvent: calls bound handlers when its object is created, enabled, started or disabled.
// This is how scene data calls operations that no component calls itself.
#pragma once

#include "platform/binding.h"
#include "platform/component.h"

namespace ls {

template <class T>
struct TypeBuilder;

class SceneEvent : public Component {
  public:
    Bindings onCreate;
    Bindings onEnable;
    Bindings onStart;
    Bindings onDisable;

    void on_create() override { invoke_all(onCreate); }
    void on_enable() override { invoke_all(onEnable); }
    void on_start() override { invoke_all(onStart); }
    void on_disable() override { invoke_all(onDisable); }

    static void reflect(TypeBuilder<SceneEvent>& t);
};

}  // namespace ls
