// The main menu: privacy acceptance, settings, rating, a confirmed exit and the step to the modes.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class MainMenuController : public Component {
  public:
    /// The controller of the current main menu (the first live one registered).
    static Instance<MainMenuController> instance;

    std::vector<Ref<SceneObject>> MainMenu;
    Ref<SceneObject> PrivacyPanel;
    Ref<SceneObject> ExitPanel;
    Ref<SceneObject> SettingsPanel;
    /// The exit confirmation is open.
    bool isback = false;
    /// The privacy panel was opened from the menu and is open.
    bool Isprivacy = false;

    void on_create() override;
    void on_start() override;
    void on_frame() override;

    void PlayBtn();
    void OnExit();
    void ExitYes();
    void ExitNo();
    void mainToPrivacyNext();
    void PolicyAccept();
    void OpenPrivacyUrl();
    void PrivacyToMainBack();
    void PolicyDecline();
    void MainToSettings();
    void Settongs_ok();
    void RateUs();

    /// Activates the menu elements and asks for the banner once per element.
    void ShowMenu();
    /// Deactivates the menu elements and hides the banner once per element.
    void HideMenu();

    static void reflect(TypeBuilder<MainMenuController>& t);

  private:
    void click();
};

}  // namespace ls
