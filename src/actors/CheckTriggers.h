// On a moving object of the mission: entering a "LevelComplete" volume completes the mission
// (in the first level it removes the volume instead), entering a "LevelFail" volume fails it.
#pragma once

#include "platform/component.h"

namespace ls {

class CheckTriggers : public Component {
  public:
    void on_trigger_enter(Collider& other) override;
};

}  // namespace ls
