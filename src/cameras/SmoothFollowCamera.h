// Keeps a camera behind and above a target at a fixed horizontal distance, damping the turn and
// the height, always looking at the target.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class SmoothFollowCamera : public Component {
  public:
    Ref<SceneObject> target;
    /// Horizontal distance behind the target [world units].
    float distance = 15;
    /// Height above the target [world units].
    float height = 5;
    /// Blend rate of the height [per second].
    float heightDamping = 3;
    /// Blend rate of the heading [per second].
    float rotationDamping = 3;

    void on_frame() override;

    static void reflect(TypeBuilder<SmoothFollowCamera>& t);
};

}  // namespace ls
