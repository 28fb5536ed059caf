/*
 * Takes a character from hit to death: take_damage lowers the hit points, and the hit that empties
 * them goes on to die(), which halts the enemy AI and the agent, spreads the alarm and ends with
 * the body removal hook of the character's own world. dead_ bars further damage, so the sequence
 * runs once.
 */
#include <algorithm>

#include "kits/character_damage.h"
#include "kits/enemy_ai.h"
#include "kits/kit_hooks.h"
#include "kits/shooter_hooks.h"
#include "platform/navigation/navigation.h"
#include "platform/world.h"

namespace ls {

void CharacterDamage::take_damage(float amount, const RayHit*) {
    if (dead_ || !is_active_and_enabled()) return;
    invoke_all(onHit);
    if (auto* ai = get_component<EnemyAI>()) ai->alarm();
    // A negative amount counts as 0 and cannot heal; 30 points less 50 leaves 0, not -20.
    hit_points = std::max(0.0f, hit_points - std::max(amount, 0.0f));
    if (hit_points > 0) return;
    dead_ = true;
    die();
}

void CharacterDamage::die() {
    if (auto* ai = get_component<EnemyAI>()) ai->set_enabled(false);
    if (auto* agent = get_component<NavAgent>()) agent->set_enabled(false);
    // Passing its own AI keeps the dying enemy out of the alarm.
    EnemyAI::hear_death(world(), get_component<EnemyAI>(), transform().position(), alarm_radius);
    invoke_all(onDeath);
    // The animator, if the character has one, plays its death state.
    if (Component* anim = object().get_component_by_name("Animator")) {
        const HandlerInfo* play = anim->type().handler("Play");
        if (play && play->arg == ArgKind::String) play->call(*anim, Value(death_state));
    }
    delay_for_body_remove();
}

void CharacterDamage::delay_for_body_remove() {
    if (auto& hook = KitHooks::of(world()).shooter.body_remove) hook(*this);
}

void CharacterDamage::reflect(TypeBuilder<CharacterDamage>& t) {
    t.field("hitPoints", &CharacterDamage::hit_points)
        .field("alarmRadius", &CharacterDamage::alarm_radius)
        .field("deathState", &CharacterDamage::death_state)
        .field("onHit", &CharacterDamage::onHit)
        .field("onDeath", &CharacterDamage::onDeath)
        .handler("delayforBodyRemove", &CharacterDamage::delay_for_body_remove);
}

}  // namespace ls
