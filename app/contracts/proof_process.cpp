/*
 * Runs a contract's proof in a child process and brings its result back as one line of text.
 * start() spawns the child with its output tied to a pipe, poll() collects that output until end
 * of file and then reaps the child, and ended() searches the text for the result line.
 * read_proof_line must accept what proof_line writes, as the two run in different processes. A
 * positive pid_ means a child still to be reaped; poll() and stop() both reset it, so no child is
 * waited for twice.
 */
#include "contracts/proof_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace ls {

namespace {

constexpr std::string_view kMarker = "proof ";
/// Characters of a lost process's own words kept for its reason.
constexpr size_t kLastWords = 200;

}  // namespace

std::string proof_line(const Proof& p) {
    Json j = {{"won", p.won},           {"cause", p.cause}, {"reason", p.reason},
              {"attempts", p.attempts}, {"shots", p.shots}, {"game_seconds", p.game_seconds}};
    return std::string(kMarker) + j.dump();
}

std::optional<Proof> read_proof_line(std::string_view line) {
    if (line.substr(0, kMarker.size()) != kMarker) return std::nullopt;
    // With exceptions turned off, broken JSON gives a discarded value, which is not an object and
    // so fails the next test. Only "won" is required; the other fields fall back to defaults when
    // absent.
    Json j = Json::parse(line.substr(kMarker.size()), nullptr, false);
    if (!j.is_object() || !j.contains("won") || !j["won"].is_boolean()) return std::nullopt;
    Proof p;
    p.won = j["won"].get<bool>();
    p.cause = j.value("cause", "");
    p.reason = j.value("reason", "");
    p.attempts = j.value("attempts", 0);
    p.shots = j.value("shots", 0);
    p.game_seconds = j.value("game_seconds", 0.0);
    return p;
}

std::unique_ptr<ProofProcess> ProofProcess::start(const std::string& exe,
                                                  const std::string& data_dir, const ContractId& id,
                                                  std::string& why) {
    int fds[2];
    // O_CLOEXEC closes both original ends in the child at exec. The copies made by dup2 below do
    // not carry the flag, so stdout and stderr stay open.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        why = fmt::format("no pipe for a proof: {}", std::strerror(errno));
        return nullptr;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    // Its diagnostics come through the same pipe: the last words of a proof that breaks.
    posix_spawn_file_actions_adddup2(&files, fds[1], 1);
    posix_spawn_file_actions_adddup2(&files, fds[1], 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // Ignored signals stay ignored across exec, so these are put back to their defaults, and the
    // empty mask unblocks whatever the parent had blocked.
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGCHLD}) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string id_text = id.text();
    std::string prove = "--prove", data = "--data";
    std::string program = exe, folder = data_dir;
    char* argv[] = {program.data(), prove.data(),  id_text.data(),
                    data.data(),    folder.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, exe.c_str(), &files, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    // The parent must drop its write end, or the pipe would never reach end of file and poll()
    // would never see the child finish.
    close(fds[1]);
    // posix_spawn returns its error code instead of setting errno, hence strerror(rc).
    if (rc != 0) {
        close(fds[0]);
        why = fmt::format("cannot run {} to prove contracts: {}", exe, std::strerror(rc));
        return nullptr;
    }
    // Only the read end is made non-blocking; the child's writes still wait when the pipe is full.
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<ProofProcess>(new ProofProcess(pid, fds[0]));
}

ProofProcess::ProofProcess(pid_t pid, int fd)
    : pid_(pid), fd_(fd), started_(std::chrono::steady_clock::now()) {}

ProofProcess::~ProofProcess() {
    stop();
}

void ProofProcess::stop() {
    // SIGKILL cannot be caught or ignored, so the wait that follows is for a process already bound
    // to end. Repeating it on EINTR keeps a signal from leaving a zombie behind.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

std::optional<Proof> ProofProcess::poll() {
    // The result is handed out once: later calls find pid_ at -1 and return nothing.
    if (pid_ <= 0) return std::nullopt;
    char buffer[4096];
    while (!eof_) {
        ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            output_.append(buffer, size_t(n));
        } else if (n == 0) {
            eof_ = true;
        } else if (errno != EINTR) {
            break;  // nothing more for now
        }
    }
    int status = 0;
    // End of file can come slightly before the child can be reaped. WNOHANG then returns 0, and a
    // later poll() tries again.
    if (eof_ && waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        close(fd_);
        fd_ = -1;
        return ended(status);
    }
    const double ran =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    if (ran > kWallLimit) {
        stop();
        Proof lost;
        lost.cause = "too slow";
        lost.reason = fmt::format("the proof ran longer than {:.0f} s and was stopped", kWallLimit);
        return lost;
    }
    return std::nullopt;
}

Proof ProofProcess::ended(int status) const {
    // The first valid result line wins, whatever diagnostics surround it. A last line without a
    // newline is tried too.
    size_t from = 0;
    while (from < output_.size()) {
        size_t end = output_.find('\n', from);
        if (end == std::string::npos) end = output_.size();
        if (auto p = read_proof_line(std::string_view(output_).substr(from, end - from))) return *p;
        from = end + 1;
    }
    Proof lost;
    lost.cause = "no result";
    std::string how = WIFSIGNALED(status) ? fmt::format("killed by signal {}", WTERMSIG(status))
                                          : fmt::format("exit status {}", WEXITSTATUS(status));
    // Keeps the tail, where the latest message stands: of 1000 characters, the last 200.
    std::string words =
        output_.size() > kLastWords ? output_.substr(output_.size() - kLastWords) : output_;
    while (!words.empty() && words.back() == '\n') words.pop_back();
    lost.reason = fmt::format("the proving process ended without a result ({}){}{}", how,
                              words.empty() ? "" : ": ", words);
    return lost;
}

}  // namespace ls
