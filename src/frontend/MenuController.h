// The reduced main menu: the same panels as the full one, without sounds, analytics or banner
// hiding.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class MenuController : public Component {
  public:
    std::vector<Ref<SceneObject>> MainMenu;
    Ref<SceneObject> Policy_Panel;
    Ref<SceneObject> Exit_Panel;
    /// The bare menu is in front.
    bool isMainMenu = false;

    void on_start() override;
    void on_frame() override;

    void ExitYes();
    void ExitNo();
    void PolicyBtn();
    void PolicyAcceptBtn();
    void OpenPrivacyBtn();
    void PlayBtn();
    void RateUSBtn();

    static void reflect(TypeBuilder<MenuController>& t);
};

}  // namespace ls
