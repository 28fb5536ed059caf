#include <algorithm>

#include "kits/breakable_object.h"
#include "platform/scene_loader.h"
#include "platform/world.h"

namespace ls {

namespace {

SceneObject* place_template(World& w, const TemplateRef& t, const glm::vec3& p,
                            const glm::quat& q) {
    if (t.empty()) return nullptr;
    return &w.loader().instantiate(t, p, q);
}

}  // namespace

void BreakableObject::take_damage(float amount) {
    if (broken_ || !is_active_and_enabled()) return;
    hit_points = std::max(0.0f, hit_points - std::max(amount, 0.0f));
    if (hit_points > 0) return;
    broken_ = true;
    place_template(world(), broken_template, transform().position(), transform().rotation());
    invoke_all(onBreak);
    object().set_active(false);
}

void BreakableObject::reflect(TypeBuilder<BreakableObject>& t) {
    t.field("hitPoints", &BreakableObject::hit_points)
        .field("brokenTemplate", &BreakableObject::broken_template)
        .field("onBreak", &BreakableObject::onBreak);
}

}  // namespace ls
