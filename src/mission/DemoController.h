// The controller of the first-run demo mission: its controls, the delayed tap button and the
// demo-complete pop-up whose Next and Retry reload the scene.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class DemoController : public Component {
  public:
    /// The live demo controller.
    static Instance<DemoController> instance;

    /// The demo's controls.
    Ref<SceneObject> Hud;
    /// The tap button, shown 3 s after start.
    Ref<SceneObject> TapBtn;
    /// The demo-complete pop-up (with Next and Retry).
    Ref<SceneObject> DemoConmpletePop;

    void on_start() override;

    /// Waits 3 s, then shows `TapBtn`.
    Sequence WaitForBtn();
    /// The demo mission's goal: completes the demo 1 s later.
    void HereYouGoCall();
    Sequence HereYouGoWait();
    /// Hides the controls, shows the demo-complete pop-up and freezes the game.
    void DemoComplete();
    /// Marks the demo done and reloads the scene, which then starts the real game.
    void NextBtn();
    /// Marks the demo still to play and reloads the scene, which starts the demo again.
    void RetryBtn();

    static void reflect(TypeBuilder<DemoController>& t);
};

}  // namespace ls
