// The robot (drone) help panel, shown for 10 s on the first drone level played.
#pragma once

#include "game_core/progress_keys.h"
#include "mission/OneTimeTutorial.h"

namespace ls {

template <class T>
struct TypeBuilder;

class RobotTutorial : public OneTimeTutorial {
  public:
    static void reflect(TypeBuilder<RobotTutorial>& t);

  protected:
    std::string_view key() const override { return progress_keys::RoboTutorial; }
};

}  // namespace ls
