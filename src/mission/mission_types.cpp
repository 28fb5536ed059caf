/*
 * Registers the mission components with the type registry in a single call.
 */
#include "mission/mission_types.h"

#include "mission/CarTutorial.h"
#include "mission/Demo.h"
#include "mission/DemoController.h"
#include "mission/FailReason.h"
#include "mission/LevelFail.h"
#include "mission/LevelTerms.h"
#include "mission/LevelWin.h"
#include "mission/Levels.h"
#include "mission/MissionStars.h"
#include "mission/ObjectiveCard.h"
#include "mission/ReviveTimer.h"
#include "mission/RobotTutorial.h"
#include "mission/TextTyper.h"
#include "mission/gameManager.h"
#include "mission/gamePlay_Handler.h"
#include "platform/reflection.h"

namespace ls {

void register_mission_types(TypeRegistry& r) {
    // A new mission component is added to this list, and its header to the includes above, because
    // add_all is instantiated here with each concrete type.
    r.add_all<gameManager, Levels, LevelWin, LevelFail, ReviveTimer, TextTyper, gamePlay_Handler,
              RobotTutorial, CarTutorial, Demo, DemoController, FailReason, MissionStars,
              ObjectiveCard, LevelTerms>();
}

}  // namespace ls
