/*
 * Judges defeat by polling: checkBullets() works out IsLastBullet, then checkScenerio() turns the
 * flags into reports to gameManager, so they must run in that order. A win recorded by LevelWin
 * silences both. The flags persist between frames, so the same defeat can be reported on many
 * frames in a row.
 */
#include "mission/LevelFail.h"

#include "kits/enemy_ai.h"
#include "mission/LevelWin.h"
#include "mission/Levels.h"
#include "mission/gameManager.h"
#include "mission/level_rules.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

ls::Instance<LevelFail> LevelFail::Instance;

namespace {
constexpr float kLastEnemyRunSpeed = 1.0f;

bool won() {
    LevelWin* win = LevelWin::Insatance.get();
    return win && win->_levelWin;
}

void report_fail() {
    if (gameManager* gm = gameManager::instance.get()) gm->OnLevelFail();
}
}  // namespace

void LevelFail::on_start() {
    Instance = this;
    _levelFail = IsLastBullet = IsEnemyKilled = IsLastWayPoint = Character = false;
    BodiesAwaitingRemoval = 0;
}

void LevelFail::checkBullets() {
    // A pending kill postpones the verdict: if the last bullet hits, the empty weapon is not
    // judged until IsEnemyKilled is cleared.
    if (IsEnemyKilled || won()) return;
    Levels* levels = Levels::Instance.get();
    if (!levels || !levels->HasWeapon()) return;
    if (levels->BulletsLeft() != 0) {
        // Bullets added after the weapon ran dry withdraw the empty state.
        IsLastBullet = false;
        return;
    }
    IsLastBullet = true;
    log_line("level Fail last bullet");
    disablebutton();
}

void LevelFail::checkScenerio() {
    if (won()) return;
    Levels* levels = Levels::Instance.get();
    if (Character) {
        _levelFail = true;
        disablebutton();
        report_fail();
    } else if (int n = levels ? levels->countEnemies() : 0; IsLastBullet && n >= 1) {
        // Missing Levels count as 0 enemies, so levels is non-null in this branch.
        log_line("Enemies=" + std::to_string(n));
        if (n == 1) {
            if (level_rules::is_vehicle_level(levels->levelNumber)) {
                log_line("Loooked------");
            } else {
                // Outside vehicle levels, the last enemy standing is given a run speed of 1.
                AIComponent = world().find_component<EnemyAI>();
                if (AIComponent) AIComponent->run_speed = kLastEnemyRunSpeed;
                log_line("Loooked------22");
            }
        }
        // Unlike the other two rules, this one does not set _levelFail itself, and
        // LevelWin::checkStatus() tests that flag before it declares a win.
        report_fail();
        log_line(std::string("Level fail last bullet=") + (_levelFail ? "True" : "False"));
    }
    // Stands apart from the chain above, so an escape is judged even when another rule has just
    // fired. won() is asked again because report_fail() may have run in between.
    if (IsLastWayPoint && !won()) {
        _levelFail = true;
        disablebutton();
        report_fail();
        log_line("Level fail due to lastwaypoint=True");
    }
}

void LevelFail::disablebutton() {
    if (Levels* levels = Levels::Instance.get()) levels->HideShootingControls();
}

void LevelFail::reflect(TypeBuilder<LevelFail>& t) {
    t.field("AIComponent", &LevelFail::AIComponent)
        .field("_levelFail", &LevelFail::_levelFail)
        .field("IsLastBullet", &LevelFail::IsLastBullet)
        .field("IsEnemyKilled", &LevelFail::IsEnemyKilled)
        .field("IsLastWayPoint", &LevelFail::IsLastWayPoint)
        .field("Character", &LevelFail::Character)
        .handler("disablebutton", &LevelFail::disablebutton);
}

}  // namespace ls
