#include "mission/mission_types.h"

#include "mission/CarTutorial.h"
#include "mission/Demo.h"
#include "mission/DemoController.h"
#include "mission/LevelFail.h"
#include "mission/LevelWin.h"
#include "mission/Levels.h"
#include "mission/ReviveTimer.h"
#include "mission/RobotTutorial.h"
#include "mission/TextTyper.h"
#include "mission/gameManager.h"
#include "mission/gamePlay_Handler.h"
#include "platform/reflection.h"

namespace ls {

void register_mission_types(TypeRegistry& r) {
    r.add<gameManager>("gameManager");
    r.add<Levels>("Levels");
    r.add<LevelWin>("LevelWin");
    r.add<LevelFail>("LevelFail");
    r.add<ReviveTimer>("ReviveTimer");
    r.add<TextTyper>("TextTyper");
    r.add<gamePlay_Handler>("gamePlay_Handler");
    r.add<RobotTutorial>("RobotTutorial");
    r.add<CarTutorial>("CarTutorial");
    r.add<Demo>("Demo");
    r.add<DemoController>("DemoController");
}

void install_mission_services(World&) {}

}  // namespace ls
