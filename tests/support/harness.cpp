/*
 * Drives the game for tests in two ways: in process, through a headless world advanced by hand,
 * and from outside, by running the built binary as a child process. A harness registers the game's
 * types and then makes its world; loading, stepping and lookups go through that world. A scene
 * that fails to load or a path that finds nothing becomes an exception, which stops the test
 * there. A binary started in the background is paired with a later wait on its process id, which
 * collects its exit status.
 */
#include "support/harness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "game_setup.h"

namespace ls::test {

Harness::Harness(std::string data_dir, uint64_t seed) {
    register_game_types();
    Options o;
    o.data_dir = std::move(data_dir);
    o.prefs_path = ":memory:";
    o.headless = true;
    o.seed = seed;
    world_ = make_world(o);
}

Harness::~Harness() = default;

void Harness::load(const std::string& json) {
    // Remembers how long the log was, so a line left by an earlier step is not reported as the
    // reason for this failure.
    size_t before = world_->log().captured().size();
    if (!world_->load_scene_json_now(json)) {
        std::string msg = world_->log().captured().size() > before ? world_->log().captured().back()
                                                                   : "load failed";
        throw std::runtime_error(msg);
    }
}

void Harness::load_scene(int index) {
    if (!world_->load_scene_now(index)) throw std::runtime_error(world_->log().captured().back());
}

void Harness::step(int n, float dt) {
    world_->step_frames(n, dt);
}

void Harness::seconds(float s) {
    // The added half rounds to the nearest frame instead of cutting down: 0.33 s gives 19.8 + 0.5
    // = 20.3, so 20 frames.
    step(static_cast<int>(s * 60.0f + 0.5f));
}

SceneObject& Harness::at(const std::string& path) {
    SceneObject* o = world_->find(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
}

int run_binary(const std::string& args, std::string* output) {
    // popen hands this string to a shell, so `args` is split and quoted by shell rules.
    std::string cmd = std::string(LONGSHOT_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf;
    std::string out;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int status = pclose(p);
    if (output) *output = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int start_binary(const std::vector<std::string>& args, const std::string& output_file,
                 const std::vector<std::string>& env, bool as_nobody) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    int fd = open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(fd, 1);
    dup2(fd, 2);
    // putenv keeps the pointer instead of copying; `env` stays alive in the child until execv
    // replaces it.
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    // The group is changed first, because after setuid the process would no longer have the right
    // to change it.
    if (as_nobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    std::vector<char*> argv{const_cast<char*>(LONGSHOT_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied from
    // the parent.
    _exit(127);
}

int wait_binary(int pid, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            // Collects the killed child, so it does not stay behind as a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string read_text(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return "";
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "longshot-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated buffer.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    path = mkdtemp(buf.data());
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // the path is returned.
    std::ofstream(file(name)) << text;
    return file(name);
}

}  // namespace ls::test
