/*
 * Implements the device services on a POSIX host, keeping a record of effects that callers can
 * read back. Stop signals only set a process-wide number, which the main loops poll through
 * quit_requested(). A URL passes the length, scheme and character checks before it is recorded or
 * given to a child process, and exited children are collected at the next launch or on
 * destruction, without blocking.
 */
#include "platform/device.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/log.h"

extern char** environ;

namespace ls {

namespace {

// Zero means no signal yet. It is atomic because the handler can interrupt any thread at any
// point.
std::atomic<int> g_stop_signal{0};

extern "C" void on_stop_signal(int sig) {
    // A second signal means the first did not end the run: end it the default way.
    if (g_stop_signal.exchange(sig) != 0) {
        // For example, a first SIGINT swaps 2 for 0 and returns; a later SIGTERM finds 2 and comes
        // here. The raised signal is blocked while its own handler runs, so the default action
        // ends the process as the handler returns.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
}

}  // namespace

void Device::catch_stop_signals() {
    // SDL reads this when it starts: it then leaves the signals to us.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    struct sigaction sa {};
    sa.sa_handler = on_stop_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

int Device::stop_signal() {
    return g_stop_signal.load(std::memory_order_relaxed);
}

Device::~Device() {
    reap_children();
}

NetworkReachability Device::reachability() const {
    if (forced_) return *forced_;
    auto now = std::chrono::steady_clock::now();
    // A steady clock keeps the one-second limit right when the wall clock is changed. A forced
    // value returns earlier and leaves this cache alone.
    if (!host_cached_ || now - host_read_at_ >= std::chrono::seconds(1)) {
        host_cached_ = host_reachability();
        host_read_at_ = now;
    }
    return *host_cached_;
}

NetworkReachability Device::host_reachability() {
    // With the error code, a directory that cannot be opened gives an empty loop, hence
    // NotReachable, instead of an exception.
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator("/sys/class/net", ec)) {
        std::string name = entry.path().filename().string();
        if (name == "lo") continue;
        std::ifstream f(entry.path() / "operstate");
        std::string state;
        f >> state;
        if (state == "up") return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    return NetworkReachability::NotReachable;
}

void Device::vibrate() {
    ++vibrations_;
    log_line("Device: vibrate");
}

void Device::set_sleep_timeout(int seconds) {
    if (seconds == sleep_timeout_) return;
    sleep_timeout_ = seconds;
    std::string what = seconds == kNeverSleep      ? "never"
                       : seconds == kSystemSetting ? "system setting"
                                                   : std::to_string(seconds) + " s";
    log_line("Device: screen sleep time-out: " + what);
}

std::string Device::url_scheme(const std::string& url) {
    // RFC 3986: a letter, then letters, digits, "+", "-" or ".", then ":".
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return "";
    for (size_t i = 1; i < url.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (c == ':') {
            std::string s = url.substr(0, i);
            std::transform(s.begin(), s.end(), s.begin(),
                           [](unsigned char ch) { return std::tolower(ch); });
            return s;
        }
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return "";
    }
    return "";
}

bool Device::allowed_scheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https" || scheme == kStoreScheme;
}

bool Device::open_url(const std::string& url) {
    bool printable = std::none_of(
        url.begin(), url.end(), [](unsigned char c) { return std::iscntrl(c) || std::isspace(c); });
    // Tested first, so that the message below, which prints the URL whole, never gets an overlong
    // one.
    if (url.size() > kMaxUrlLength) {
        log_line("Device: refused to open a URL of " + std::to_string(url.size()) +
                 " characters (at most " + std::to_string(kMaxUrlLength) + "): \"" +
                 url.substr(0, 80) + "...\"");
        return false;
    }
    if (!allowed_scheme(url_scheme(url)) || !printable) {
        log_line("Device: refused to open URL \"" + url + "\": only http, https and " +
                 std::string(kStoreScheme) + " links are opened");
        return false;
    }
    if (!launch_urls_) {
        opened_urls_.push_back(url);
        log_line("Device: open URL " + url);
        return true;
    }
    reap_children();
    log_line("Device: opening URL " + url);
    // The list must end in a null pointer. The cast only satisfies the C signature; the URL stays
    // one argument whatever it contains.
    std::vector<char*> argv{opener_.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // The error number is the return value, not errno. Zero means that the opener started, not
    // that a page was shown.
    int rc = posix_spawnp(&pid, opener_.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        log_line("Device: cannot open URL " + url + ": cannot start " + opener_ + ": " +
                 std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    opened_urls_.push_back(url);
    return true;
}

void Device::reap_children() {
    // Zero means still running, so the entry stays. A pid (just reaped) or -1 (no such child to
    // wait for) drops it.
    std::erase_if(children_, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

Rect Device::safe_area() const {
    // Insets wider than the screen give a size of zero, never a negative one.
    float w = std::max(0.0f, screen_size_.x - insets_.left - insets_.right);
    float h = std::max(0.0f, screen_size_.y - insets_.top - insets_.bottom);
    return {insets_.left, insets_.bottom, w, h};
}

void Device::set_safe_area(const Rect& a) {
    // The inverse of safe_area(), in the order left, top, right, bottom. On a 1280x720 screen, y =
    // 20 with height 660 gives top = 720 - 680 = 40 and bottom = 20.
    insets_ = {a.x, screen_size_.y - (a.y + a.height), screen_size_.x - (a.x + a.width), a.y};
}

}  // namespace ls
