/*
 * Starts a second process of the game on the last recorded replay when the panel's button calls
 * Watch(). Watch() asks the world's ReplayRecorder for the file, then tries the replaceable
 * launcher, and spawns a viewer only if the recorder ran with a window. Process ids are kept in
 * one static list so that later calls can reap them.
 */
#include "replay/replay_watch.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <vector>

#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/world.h"
#include "replay/replay.h"

extern char** environ;

namespace ls {

namespace {

std::vector<pid_t>& viewers() {
    static std::vector<pid_t> pids;
    return pids;
}

/// Our own executable on the file, in a window; finished viewers are reaped on the next call.
bool spawn_viewer(const std::string& file) {
    // waitpid gives 0 while a viewer still runs; a finished one, or an id that can no longer be
    // waited for, leaves the list.
    std::erase_if(viewers(), [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
    std::string exe = "/proc/self/exe", flag = "--replay", data_flag = "--data";
    std::string data = world().config().data_dir;
    // These pointers lead into the strings above and into file, which must live until posix_spawn
    // returns.
    std::vector<char*> argv{exe.data(), flag.data(), const_cast<char*>(file.c_str())};
    if (!data.empty()) argv.insert(argv.end(), {data_flag.data(), data.data()});
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        log_line("Replay: cannot start the viewer for " + file + ": " + std::strerror(rc));
        return false;
    }
    viewers().push_back(pid);
    return true;
}

}  // namespace

std::function<bool(const std::string&)>& ReplayWatch::launcher() {
    static std::function<bool(const std::string&)> f;
    return f;
}

void ReplayWatch::Watch() {
    auto* rec = world().system<ReplayRecorder>();
    if (!rec || rec->last_file().empty()) {
        log_line("Replay: this mission has no replay to watch");
        return;
    }
    // Asked before the window check, so a launcher that was set runs without a window too.
    if (launcher()) {
        launcher()(rec->last_file());
        return;
    }
    if (!rec->windowed()) {
        log_line("Replay: " + rec->last_file() + " (no window to watch it in)");
        return;
    }
    log_line("Replay: watching " + rec->last_file());
    spawn_viewer(rec->last_file());
}

void ReplayWatch::reflect(TypeBuilder<ReplayWatch>& t) {
    t.handler("Watch", &ReplayWatch::Watch);
}

void register_replay_types(TypeRegistry& r) {
    r.add_all<ReplayWatch>();
}

}  // namespace ls
