#include "controls/control_commands.h"

#include "controls/scope.h"
#include "platform/world.h"
#include "script_runner.h"

namespace ls {

namespace {

Scope& the_scope(World& w) {
    Scope* s = w.find_component<Scope>();
    if (!s) ScriptRunner::fail("no active Scope in the scene");
    return *s;
}

}  // namespace

void install_control_commands(ScriptRunner& runner) {
    runner.add_command("scope", {1, 1, false, [](ScriptRunner& r, const ScriptLine& l) {
                                     the_scope(r.world()).set_scoped(script::parse_bool(l.args[0]));
                                 }});
    runner.add_command("zoom", {1, 1, false, [](ScriptRunner& r, const ScriptLine& l) {
                                    the_scope(r.world()).zoom(int(script::parse_long(l.args[0])));
                                }});
    runner.add_command("breath", {1, 1, false, [](ScriptRunner& r, const ScriptLine& l) {
                                      const std::string& a = l.args[0];
                                      if (a != "hold" && a != "release")
                                          ScriptRunner::fail("expected breath hold|release");
                                      r.world().input().set_hold_breath(a == "hold");
                                  }});
    runner.add_command(
        "turn", {2, 3, false, [](ScriptRunner& r, const ScriptLine& l) {
                     glm::vec2 d{script::parse_float(l.args[0]), script::parse_float(l.args[1])};
                     long frames = l.args.size() > 2 ? script::parse_long(l.args[2]) : 1;
                     if (frames < 1) ScriptRunner::fail("expected 1 frame or more");
                     for (long i = 0; i < frames; ++i) {
                         r.world().input().add_aim(d / float(frames));
                         r.step_frame();
                     }
                 }});
}

}  // namespace ls
