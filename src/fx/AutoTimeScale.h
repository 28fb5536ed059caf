// Sets the global time scale when its scene starts (0 by default: the scene starts frozen).
#pragma once

#include "platform/component.h"

namespace ls {

template <class T>
struct TypeBuilder;

class AutoTimeScale : public Component {
  public:
    float TimeScale = 0;

    void on_start() override;

    static void reflect(TypeBuilder<AutoTimeScale>& t);
};

}  // namespace ls
