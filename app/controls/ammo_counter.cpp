/*
 * Keeps a Text showing the bullets left in the linked weapon, rewriting it only when the number
 * changes.
 */
#include "controls/ammo_counter.h"

#include <algorithm>

#include "kits/weapon_behavior.h"
#include "platform/reflection.h"
#include "platform/translation.h"
#include "platform/ui_text.h"

namespace ls {

void AmmoCounter::reflect(TypeBuilder<AmmoCounter>& t) {
    t.field("weapon", &AmmoCounter::weapon);
}

std::string AmmoCounter::label(int bullets) {
    bullets = std::max(bullets, 0);
    // TRANSLATORS: {} is the number of bullets left.
    std::string pattern = bullets == 1 ? N_("{} BULLET") : N_("{} BULLETS");
    return std::to_string(bullets) + pattern.substr(2);
}

void AmmoCounter::on_frame() {
    // shown_ starts at -1, so a count of 0 is still written the first time. It changes only once a
    // Text is found, so a missing one is retried every frame.
    if (!weapon || weapon->bullets_left == shown_) return;
    Text* text = object().get_component<Text>();
    if (!text) return;
    shown_ = weapon->bullets_left;
    text->text = label(shown_);
}

}  // namespace ls
