/*
 * Counts down in fixed physics steps, shows the rounded value and reports the failure once per
 * enabling.
 */
#include "mission/ReviveTimer.h"

#include "mission/gameManager.h"
#include "mission/level_rules.h"
#include "mission/mission_util.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

namespace {
constexpr float kReviveSeconds = 10.0f;
}

void ReviveTimer::on_enable() {
    ReviveTime = kReviveSeconds;
    LevelFail = false;
    LevelFailed = false;
}

void ReviveTimer::on_physics_step() {
    gameManager* gm = gameManager::instance.get();
    const bool revived = gm && gm->Revived;
    // A revival freezes the countdown. With halves rounded to even, 0.5 becomes 0, so the failure
    // comes about 9.5 s after enabling.
    if (level_rules::round_half_even(ReviveTime) >= 0 && !revived)
        ReviveTime -= time().fixed_delta();
    if (level_rules::round_half_even(ReviveTime) == 0 && !LevelFail) LevelFail = true;
    show_text(ReviveTimeTxt, std::to_string(level_rules::round_half_even(ReviveTime)));
    // LevelFailed keeps the report from repeating until on_enable clears it. The panel closes even
    // without a gameManager.
    if (LevelFail && !LevelFailed) {
        if (gm) gm->OnLevelFail();
        object().set_active(false);
        LevelFailed = true;
    }
}

void ReviveTimer::reflect(TypeBuilder<ReviveTimer>& t) {
    t.field("ReviveTime", &ReviveTimer::ReviveTime)
        .field("ReviveTimeTxt", &ReviveTimer::ReviveTimeTxt)
        .field("LevelFail", &ReviveTimer::LevelFail)
        .field("LevelFailed", &ReviveTimer::LevelFailed);
}

}  // namespace ls
