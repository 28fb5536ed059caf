// The robot (drone) help panel, shown for 10 s on the first drone level played.
#pragma once

#include "mission/OneTimeTutorial.h"
#include "mission/progress_keys.h"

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
