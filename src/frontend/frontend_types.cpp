/*
 * Adds the sixteen front-end component types to the type registry in one call.
 */
#include "frontend/frontend_types.h"

#include "frontend/ConcentAndPolicy.h"
#include "frontend/Experience.h"
#include "frontend/LevelStars.h"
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
    // A new front-end component needs its header included above and its name in this list; its
    // order here is separate from the order of the includes.
    r.add_all<Splash, StartOfTheGame, MainMenuController, MenuController, MenuBackdrop,
              ModeSelection, Experience, ConcentAndPolicy, levelManager, SelectionController,
              RateUs, Loading, SafeAreaDetection, SafeAreaPanel, UI_SlideIn, LevelStars>();
}

}  // namespace ls
