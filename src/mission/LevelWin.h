// The win rule: every frame, the mission is won once no enemy of the level is left active and
// the mission has not become unwinnable.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class LevelWin : public Component {
  public:
    /// The live win rule (the name is spelled so).
    static Instance<LevelWin> Insatance;

    /// The mission has been won.
    bool _levelWin = false;

    void on_start() override;
    void on_frame() override { checkStatus(); }

    void checkStatus();

    static void reflect(TypeBuilder<LevelWin>& t);
};

}  // namespace ls
