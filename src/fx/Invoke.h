// Plays the audio source on its own object 5 s after start and then every 15 s (an ambient
// sound that repeats).
#pragma once

#include "platform/component.h"

namespace ls {

class Invoke : public Component {
  public:
    static constexpr float kFirstDelay = 5.0f;
    static constexpr float kInterval = 15.0f;

    void on_start() override;
    void Sound();
};

}  // namespace ls
