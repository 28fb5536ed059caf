/*
 * Picks one reason from the flags of LevelFail and gameManager whenever the panel is enabled, and
 * writes its texts.
 */
#include "mission/FailReason.h"

#include "mission/LevelFail.h"
#include "mission/gameManager.h"
#include "platform/codecs.h"
#include "platform/reflection.h"
#include "platform/ui_text.h"

namespace ls {

FailReason::Reason FailReason::current() {
    LevelFail* rules = LevelFail::Instance.get();
    gameManager* gm = gameManager::instance.get();
    // The first match wins: a civilian hit outranks an expired clock.
    if (rules && rules->Character) return CivilianHit;
    if (rules && rules->IsLastWayPoint) return TargetEscaped;
    if (gm && gm->IsTimeOver) return TimeOut;
    return OutOfBullets;
}

void FailReason::on_enable() {
    const size_t r = size_t(current());
    // Each list is checked on its own; with only two entries, TimeOut (index 2) leaves the label
    // unchanged.
    if (reasonText && r < reasons.size()) reasonText->text = reasons[r];
    if (tipText && r < tips.size()) tipText->text = tips[r];
}

void FailReason::reflect(TypeBuilder<FailReason>& t) {
    t.field("reasonText", &FailReason::reasonText)
        .field("tipText", &FailReason::tipText)
        .field("reasons", &FailReason::reasons)
        .field("tips", &FailReason::tips);
}

}  // namespace ls
