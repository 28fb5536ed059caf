#include "frontend/frontend_types.h"

#include "frontend/ConcentAndPolicy.h"
#include "frontend/Experience.h"
#include "frontend/Loading.h"
#include "frontend/MainMenuController.h"
#include "frontend/MenuBackdrop.h"
#include "frontend/MenuController.h"
#include "frontend/ModeSelection.h"
#include "frontend/RateUs.h"
#include "frontend/SafeAreaDetection.h"
#include "frontend/SafeAreaPanel.h"
#include "frontend/SelectionController.h"
#include "frontend/Splash.h"
#include "frontend/StartOfTheGame.h"
#include "frontend/UI_SlideIn.h"
#include "frontend/levelManager.h"
#include "platform/reflection.h"

namespace ls {

void register_frontend_types(TypeRegistry& r) {
    r.add<Splash>("Splash");
    r.add<StartOfTheGame>("StartOfTheGame");
    r.add<MainMenuController>("MainMenuController");
    r.add<MenuController>("MenuController");
    r.add<MenuBackdrop>("MenuBackdrop");
    r.add<ModeSelection>("ModeSelection");
    r.add<Experience>("Experience");
    r.add<ConcentAndPolicy>("ConcentAndPolicy");
    r.add<levelManager>("levelManager");
    r.add<SelectionController>("SelectionController");
    r.add<RateUs>("RateUs");
    r.add<Loading>("Loading");
    r.add<SafeAreaDetection>("SafeAreaDetection");
    r.add<SafeAreaPanel>("SafeAreaPanel");
    r.add<UI_SlideIn>("UI_SlideIn");
}

void install_frontend_services(World&) {}

}  // namespace ls
