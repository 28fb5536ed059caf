// The first scene's switch: the first-run demo mission while "Demo" is 0, the real game once 1.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class StartOfTheGame : public Component {
  public:
    Ref<SceneObject> ActualGame;
    Ref<SceneObject> DemoGame;

    void on_start() override;

    static void reflect(TypeBuilder<StartOfTheGame>& t);
};

}  // namespace ls
