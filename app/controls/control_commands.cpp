/*
 * Adds script commands that act on the player's controls: controller buttons, scope, zoom, breath
 * and aim, plus a check of the focused control. The commands pad and turn step frames themselves,
 * while scope, zoom and breath only set state and leave the stepping to the script. Scope and zoom
 * have two routes, through the frame's input when the world has ControlRequests and straight to
 * the Scope otherwise. Wrong arguments and a missing Scope end in ScriptRunner::fail.
 */
#include "controls/control_commands.h"

#include "controls/control_requests.h"
#include "controls/scope.h"
#include "platform/input.h"
#include "platform/scene_object.h"
#include "platform/ui_focus.h"
#include "platform/ui_selectable.h"
#include "platform/world.h"
#include "script_runner.h"

namespace ls {

namespace {

// The dereference relies on fail() not returning.
Scope& the_scope(World& w) {
    Scope* s = w.find_component<Scope>();
    if (!s) ScriptRunner::fail("no active Scope in the scene");
    return *s;
}

/// `pad a|b|up|down|left|right`: one press of a controller button, as the window maps it.
void pad(ScriptRunner& r, const std::string& button) {
    World& w = r.world();
    w.input().set_last_kind(InputKind::Controller);
    // Read once, before any frame is stepped, because it decides what a, up and down do.
    bool aiming = mission_takes_aim(w);
    // Back is a state that has to be lowered again, so it is raised for one stepped frame. With
    // the step at the end, b takes two frames and the other buttons one.
    if (button == "b") {
        w.input().set_back(true);
        r.step_frame();
        w.input().set_back(false);
    } else if (button == "a" && aiming) {
        ScriptRunner::fail("pad a fires in a mission: use fire");
    } else if ((button == "up" || button == "down") && aiming) {
        the_scope(w).zoom(button == "up" ? 1 : -1);
    } else {
        // While aiming only left and right get this far: a has failed and up and down have zoomed.
        // Outside a mission's aim all five entries are used.
        static const std::pair<const char*, NavKey> keys[] = {{"a", NavKey::Press},
                                                              {"up", NavKey::Up},
                                                              {"down", NavKey::Down},
                                                              {"left", NavKey::Left},
                                                              {"right", NavKey::Right}};
        bool known = false;
        for (const auto& [name, key] : keys)
            if (button == name) {
                w.input().press_nav(key);
                known = true;
            }
        // Fails before the final step, so a mistyped button does not advance the game.
        if (!known) ScriptRunner::fail("pad buttons are a, b, up, down, left and right");
    }
    r.step_frame();
}

// Builds the path from the focused control up to its root, putting each parent's name in front:
// Play inside Menu gives "/Menu/Play". Both a world without UiFocus and one with nothing focused
// give "none".
std::string focus_path(World& w) {
    UiFocus* focus = w.system<UiFocus>();
    Selectable* s = focus ? focus->focused() : nullptr;
    if (!s) return "none";
    std::string path;
    for (const SceneObject* o = &s->object(); o; o = o->parent()) path = "/" + o->name() + path;
    return path;
}

}  // namespace

void install_control_commands(ScriptRunner& runner) {
    // Compares the whole path exactly, so "none" can be given to expect that nothing has the
    // focus.
    runner.add_command("expect-focus", {1, 1, true, [](ScriptRunner& r, const ScriptLine& l) {
                                            std::string now = focus_path(r.world());
                                            if (now != l.args[0])
                                                ScriptRunner::fail("the focus is on " + now);
                                        }});
    runner.add_command(
        "pad", {1, 1, false, [](ScriptRunner& r, const ScriptLine& l) { pad(r, l.args[0]); }});
    // Where the window's controls are installed, scope and zoom go through them in the frame's
    // input (applied from the next frame on), so a replay of the run gets them too.
    runner.add_command("scope", {1, 1, false, [](ScriptRunner& r, const ScriptLine& l) {
                                     bool on = script::parse_bool(l.args[0]);
                                     // Looked up even when the input carries the request, so a
                                     // scene without a Scope fails here instead of letting the
                                     // command pass without effect.
                                     Scope& s = the_scope(r.world());
                                     if (r.world().system<ControlRequests>())
                                         r.world().input().set_scope_held(on);
                                     else
                                         s.set_scoped(on);
                                 }});
    runner.add_command("zoom", {1, 1, false, [](ScriptRunner& r, const ScriptLine& l) {
                                    int steps = int(script::parse_long(l.args[0]));
                                    Scope& s = the_scope(r.world());
                                    // The same choice of route as for scope: wheel steps in the
                                    // input, or a direct call.
                                    if (r.world().system<ControlRequests>())
                                        r.world().input().add_wheel(steps);
                                    else
                                        s.zoom(steps);
                                }});
    runner.add_command("breath", {1, 1, false, [](ScriptRunner& r, const ScriptLine& l) {
                                      const std::string& a = l.args[0];
                                      // Without this test any other word, such as "on", would
                                      // count as release.
                                      if (a != "hold" && a != "release")
                                          ScriptRunner::fail("expected breath hold|release");
                                      r.world().input().set_hold_breath(a == "hold");
                                  }});
    runner.add_command(
        "turn", {2, 3, false, [](ScriptRunner& r, const ScriptLine& l) {
                     // The two numbers are the whole turn, not the amount per frame; the optional
                     // third spreads it over that many frames.
                     glm::vec2 d{script::parse_float(l.args[0]), script::parse_float(l.args[1])};
                     long frames = l.args.size() > 2 ? script::parse_long(l.args[2]) : 1;
                     // Also keeps the division below from dividing by zero.
                     if (frames < 1) ScriptRunner::fail("expected 1 frame or more");
                     for (long i = 0; i < frames; ++i) {
                         // Equal shares, each followed by its own frame: "turn 30 0 10" adds 3 to
                         // the aim in each of 10 frames.
                         r.world().input().add_aim(d / float(frames));
                         r.step_frame();
                     }
                 }});
}

}  // namespace ls
