// Scenario commands of the mission, and the data checks of the gameplay scene's level layout.
//   aim PATH          turn the player's aim to an object (its collider's centre, else its origin)
//   aim enemy N       ... to enemy N of the level being played (0-based, as in Levels' EnemyArray)
//   aim civilian N    ... to civilian character N of the level (CharactersArray)
//   aim target        ... to the level's blastable car part or tyre (tags "CarBlast", "tyre")
//   aim sky           up as far as the aim goes: a sure miss
//   fire              press the level's fire control (it must be shown) through the frame's
//                     input, then one frame
// Each fails the scenario when there is no such object. `aim` turns through the frame's aim
// input, as a player's mouse does, a frame at a time until it is on the object (so a replay of
// the run turns the same); an object beyond the aim's pitch or yaw limits fails the scenario.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "commands/game_commands.h"
#include "controls/control_requests.h"
#include "controls/scope.h"
#include "controls/swipe_aim.h"
#include "game_setup.h"
#include "kits/weapon_behavior.h"
#include "mission/Levels.h"
#include "mission/MissionStars.h"
#include "mission/gameManager.h"
#include "mission/level_rules.h"
#include "platform/physics/collider.h"
#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "platform/world.h"
#include "script_runner.h"

namespace ls {

namespace {

// [SECTION] Data checks ------------------------------------------------------------------------

/// The children a level object needs by its index: start, [civilians,] enemies, traffic.
size_t children_needed(int index) {
    return level_rules::has_civilians(index) ? 4 : 3;
}

void check_controller(const std::string& file, const gameManager& gm,
                      std::vector<std::string>& out) {
    std::string where = file + ": " + gm.object().path() + ": gameManager: ";
    if (gm.Dialogs.size() < 5)
        out.push_back(where + fmt::format("Dialogs has {} panels (needs 5: pause, level "
                                          "complete, game complete, level failed, revive)",
                                          gm.Dialogs.size()));
    for (size_t i = 0; i < gm.Dialogs.size(); ++i)
        if (!gm.Dialogs[i]) out.push_back(where + fmt::format("Dialogs[{}] is not set", i));
    if (gm.AllLevelsData.size() != level_rules::kLevelsPerMode)
        out.push_back(where + fmt::format("AllLevelsData has {} records (needs {})",
                                          gm.AllLevelsData.size(), level_rules::kLevelsPerMode));
    if (gm.StoryTxt.size() != level_rules::kLevelsPerMode)
        out.push_back(where + fmt::format("StoryTxt has {} entries (needs {})", gm.StoryTxt.size(),
                                          level_rules::kLevelsPerMode));
    if (gm.EnvContainer.size() != gm.ModeContainer.size() ||
        gm.ModePositionContainer.size() != gm.ModeContainer.size())
        out.push_back(where + fmt::format("ModeContainer, EnvContainer and ModePositionContainer "
                                          "differ in length ({}, {}, {})",
                                          gm.ModeContainer.size(), gm.EnvContainer.size(),
                                          gm.ModePositionContainer.size()));
}

void check_levels(const std::string& file, const Levels& levels, std::vector<std::string>& out) {
    std::string where = file + ": " + levels.object().path() + ": Levels: ";
    SceneObject* container = levels.LevelsContainer.get();
    if (!container) {
        out.push_back(where + "LevelsContainer is not set");
        return;
    }
    if (container->child_count() != level_rules::kLevelsPerMode)
        out.push_back(where + fmt::format("LevelsContainer has {} level objects (needs {})",
                                          container->child_count(), level_rules::kLevelsPerMode));
    for (size_t i = 0; i < container->child_count(); ++i) {
        SceneObject& level = *container->child(i);
        size_t need = children_needed(static_cast<int>(i));
        if (level.child_count() < need)
            out.push_back(file + ": " + level.path() +
                          fmt::format(": level {} has {} children (needs {}: start point, {}"
                                      "enemies, traffic)",
                                      i, level.child_count(), need,
                                      need == 4 ? "civilian characters, " : ""));
    }
}

std::vector<std::string> check_mission_layout(
    const std::string& file, const std::vector<std::unique_ptr<SceneObject>>& roots) {
    std::vector<std::string> out;
    for (auto& root : roots)
        root->visit([&](SceneObject& o) {
            for (size_t i = 0; i < o.component_count(); ++i) {
                Component* c = o.component(i);
                if (auto* gm = dynamic_cast<gameManager*>(c)) check_controller(file, *gm, out);
                if (auto* lv = dynamic_cast<Levels*>(c)) check_levels(file, *lv, out);
                if (auto* st = dynamic_cast<MissionStars*>(c))
                    for (const std::string& p : st->problems())
                        out.push_back(file + ": " + o.path() + ": MissionStars: " + p);
            }
        });
    return out;
}

const bool registered = [] {
    scene_checks().push_back(check_mission_layout);
    return true;
}();

// [SECTION] Aim and fire -----------------------------------------------------------------------

Levels& level_setup() {
    Levels* levels = Levels::Instance.get();
    if (!levels) ScriptRunner::fail("no level set-up (Levels) in this scene");
    return *levels;
}

WeaponBehavior& level_weapon() {
    WeaponBehavior* weapon = level_setup().WeaponBehaviorComponent.get();
    if (!weapon) ScriptRunner::fail("the level set-up has no weapon (WeaponBehaviorComponent)");
    return *weapon;
}

/// Where a shot at `o` should go: the centre of its collider, or its origin without one.
glm::vec3 aim_point(SceneObject& o) {
    if (auto* c = o.get_component<Collider>()) return o.transform().transform_point(c->center);
    return o.transform().position();
}

SceneObject& aim_of(WeaponBehavior& weapon) {
    return weapon.aim ? *weapon.aim : weapon.object();
}

// [SECTION] Turning through the aim input ----------------------------------------------------

/// Frames an `aim` may take before it fails: a frame turns the whole way unless the game drops
/// the input (paused) or the scope's sway moves the aim off again.
constexpr int kAimFrames = 30;
/// How close the aim must come to where it was turned. [degrees]
constexpr float kAimTolerance = 0.05f;

float wrap180(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    if (degrees < 0) degrees += 360.0f;
    return degrees - 180.0f;
}

/// Heading (right of +Z) and rise of a direction. [degrees]
glm::vec2 heading_rise(const glm::vec3& d) {
    glm::vec3 n = glm::normalize(d);
    return {glm::degrees(std::atan2(n.x, n.z)),
            glm::degrees(std::asin(std::clamp(n.y, -1.0f, 1.0f)))};
}

/// The mission's aim control: it turns the weapon's aim from the frame's aim input.
SwipeAim& aim_control(World& w) {
    SwipeAim* control = w.find_component<SwipeAim>();
    if (!control)
        ScriptRunner::fail(
            "the aim control (SwipeAim) is not shown: the mission is not taking aim");
    return *control;
}

/// The yaw and pitch from where the aim points now to `point`. [degrees: right, up]
glm::vec2 turn_to(SceneObject& aim, const glm::vec3& point) {
    const Transform& t = aim.transform();
    glm::vec2 want = heading_rise(point - t.position()), now = heading_rise(t.forward());
    return {wrap180(want.x - now.x), want.y - now.y};
}

/// Fails unless the aim control can turn `by` from where it is now, within its limits.
void check_reach(const SwipeAim& control, glm::vec2 by, const std::string& what) {
    glm::vec2 at = control.yaw_pitch() + by;
    float slack = 0.01f;
    if (at.y > control.max_pitch + slack || at.y < control.min_pitch - slack)
        ScriptRunner::fail(fmt::format(
            "{} is {:.1f} degrees {} from where the aim started, beyond "
            "the aim's pitch limits ({} to {})",
            what, std::abs(at.y), at.y > 0 ? "up" : "down", control.min_pitch, control.max_pitch));
    if (control.yaw_range > 0 && std::abs(at.x) > control.yaw_range + slack)
        ScriptRunner::fail(
            fmt::format("{} is {:.1f} degrees {} of where the aim started, beyond "
                        "the aim's yaw range ({} either way)",
                        what, std::abs(at.x), at.x > 0 ? "right" : "left", control.yaw_range));
}

/// Turns the aim onto `point()` through the frame's aim input, a frame at a time, until a frame
/// ends with the aim on where the point was when that frame's turn was asked for (a moving object
/// moves on in the same frame, as it does in front of a player).
void turn_onto(ScriptRunner& r, const std::function<glm::vec3()>& point, const std::string& what) {
    SwipeAim& control = aim_control(r.world());
    SceneObject& aim = aim_of(level_weapon());
    float speed = control.speed > 0 ? control.speed : 1.0f;
    for (int frame = 0; frame < kAimFrames; ++frame) {
        glm::vec3 at = point();
        if (glm::length(at - aim.transform().position()) < 1e-4f)
            ScriptRunner::fail(what + " is where the aim is");
        glm::vec2 turn = turn_to(aim, at);
        check_reach(control, turn, what);
        r.world().input().add_aim(turn / speed);
        r.step_frame();
        glm::vec2 off = turn_to(aim, at);
        if (std::abs(off.x) <= kAimTolerance && std::abs(off.y) <= kAimTolerance) return;
        if (r.world().device().quit_requested()) return;
    }
    ScriptRunner::fail(
        fmt::format("the aim did not come onto {} within {} frames (is the game "
                    "paused?)",
                    what, kAimFrames));
}

/// Turns the aim up to the aim control's highest pitch through the frame's aim input.
void turn_up(ScriptRunner& r) {
    SwipeAim& control = aim_control(r.world());
    float speed = control.speed > 0 ? control.speed : 1.0f;
    for (int frame = 0; frame < kAimFrames; ++frame) {
        r.world().input().add_aim({0, (control.max_pitch - control.yaw_pitch().y) / speed});
        r.step_frame();
        if (control.yaw_pitch().y >= control.max_pitch - 1e-3f) return;
        if (r.world().device().quit_requested()) return;
    }
    ScriptRunner::fail(fmt::format(
        "the aim did not come up to its highest pitch within {} frames (is the game paused?)",
        kAimFrames));
}

/// Turns onto `target` (its collider's centre, else its origin) while it lasts.
void aim_at(ScriptRunner& r, SceneObject& target) {
    Ref<SceneObject> held(&target);
    std::string what = target.path();
    turn_onto(
        r,
        [&] {
            if (!held) ScriptRunner::fail(what + " went away while the aim turned");
            return aim_point(*held);
        },
        what);
}

SceneObject& array_member(const std::vector<Ref<SceneObject>>& array, const std::string& n,
                          const char* what) {
    long i = script::parse_long(n);
    if (i < 0 || i >= static_cast<long>(array.size()) || !array[i])
        ScriptRunner::fail(
            fmt::format("the level has no {} {} (it has {})", what, i, array.size()));
    return *array[i];
}

/// The active part tagged "CarBlast" or "tyre" among the level's enemies nearest to the aim.
SceneObject& vehicle_target() {
    Levels& levels = level_setup();
    WeaponBehavior& weapon = level_weapon();
    glm::vec3 from = (weapon.aim ? *weapon.aim : weapon.object()).transform().position();
    SceneObject* best = nullptr;
    float best_d = std::numeric_limits<float>::max();
    for (auto& enemy : levels.EnemyArray) {
        if (!enemy) continue;
        enemy->visit([&](SceneObject& o) {
            if (!o.active_in_hierarchy() || !(o.compare_tag("CarBlast") || o.compare_tag("tyre")))
                return;
            float d = glm::distance(from, aim_point(o));
            if (d < best_d) best = &o, best_d = d;
        });
    }
    if (!best) ScriptRunner::fail("the level has no car part or tyre to aim at");
    return *best;
}

void aim_command(ScriptRunner& r, const ScriptLine& l) {
    const std::string& what = l.args[0];
    bool numbered = what == "enemy" || what == "civilian";
    if (numbered != (l.args.size() == 2))
        ScriptRunner::fail(numbered ? "expected aim " + what + " N"
                                    : "expected aim PATH, enemy N, civilian N, target or sky");
    if (what == "sky") return turn_up(r);
    if (what == "target") return aim_at(r, vehicle_target());
    if (what == "enemy")
        return aim_at(r, array_member(level_setup().EnemyArray, l.args[1], "enemy"));
    if (what == "civilian")
        return aim_at(r, array_member(level_setup().CharactersArray, l.args[1], "civilian"));
    if (what.empty() || what[0] != '/')
        ScriptRunner::fail("expected aim PATH, enemy N, civilian N, target or sky");
    SceneObject* o = r.world().find(what);
    if (!o) ScriptRunner::fail("no object at " + what);
    aim_at(r, *o);
}

/// Whether the window's fire control reaches the level's: its controls are installed and it
/// has a scope (whose fire control they press).
bool presses_from_input(World& w) {
    return w.system<ControlRequests>() && w.find_component<Scope>();
}

void fire_command(ScriptRunner& r, const ScriptLine&) {
    Levels& levels = level_setup();
    WeaponBehavior& weapon = level_weapon();
    SceneObject* control = levels.shoot.get();
    if (control && !control->active_in_hierarchy())
        ScriptRunner::fail("the fire control " + control->path() + " is not shown");
    if (Button* b = control ? control->get_component<Button>() : nullptr) {
        if (!b->is_interactable())
            ScriptRunner::fail("the fire control " + control->path() + " is not interactable");
        // Where the window's controls work, the frame's input presses it, so a replay fires too.
        if (presses_from_input(r.world()))
            r.world().input().press_fire();
        else
            b->click();
    } else {
        weapon.fire();
    }
    r.step_frame();
}

}  // namespace

void install_mission_commands(ScriptRunner& runner) {
    (void)registered;
    runner.add_command("aim", {1, 2, false, aim_command});
    runner.add_command("fire", {0, 0, false, fire_command});
}

}  // namespace ls
