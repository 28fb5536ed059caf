// Puts an object back on the start point (position only) when the scene asks for a reposition.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class CustomInputForATV : public Component {
  public:
    Ref<SceneObject> StartPosition;

    /// Moves `t` to StartPosition's world position; its rotation stays.
    void OnReposition(Transform& t);
    /// The bindable form: the object by scene path ("/ATV/Body"); an unknown path is logged.
    void OnRepositionPath(std::string path);

    static void reflect(TypeBuilder<CustomInputForATV>& t);
};

}  // namespace ls
