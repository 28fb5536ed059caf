/*
 * Wears a prop's hit points down and, at zero, runs its break sequence once.
 */
#include <algorithm>

#include "kits/breakable_object.h"
#include "platform/scene_loader.h"
#include "platform/world.h"

namespace ls {

void BreakableObject::take_damage(float amount) {
    if (broken_ || !is_active_and_enabled()) return;
    // A negative amount counts as zero, so damage never heals.
    hit_points = std::max(0.0f, hit_points - std::max(amount, 0.0f));
    if (hit_points > 0) return;
    // Set before the bindings run, so damage they cause to this prop returns at once.
    broken_ = true;
    world().loader().instantiate_if_set(broken_template, transform().position(),
                                        transform().rotation());
    invoke_all(onBreak);
    object().set_active(false);
}

void BreakableObject::reflect(TypeBuilder<BreakableObject>& t) {
    t.field("hitPoints", &BreakableObject::hit_points)
        .field("brokenTemplate", &BreakableObject::broken_template)
        .field("onBreak", &BreakableObject::onBreak);
}

}  // namespace ls
