// The revive panel's 10-second countdown; at 0 it fails the mission and closes the panel.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class Text;

class ReviveTimer : public Component {
  public:
    /// Time left; 10 each time the panel is enabled. [seconds]
    float ReviveTime = 10;
    /// Shows the time left in whole seconds.
    Ref<Text> ReviveTimeTxt;
    /// The countdown has reached 0.
    bool LevelFail = false;
    /// The failure has been reported.
    bool LevelFailed = false;

    void on_enable() override;
    void on_physics_step() override;

    static void reflect(TypeBuilder<ReviveTimer>& t);
};

}  // namespace ls
