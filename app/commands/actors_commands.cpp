// Scenario commands of the world's actors.
//   expect-stopped PATH yes|no     whether the waypoint mover on that object has stopped
//   expect-crosshair red|white     the tint of the aim ray's crosshair
#include "actors/RayCast.h"
#include "commands/game_commands.h"
#include "kits/path_mover.h"
#include "platform/ui_image.h"
#include "platform/world.h"
#include "script_runner.h"

namespace ls {

namespace {

void expect_stopped(ScriptRunner&, const ScriptLine& l) {
    SceneObject* o = world().find(l.args[0]);
    if (!o) ScriptRunner::fail("no object at " + l.args[0]);
    PathMover* mover = o->get_component<PathMover>();
    if (!mover) ScriptRunner::fail(l.args[0] + " has no waypoint mover");
    bool want = script::parse_bool(l.args[1]);
    if (mover->is_stopped() != want)
        ScriptRunner::fail(l.args[0] + (mover->is_stopped() ? " has stopped" : " is moving"));
}

void expect_crosshair(ScriptRunner&, const ScriptLine& l) {
    const std::string& want = l.args[0];
    if (want != "red" && want != "white") ScriptRunner::fail("expected red or white");
    auto* ray = world().find_component<RayCast>();
    if (!ray || !ray->CrossHair) ScriptRunner::fail("no aim ray with a crosshair in the scene");
    const Color& c = ray->CrossHair->color;
    std::string got = c == Color::red() ? "red" : c == Color::white() ? "white" : "another colour";
    if (got != want) ScriptRunner::fail("the crosshair is " + got);
}

}  // namespace

void install_actors_commands(ScriptRunner& runner) {
    runner.add_command("expect-stopped", {2, 2, false, expect_stopped});
    runner.add_command("expect-crosshair", {1, 1, false, expect_crosshair});
}

}  // namespace ls
