// HingeJoint: pins its object's Rigidbody to a connected body (or to the world) so that it only
// turns about one axis through an anchor point.
#pragma once

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class Rigidbody;

class HingeJoint : public Component {
  public:
    /// The body at the other end; none pins the hinge to the world.
    Ref<Rigidbody> connected_body;
    /// Hinge point in the object's local space.
    glm::vec3 anchor{0};
    /// Hinge axis in the object's local space.
    glm::vec3 axis{1, 0, 0};
    bool use_limits = false;
    /// Turn limits in degrees from the pose at creation. [Limit: -180 to 180, min <= max]
    float min_angle = -45.0f;
    float max_angle = 45.0f;

    /// Reconnects the joint (null: the world); takes effect at the next physics step.
    void set_connected_body(Rigidbody* body);
    /// Current hinge angle in degrees (0 when the joint is not simulated).
    float angle() const;
    /// Rebuilds the joint after field edits.
    void joint_changed();

    /// Register with the physics system while enabled and active.
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    static void reflect(TypeBuilder<HingeJoint>& t);
};

}  // namespace ls
