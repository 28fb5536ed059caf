// The one-time personalised-experience notice: shown on one screen visit per installation.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class Experience : public Component {
  public:
    /// The notice was shown in this run (reset only by restarting the application).
    static bool IsOnce;

    Ref<SceneObject> panel;

    void on_start() override;
    void I_Agree();
    void Not_Agree();
    void LearnHow();

    static void reflect(TypeBuilder<Experience>& t);
};

}  // namespace ls
