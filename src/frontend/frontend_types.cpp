#include "frontend/frontend_types.h"

#include "frontend/ConcentAndPolicy.h"
#include "frontend/Experience.h"
#include "frontend/Loading.h"
#include "frontend/MainMenuController.h"
#include "frontend/MenuController.h"
#include "frontend/RateUs.h"
#include "frontend/StartOfTheGame.h"
#include "platform/reflection.h"

namespace ls {

void register_frontend_types(TypeRegistry& r) {
    r.add<StartOfTheGame>("StartOfTheGame");
    r.add<MainMenuController>("MainMenuController");
    r.add<MenuController>("MenuController");
    r.add<Experience>("Experience");
    r.add<ConcentAndPolicy>("ConcentAndPolicy");
    r.add<RateUs>("RateUs");
    r.add<Loading>("Loading");
}

void install_frontend_services(World&) {}

}  // namespace ls
