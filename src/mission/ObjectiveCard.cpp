#include "mission/ObjectiveCard.h"

#include "game_core/objects.h"
#include "mission/gameManager.h"
#include "platform/codecs.h"
#include "platform/reflection.h"
#include "platform/ui_text.h"
#include "platform/world.h"

namespace ls {

void ObjectiveCard::on_enable() {
    world().registry<ObjectiveCard>().add(this);
}

void ObjectiveCard::on_disable() {
    world().registry<ObjectiveCard>().remove(this);
}

void ObjectiveCard::on_frame() {
    gameManager* gm = gameManager::instance.get();
    if (!gm) return;
    if (done_) {
        if (hudLine && hudLine->text != gm->objective_text) hudLine->text = gm->objective_text;
        return;
    }
    static const std::string kNothing;
    const std::string& typed = gm->textComp ? gm->textComp->text : kNothing;
    // Room for the objective before the card goes, so the line takes it without allocating then.
    if (hudLine) hudLine->text.reserve(gm->objective_text.size());
    if (cardText && cardText->text != typed) {
        // Room for the whole objective at once: the card follows the typing without allocating.
        cardText->text.reserve(gm->objective_text.size());
        cardText->text = typed;
        // The whole message, so the card types the same share of its translation.
        if (cardText->typing != gm->objective_text) cardText->typing = gm->objective_text;
    }
    set_active(card, !typed.empty());
    if (typed.empty() || typed != gm->objective_text) return;
    // Real time: the card goes on while the game is paused or slowed.
    shown_for_ += time().unscaled_delta();
    if (shown_for_ < holdSeconds) return;
    done_ = true;
    set_active(card, false);
}

void ObjectiveCard::reflect(TypeBuilder<ObjectiveCard>& t) {
    t.field("card", &ObjectiveCard::card)
        .field("cardText", &ObjectiveCard::cardText)
        .field("hudLine", &ObjectiveCard::hudLine)
        .field("holdSeconds", &ObjectiveCard::holdSeconds);
}

}  // namespace ls
