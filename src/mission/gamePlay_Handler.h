// A group of gameplay pop-ups that all start closed, with freeze, unfreeze and leave buttons.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class gamePlay_Handler : public Component {
  public:
    /// Parent of the pop-ups.
    Ref<SceneObject> PopupHud;
    /// The children of `PopupHud`, in child order; built at start.
    std::vector<Ref<SceneObject>> PopUpArray;

    void on_start() override;

    /// Freezes the game (time scale 0).
    void PauseBtnUp();
    /// Unfreezes the game (time scale 1).
    void ResumeBtnUp();
    /// Loads the level selection by name; the time scale is left as it is.
    void NextBtnUp();

    static void reflect(TypeBuilder<gamePlay_Handler>& t);
};

}  // namespace ls
