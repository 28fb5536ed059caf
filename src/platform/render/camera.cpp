/*
 * Picks the main camera out of the world's registry and builds the matrices that take world points
 * into its image. Enabling and disabling keep the registry current, and main() searches it afresh
 * on each call, so a change of tag or active state shows at once.
 */
#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

template <>
const EnumTable<CameraClear>& enum_table<CameraClear>() {
    static const EnumTable<CameraClear> t{{{"Sky", CameraClear::Sky},
                                           {"SolidColor", CameraClear::SolidColor},
                                           {"DepthOnly", CameraClear::DepthOnly}}};
    return t;
}

Camera* Camera::main() {
    World* w = World::current();
    if (!w) return nullptr;
    // When several cameras qualify, the registry's order decides.
    for (Camera* c : w->registry<Camera>().items())
        if (c->object().compare_tag(kMainCameraTag) && c->is_active_and_enabled()) return c;
    return nullptr;
}

void Camera::on_enable() {
    world().registry<Camera>().add(this);
}

void Camera::on_disable() {
    world().registry<Camera>().remove(this);
}

glm::mat4 Camera::view() const {
    const Transform& t = transform();
    glm::vec3 eye = t.position();
    // Our forward is +Z; glm's lookAt builds a right-handed view looking down -Z, so mirror X to
    // keep +X on the right of the image.
    glm::mat4 v = glm::lookAt(eye, eye + t.forward(), t.up());
    // The mirror is applied after the view, so it flips camera space about the eye: seen from the
    // origin along +Z, point (1, 0, 5) becomes (-1, 0, -5), then (1, 0, -5). It also reverses the
    // winding of triangles on screen.
    return glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1)) * v;
}

glm::mat4 Camera::projection(float aspect) const {
    float fov = std::clamp(field_of_view, 1.0f, 179.0f);
    float n = std::max(near_clip, 1e-4f);
    // Needs the corrected near plane, so that the depth range is never empty: near 0.3 with far
    // 0.1 gives far 0.3003.
    float f = std::max(far_clip, n * 1.001f);
    return glm::perspective(glm::radians(fov), std::max(aspect, 1e-4f), n, f);
}

void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::field_of_view)
        .field("near", &Camera::near_clip)
        .field("far", &Camera::far_clip)
        .field("depth", &Camera::depth)
        .field("clear", &Camera::clear)
        .field("clearColor", &Camera::clear_color)
        .field("depthTexture", &Camera::depth_texture)
        .field("postMaterial", &Camera::post_material);
}

}  // namespace ls
