// Removes its own object 3 s of scaled time after it starts (effects that clean up after
// themselves).
#pragma once

#include "platform/component.h"

namespace ls {

class AutoDestroy : public Component {
  public:
    static constexpr float kLifetime = 3.0f;

    void on_start() override;
};

}  // namespace ls
