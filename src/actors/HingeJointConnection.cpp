/*
 * Gathers the object's children in order, then walks neighbouring pairs and ties the earlier
 * child's hinge to the later child's body.
 */
#include "actors/HingeJointConnection.h"

#include "platform/physics/physics.h"
#include "platform/reflection.h"
#include "platform/scene_object.h"

namespace ls {

void HingeJointConnection::on_start() {
    // Replaces whatever the scene put in the field.
    Objects.assign(object().child_count(), nullptr);
    for (size_t i = 0; i < Objects.size(); ++i) Objects[i] = object().child(i);
    for (size_t i = 1; i < Objects.size(); ++i) {
        // A child without a hinge is passed over, which leaves the chain open at that point.
        auto* joint = Objects[i - 1]->get_component<HingeJoint>();
        if (joint) joint->set_connected_body(Objects[i]->get_component<Rigidbody>());
    }
}

void HingeJointConnection::reflect(TypeBuilder<HingeJointConnection>& t) {
    t.field("Objects", &HingeJointConnection::Objects);
}

}  // namespace ls
