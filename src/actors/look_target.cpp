/*
 * Provides a search that stores the nearest tagged object and a rotation step that is repeated
 * frame by frame to face it.
 */
#include "actors/look_target.h"

#include <algorithm>

#include "platform/world.h"

namespace ls::look {

void find_target(const Transform& from, const std::vector<std::string>& tags, float limit,
                 Ref<SceneObject>& target) {
    glm::vec3 here = from.position();
    for (const std::string& tag : tags) {
        std::vector<SceneObject*> found = world().find_all_with_tag(tag);
        if (found.empty()) continue;
        // With limit 10, a first-tag object at 3 and a second-tag object at 8, the second is kept,
        // because best is back at 10 for its tag.
        float best = limit;
        for (SceneObject* o : found) {
            float d = glm::distance(here, o->transform().position());
            if (d < best) {
                target = o;
                best = d;
            }
        }
    }
}

void turn_toward(Transform& t, const SceneObject& target, float dt, float rate) {
    glm::vec3 to = target.transform().position() - t.position();
    if (glm::length(to) < 1e-6f) return;  // standing on the target: no direction to face
    glm::quat goal = Transform::look_rotation(glm::normalize(to), {0, 1, 0});
    glm::quat now = t.rotation();
    if (glm::dot(now, goal) < 0) goal = -goal;  // same rotation, the short way round
    // At rate 5 a dt of 0.1 gives 0.5, half the way.
    float f = std::clamp(dt * rate, 0.0f, 1.0f);
    // A weighted sum of two different unit quaternions is shorter than 1, so it must be normalized
    // to be a rotation again.
    t.set_rotation(glm::normalize(now * (1.0f - f) + goal * f));
}

}  // namespace ls::look
