/*
 * Connects the shooter and waypoint kits to the mission: install places these functions in a
 * world's hooks. Hits, patrol ends and path ends are turned into flags on the current LevelFail,
 * while hits also trigger the car or tyre blast, whose own flags then stop the moving vehicle. The
 * mission objects are looked up through their Instance at the time of use, and a rule whose object
 * is absent does nothing.
 */
#include "actors/shot_rules.h"

#include "actors/CarBlast.h"
#include "actors/TyreBlast.h"
#include "actors/actor_tags.h"
#include "kits/character_damage.h"
#include "kits/enemy_ai.h"
#include "kits/kit_hooks.h"
#include "kits/path_mover.h"
#include "kits/shooter_hooks.h"
#include "kits/weapon_behavior.h"
#include "mission/LevelFail.h"
#include "mission/Levels.h"
#include "mission/gameManager.h"
#include "platform/log.h"
#include "platform/world.h"

namespace ls::shot_rules {

namespace {

constexpr int kCarBlastLevel = 4;
constexpr int kTyreBurstLevel = 7;

/// Hits that hide the controls in the levels that allow more than one.
int hits_allowed(int level) {
    if (level == 8) return 8;
    if (level == 9) return 10;
    // Zero means hits are not counted and the first one hides the controls.
    return 0;
}

void hide_controls() {
    if (Levels* levels = Levels::Instance.get()) levels->HideShootingControls();
}

int level_being_played() {
    Levels* levels = Levels::Instance.get();
    // -1 matches no level rule, so without a Levels object MayMove lets everything move.
    return levels ? levels->levelNumber : -1;
}

/// Counts a body on the fail rules for as long as its removal sequence lives, dropped or not.
class AwaitedBody {
  public:
    // The object is remembered so that the decrement reaches the same LevelFail as the increment,
    // even if Instance has changed since.
    AwaitedBody() : fail_(LevelFail::Instance.get()) {
        if (fail_) ++fail_->BodiesAwaitingRemoval;
    }
    ~AwaitedBody() {
        if (fail_) --fail_->BodiesAwaitingRemoval;
    }
    // A copy would lower the count a second time for a single increment.
    AwaitedBody(const AwaitedBody&) = delete;
    AwaitedBody& operator=(const AwaitedBody&) = delete;
    // The count still includes this body, so 1 means that no other is waiting.
    bool is_last() const { return !fail_ || fail_->BodiesAwaitingRemoval <= 1; }

  private:
    Ref<LevelFail> fail_;
};

Sequence RemoveBody(Ref<SceneObject> body) {
    // Lives in the coroutine's frame, so the count also drops if the sequence is destroyed during
    // the wait.
    AwaitedBody awaited;
    co_await wait(kBodyRemoveDelay);
    if (body) body->set_active(false);
    // A body still lying keeps its kill pending: quick kills in a row must not be judged as an
    // empty weapon with enemies left.
    if (!awaited.is_last()) co_return;
    // With two quick kills the first sequence sees a count of 2 and leaves the flag set; its exit
    // lowers the count to 1, and the second sequence clears the flag.
    if (LevelFail* fail = LevelFail::Instance.get()) fail->IsEnemyKilled = false;
}

}  // namespace

void install(World& world) {
    KitHooks& hooks = KitHooks::of(world);
    hooks.shooter.after_hit = OnShotHit;
    hooks.shooter.disable_buttons = disableButtons;
    hooks.shooter.body_remove = delayforBodyRemove;
    hooks.shooter.patrol_end = OnPatrolEnd;
    hooks.waypoint.may_move = MayMove;
    hooks.waypoint.path_end = OnPathEnd;
}

void OnShotHit(const ShotHit& hit) {
    LevelFail* fail = LevelFail::Instance.get();
    if (hit.layer == kShootableLayer) {
        log_line("Collider Name=" + hit.name);
        hit.weapon.disable_buttons();
        // Stays set until RemoveBody has dealt with the last waiting body.
        if (fail) fail->IsEnemyKilled = true;
        if (hit.tag == tags::CarBlast) {
            log_line("Car blasted");
            if (CarBlast* blast = CarBlast::Instance.get()) blast->activeblast();
        }
        if (hit.tag == tags::tyre)
            if (TyreBlast* tyre = TyreBlast::Instance.get()) tyre->TyreBurst();
    }
    // Outside the layer test, so a civilian counts whatever layer was hit.
    if (hit.tag == tags::AiCharater && fail) fail->Character = true;
}

void disableButtons(WeaponBehavior& weapon) {
    gameManager* gm = gameManager::instance.get();
    int allowed = gm ? hits_allowed(gm->LevelNumber) : 0;
    if (allowed > 0) {
        ++weapon.count;
        // Only the exact count goes on: in level 8, hits 1 to 7 return here and the 8th hides the
        // controls.
        if (weapon.count != allowed) return;
    }
    hide_controls();
}

void delayforBodyRemove(CharacterDamage& damage) {
    damage.start_sequence(RemoveBody(&damage.object()));
}

void OnPatrolEnd(EnemyAI& enemy) {
    // Enemies with any other tag raise the last-waypoint flag when their patrol ends.
    if (enemy.object().compare_tag(tags::police)) return;
    if (LevelFail* fail = LevelFail::Instance.get()) fail->IsLastWayPoint = true;
}

bool MayMove(PathMover& mover) {
    int level = level_being_played();
    bool stop = false;
    // Each flag counts only in its own level: a burst tyre stops movers in level 7, a hit car in
    // level 4, and in other levels the answer is always true.
    if (level == kCarBlastLevel) {
        CarBlast* blast = CarBlast::Instance.get();
        stop = blast && blast->bulletHitToCar;
    } else if (level == kTyreBurstLevel) {
        TyreBlast* tyre = TyreBlast::Instance.get();
        stop = tyre && tyre->IsTyreHit;
    }
    if (stop) mover.stop();
    return !stop;
}

void OnPathEnd(PathMover&) {
    int level = level_being_played();
    // The same two levels as in MayMove; elsewhere a finished path has no effect on the mission.
    if (level != kCarBlastLevel && level != kTyreBurstLevel) return;
    if (LevelFail* fail = LevelFail::Instance.get()) fail->IsLastWayPoint = true;
}

}  // namespace ls::shot_rules
