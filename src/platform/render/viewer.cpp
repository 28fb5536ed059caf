/*
 * Picks the camera drawn last and reduces its picture to a cone, so that a visibility test costs
 * little more than two dot products.
 */
#include "platform/render/viewer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/world.h"

namespace ls {

bool Viewer::sees(const glm::vec3& p, float& distance2) const {
    glm::vec3 to = p - position;
    distance2 = glm::dot(to, to);
    return distance2 > 0 && glm::dot(to, forward) > cos_half_angle * std::sqrt(distance2);
}

Viewer viewer_of(World& world) {
    Viewer v;
    const Camera* best = nullptr;
    // On equal depth the later one in the registry wins, because of >=.
    for (const Camera* c : world.registry<Camera>().items())
        if (c->is_active_and_enabled() && (!best || c->depth >= best->depth)) best = c;
    if (!best) return v;
    v.position = best->transform().position();
    v.forward = best->transform().forward();
    // The cone round a wide picture's corners (16:9, a little margin).
    float tv = std::tan(glm::radians(std::clamp(best->field_of_view, 1.0f, 179.0f)) * 0.5f);
    float th = tv * 16.0f / 9.0f;
    // A 60 degree field gives tv 0.577 and th 1.026, so the cosine is about 0.61, a half angle of
    // about 52 degrees.
    v.cos_half_angle = 1.0f / std::sqrt(1.0f + 1.2f * (tv * tv + th * th));
    return v;
}

}  // namespace ls
