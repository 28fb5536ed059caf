/*
 * Sorts trigger entries by the tag of the entering object: another tag only clears the remembered
 * flag, while a character sets it and runs the arrival steps once through to the switch-off.
 */
#include "actors/AIDestination.h"

#include "actors/actor_tags.h"
#include "platform/animation/animator.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/reflection.h"
#include "platform/scene_object.h"

namespace ls {

void AIDestination::on_trigger_enter(Collider& other) {
    if (!other.object().compare_tag(tags::AiCharater)) {
        istriger = false;
        return;
    }
    istriger = true;
    bool reached = false;
    if (Anim) {
        Anim->set_bool("IsReached", true);
        // Read back from the animator so the log shows what it holds; without an animator the line
        // says False.
        reached = Anim->get_bool("IsReached");
    }
    log_line(std::string("Animation bool=") + (reached ? "True" : "False"));
    object().set_active(false);
}

void AIDestination::reflect(TypeBuilder<AIDestination>& t) {
    t.field("Anim", &AIDestination::Anim);
}

}  // namespace ls
