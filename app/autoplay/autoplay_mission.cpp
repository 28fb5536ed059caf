// The bot in a mission: the panels it answers and the shots it takes.
#include <fmt/format.h>

#include "autoplay/autoplay.h"
#include "autoplay/game_view.h"
#include "game_core/scene_flow.h"
#include "kits/character_damage.h"
#include "kits/weapon_behavior.h"
#include "platform/ui_button.h"
#include "platform/world.h"

namespace ls {

using autoplay::action;
using autoplay::object_field;
using autoplay::shown;

namespace {

// Limits the revives taken from the level-failed panel; videos started with the watchVideo button
// in shoot_turn() are not counted.
constexpr int kRevivesPerAttempt = 2;
// failure_reason() returns this text and handle_panels() compares against it to decide on a
// revive, so both must use the constant.
constexpr const char* kOutOfBullets = "out of bullets";

Button* button_of(SceneObject* o) {
    return o ? o->get_component<Button>() : nullptr;
}

/// The first button on `control` or under it that a press would reach (a control may hold
/// several, as the scope holds zoom in and zoom out).
Button* first_pressable(SceneObject* control, autoplay::UiDriver& ui) {
    if (!control) return nullptr;
    for (Button* b : control->get_components_in_children<Button>())
        if (ui.can_press(*b)) return b;
    return nullptr;
}

/// An enemy still to be stopped: active, and not already dying.
bool alive(const SceneObject& enemy) {
    if (!enemy.active_in_hierarchy()) return false;
    auto* damage = enemy.get_component_in_children<CharacterDamage>();
    // An enemy without a CharacterDamage counts as alive for as long as it is active.
    return !damage || !damage->is_dead();
}

}  // namespace

// State of one attempt, local to mission(), so each retry starts with fresh flags. The mission
// reference turning null is how the bot learns that the scene has ended or reloaded.
struct Autoplay::Attempt {
    Ref<Component> mission;  // this attempt's mission controller
    AttemptRecord record;
    double started = 0;       // scaled game time
    // Measures the attempt limit, while the scaled started gives the seconds in the report.
    double started_real = 0;  // unscaled game time
    int revives = 0;
    bool scoped = false;
    // Set once the no-video panel appears and kept for the rest of the attempt; the bot then
    // declines or skips further videos.
    bool ad_failed = false;
    bool asked_video = false;  // the bot said yes to a rewarded video
    bool recovering = false;   // no outcome in time: pausing to retry
    // Guards finish(), because a result panel can stay up for several turns and must give one
    // record.
    bool reported = false;
    bool left = false;
};

// Runs its own loop until the attempt is over instead of returning to run() each turn, so it has
// to repeat the quit check.
void Autoplay::mission() {
    Component* gm = autoplay::find_type(world_, "gameManager");
    if (!gm || !autoplay::find_type(world_, "Levels") || mode_ < 0) {
        waiting_for_ = "the mission controller (gameManager) and level set-up (Levels)";
        step();
        return;
    }
    Attempt a;
    a.mission = Ref<Component>(gm);
    a.record.mode = mode_ + 1;
    a.record.level = autoplay::int_field(gm, "LevelNumber") + 1;
    // A new map entry starts at 0, so the first attempt is number 1. The count outlives the
    // Attempt and is what the retry limit is compared with.
    a.record.attempt = ++tries_[{a.record.mode, a.record.level}];
    a.started = world_.time().time();
    a.started_real = world_.time().real_time();
    marksman_.reset();
    while (error_.empty() && !a.left) {
        if (closed_ || world_.device().quit_requested()) {
            fail(quit_reason());
            return;
        }
        // The mission ended without leave_mission(), so an attempt not yet recorded is recorded as
        // failed.
        if (!a.mission || world_.scene_index() != scene_flow::kGameplay) {
            if (!a.reported) finish(a, false, "left the mission");
            return;
        }
        double spent = world_.time().real_time() - a.started_real;
        // Unscaled time is used here. The flag makes this branch run once; from then on
        // handle_panels() answers the pause panel with Retry instead of Resume.
        if (!a.recovering && spent > config_.attempt_limit) {
            // No outcome: press back for the pause panel and retry from there.
            a.recovering = true;
            if (!a.reported) finish(a, false, "no outcome");
            ui_.tap_back();
            continue;
        }
        // Leaves 30 s for the pause panel to appear and be used: with the default limit the run
        // fails after 270 s.
        if (a.recovering && spent > config_.attempt_limit + 30) {
            fail(fmt::format("mode {} level {}: no outcome and no pause panel to leave by",
                             a.record.mode, a.record.level));
            return;
        }
        // Panels go first, and a turn spent on one fires no shot.
        if (!handle_panels(a)) shoot_turn(a);
    }
}

// Returns true when a panel used up the turn, be it by a press, a waited frame or a failure, and
// false when the turn is free for shooting.
bool Autoplay::handle_panels(Attempt& a) {
    if (ui_.click(action("RateUs.NotNow"))) return true;  // the rate-us prompt: not now
    Component* gm = a.mission.get();
    std::vector<SceneObject*> dialogs = autoplay::object_array(world_, gm, "Dialogs");
    auto dialog = [&](size_t i) { return i < dialogs.size() ? dialogs[i] : nullptr; };
    // 1 level complete, 2 game complete: on with Next.
    for (size_t i : {1, 2})
        if (shown(dialog(i))) {
            // Must come before the finished() test below, which counts the attempts that finish()
            // records.
            if (!a.reported) finish(a, true, "completed");
            // A contract ends at its win: no next level to load.
            if (config_.start_mode >= 0 && finished()) {
                a.left = true;
                return true;
            }
            leave_mission(a, "Next", dialog(i));
            return true;
        }
    // These three are tested before the revive and failed dialogs, so that an open video question
    // is answered first when several panels are up.
    SceneObject* rewarded = object_field(world_, gm, "youAreRewarded");
    SceneObject* no_video = object_field(world_, gm, "CheckInternet");
    SceneObject* ask = object_field(world_, gm, "PermissionForAd");
    if (shown(rewarded)) {
        if (ui_.click(action("gameManager.ok_RewardedPannel"), rewarded)) {
            // Adds 1 only if the bot had agreed to a video; clearing the flag keeps one video from
            // being counted twice.
            rewards_ += a.asked_video;
            a.asked_video = false;
        } else {
            step();
        }
        return true;
    }
    if (shown(no_video)) {
        a.ad_failed = true;
        if (!ui_.click(action("gameManager.Ok_CheckInternet"), no_video)) step();
        return true;
    }
    if (shown(ask)) {
        // After a failed video the answer is no, and asked_video is then left false.
        const char* answer =
            a.ad_failed ? "gameManager.WatchVideo_No" : "gameManager.WatchVideo_yes";
        if (ui_.click(action(answer), ask))
            a.asked_video = !a.ad_failed;
        else
            step();
        return true;
    }
    if (shown(dialog(4))) {  // the revive offer: watch the video for bullets
        if (a.ad_failed || !ui_.click(action("gameManager.WatchVideo"), dialog(4))) step();
        return true;
    }
    if (shown(dialog(3))) {  // level failed
        std::string why = failure_reason();
        // A revive continues the same attempt, so nothing is recorded yet. If any condition fails,
        // or the button cannot be clicked, the attempt is recorded as failed below.
        if (!a.recovering && why == kOutOfBullets && a.revives < kRevivesPerAttempt &&
            !a.ad_failed && ui_.click(action("gameManager.OnRevivePopup"), dialog(3))) {
            ++a.revives;
            return true;
        }
        if (!a.reported) finish(a, false, why);
        // With max_retries at 3, attempts 1 to 3 are retried and a failed attempt 4 ends the run.
        if (a.record.attempt > config_.max_retries) {
            fail(fmt::format("gave up on mode {} level {} after {} attempts (last: {})",
                             a.record.mode, a.record.level, a.record.attempt, why));
            return true;
        }
        leave_mission(a, "Retry", dialog(3));
        return true;
    }
    if (shown(dialog(0))) {  // paused: resume, or retry when recovering
        if (!a.recovering) {
            if (!ui_.click(action("gameManager.Resume"), dialog(0))) step();
        } else if (a.record.attempt > config_.max_retries) {
            fail(fmt::format("gave up on mode {} level {} after {} attempts (no outcome)",
                             a.record.mode, a.record.level, a.record.attempt));
        } else {
            leave_mission(a, "Retry", dialog(0));
        }
        return true;
    }
    Component* levels = autoplay::find_type(world_, "Levels");
    SceneObject* tutorial = object_field(world_, levels, "tutorial");
    if (shown(tutorial)) {
        if (!ui_.click(action("Levels.ok_tutorial"), tutorial)) step();
        return true;
    }
    return false;
}

void Autoplay::shoot_turn(Attempt& a) {
    Component* levels = autoplay::find_type(world_, "Levels");
    SceneObject* holder = object_field(world_, levels, "WeaponBehaviorComponent");
    auto* weapon = holder ? holder->get_component<WeaponBehavior>() : nullptr;
    Button* fire = button_of(object_field(world_, levels, "shoot"));
    // The fire button being pressable is the sign that the mission's controls are up.
    if (!weapon || !fire || !ui_.can_press(*fire)) {
        step();
        return;
    }
    if (!a.scoped) {  // look through the scope once the controls are up
        // Set before the search, so the scope is tried once per attempt even if no button is
        // found.
        a.scoped = true;
        if (Button* scope = first_pressable(object_field(world_, levels, "scope"), ui_)) {
            ui_.press(*scope);
            return;
        }
    }
    // Collected afresh each turn, because enemies die or become inactive between turns.
    std::vector<SceneObject*> enemies;
    if (SceneObject* c = object_field(world_, levels, "EnemyContainer"))
        for (size_t i = 0; i < c->child_count(); ++i)
            if (alive(*c->child(i))) enemies.push_back(c->child(i));
    if (weapon->bullets_left <= 0) {
        // Out of bullets with enemies left: the rewarded video gives two more.
        Button* watch = first_pressable(object_field(world_, levels, "watchVideo"), ui_);
        // With no enemy left or no video to be had, the bot just waits for the game's own outcome.
        if (!enemies.empty() && !a.ad_failed && watch)
            ui_.press(*watch);
        else
            step();
        return;
    }
    // True is taken as the moment to fire. The count is of presses, not of hits.
    if (marksman_.track(*weapon, enemies)) {
        ui_.press(*fire);
        ++a.record.shots;
        return;
    }
    // Ends the run at once, since otherwise each attempt would only wait out its time limit.
    if (marksman_.aim_ignored()) {
        fail(
            fmt::format("mode {} level {}: the aim does not follow the aim input (nothing in the "
                        "scene turns it)",
                        a.record.mode, a.record.level));
        return;
    }
    step();
}

std::string Autoplay::failure_reason() const {
    Component* rules = autoplay::find_type(world_, "LevelFail");
    Component* gm = autoplay::find_type(world_, "gameManager");
    // Several flags can be set together and the first match wins: a civilian hit with the last
    // bullet is reported as such, and so earns no revive. A missing component reads as false.
    if (autoplay::bool_field(rules, "Character")) return "civilian hit";
    if (autoplay::bool_field(rules, "IsLastWayPoint")) return "target escaped";
    if (autoplay::bool_field(gm, "IsTimeOver")) return "time over";
    if (autoplay::bool_field(rules, "IsLastBullet")) return kOutOfBullets;
    return "failed";
}

void Autoplay::finish(Attempt& a, bool completed, const std::string& outcome) {
    a.reported = true;
    a.record.completed = completed;
    a.record.outcome = outcome;
    a.record.seconds = world_.time().time() - a.started;
    // Back to indexes from 0: mode 2, level 5 becomes done_[1][4]. The bounds test skips the mark
    // when done_ is empty, as in a contract run.
    int mode = a.record.mode - 1, level = a.record.level - 1;
    if (completed && mode >= 0 && mode < int(done_.size()) && level >= 0 &&
        level < int(done_[mode].size()))
        done_[mode][level] = true;
    report(a.record);
}

void Autoplay::leave_mission(Attempt& a, const char* handler, SceneObject* panel) {
    // If the button cannot be clicked yet, a frame passes and handle_panels() comes back here on a
    // later turn.
    if (!ui_.click(action(std::string("gameManager.") + handler), panel)) {
        step();
        return;
    }
    // On a timeout left stays false, but wait_until() has set the error, which ends the loop in
    // mission().
    a.left = wait_until([&] { return !a.mission; }, 30,
                        std::string("the mission to end after ") + handler);
}

}  // namespace ls
