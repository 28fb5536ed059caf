// The mode selection: a pick stores "SceneNumber" at once; Play goes on to the character store.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class ModeSelection : public Component {
  public:
    /// One button per mode, in mode order; child 0 of each is its selection marker.
    std::vector<Ref<SceneObject>> ModeBtns;
    /// Carries a button and an animator, both switched on by a pick.
    Ref<SceneObject> PlayBtn;

    void on_frame() override;

    void SelectMode(int SelectNum);
    void OnBackBtn();
    void OnPlayBtn();
    void OnBtnClick();

    static void reflect(TypeBuilder<ModeSelection>& t);
};

}  // namespace ls
