// Makes its object throb for ever by punching its scale out by a quarter and springing back.
#pragma once

#include "platform/component.h"

namespace ls {

class PunchScale_M : public Component {
  public:
    static constexpr float kPunchFraction = 0.25f;
    static constexpr float kDuration = 2.0f;
    static constexpr int kVibrato = 2;
    static constexpr float kElasticity = 0.75f;

    void on_start() override;
};

}  // namespace ls
