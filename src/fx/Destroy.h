// Removes its own object 2 s of scaled time after it starts, through the scheduled call `Dest`.
#pragma once

#include "platform/component.h"

namespace ls {

class Destroy : public Component {
  public:
    static constexpr float kLifetime = 2.0f;

    void on_start() override;
    void Dest();
};

}  // namespace ls
