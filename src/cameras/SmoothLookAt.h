// Turns its object smoothly toward a target without moving it.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class SmoothLookAt : public Component {
  public:
    /// Blend rate toward the target's direction [per second].
    static constexpr float kTurnRate = 10.0f;

    Ref<SceneObject> target;

    void on_frame() override;

    static void reflect(TypeBuilder<SmoothLookAt>& t);
};

}  // namespace ls
