#include "cameras/SmoothLookAt.h"

#include "cameras/camera_math.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void SmoothLookAt::reflect(TypeBuilder<SmoothLookAt>& t) {
    t.field("target", &SmoothLookAt::target);
}

void SmoothLookAt::on_frame() {
    SceneObject* looked = target.get();
    if (!looked) return;
    Transform& self = transform();
    glm::vec3 direction = looked->transform().position() - self.position();
    // A target on the object itself gives no direction to turn to.
    if (glm::length(direction) < 1e-6f) return;
    glm::quat wanted = Transform::look_rotation(direction);
    self.set_rotation(camera_math::nlerp(self.rotation(), wanted, time().delta() * kTurnRate));
}

}  // namespace ls
