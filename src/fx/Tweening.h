// Swings an object between two local rotations on a fixed cycle until told to stop.
#pragma once

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class Tweening : public Component {
  public:
    /// Length of one swing. [s]
    static constexpr float kSwingTime = 2.0f;
    /// First cycle tick after start, then the tick period. [s]
    static constexpr float kFirstTick = 1.0f;
    static constexpr float kTickPeriod = 6.0f;
    /// Hold at the swung rotation before swinging back. [s]
    static constexpr float kHoldTime = 3.0f;

    /// The object that swings; the own object, set at start.
    Ref<SceneObject> MovingObj;
    /// Rest and swung local rotations. [Euler degrees]
    glm::vec3 FistPosition{0};
    glm::vec3 SecondPosition{0};

    void on_start() override;
    /// Starts the swing out unless one is under way or the mover is stopped.
    void GoToSecondPos();
    /// Starts the swing back, same guard.
    void GoToFirstPos();
    /// Stops the mover for good where it is.
    void StopMove();

    bool swinging() const { return IsTweeining; }
    bool stopped() const { return IsKill; }

    static void reflect(TypeBuilder<Tweening>& t);

  private:
    bool Swing(glm::vec3 to, bool holdAndReturn);

    bool IsTweeining = false;
    bool IsKill = false;
};

}  // namespace ls
