// Device and application services: network reachability, vibration, screen sleep time-out, URLs in
// the system browser, the application identifier, quit, target frame rate, screen and safe area.
// Headless, every effect is logged and recorded here so tests and scenarios can observe it.
#pragma once

#include <glm/glm.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/rect.h"

namespace ls {

/// How the network can be reached; "online" means carrier data or a local network.
enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

/// Safe-area insets from the screen's edges. [pixels, >= 0]
struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Insets&) const = default;
};

class Device {
  public:
    /// Screen sleep time-out values besides a number of seconds.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    Device() = default;
    /// Reaps browser launchers that have exited (never waits for one).
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // -- Network ----------------------------------------------------------------------------
    /// The forced value if one is set (`--offline`, a scenario's `network`), else the host's,
    /// read at most once a second of real time (callers ask every frame).
    NetworkReachability reachability() const;
    /// Carrier data or local network: every caller tests "online" this way.
    bool online() const { return reachability() != NetworkReachability::NotReachable; }
    /// Forces a reading (empty: the host's again).
    void force_reachability(std::optional<NetworkReachability> r) { forced_ = r; }

    // -- Effects ----------------------------------------------------------------------------
    /// Vibrates once (no motor here: logs "Device: vibrate" and counts).
    void vibrate();
    /// Times vibrate() was called.
    int vibrate_count() const { return vibrations_; }

    /// Screen sleep time-out [seconds, or kNeverSleep / kSystemSetting]; logged on change.
    void set_sleep_timeout(int seconds);
    int sleep_timeout() const { return sleep_timeout_; }

    /// The scheme of store pages, accepted by open_url besides http and https; no setting can
    /// add another.
    static constexpr const char* kStoreScheme = "market";
    /// Longest URL open_url hands to the browser. [characters]
    static constexpr size_t kMaxUrlLength = 4096;
    /// Whether open_url accepts links of `scheme` (lower case): http, https and kStoreScheme.
    static bool allowed_scheme(const std::string& scheme);

    /// Opens `url` in the system browser when its scheme is allowed (allowed_scheme), it has no
    /// spaces or control characters and is at most kMaxUrlLength long; any other URL is refused
    /// with a log line. The browser is started with an argument vector (`xdg-open URL`, no
    /// shell) only when launching is on; otherwise the URL is logged and recorded, not opened.
    /// Returns whether it was accepted and, when launching, whether the opener started.
    bool open_url(const std::string& url);
    /// Every URL accepted by open_url, oldest first.
    const std::vector<std::string>& opened_urls() const { return opened_urls_; }
    /// The scheme of store pages ("market").
    static std::string store_scheme() { return kStoreScheme; }
    /// Whether this build can open kStoreScheme links (a phone's store app); no desktop can,
    /// so it is off by default and store pages then open on the web.
    bool opens_store_links() const { return opens_store_links_; }
    void set_opens_store_links(bool on) { opens_store_links_ = on; }
    /// Whether open_url really starts the browser (the window client); off by default.
    void set_launch_urls(bool on) { launch_urls_ = on; }
    /// The program open_url starts ("xdg-open"); for tests of a launch that fails.
    void set_url_opener(std::string program) { opener_ = std::move(program); }
    /// The scheme of `url` in lower case ("https"), or "" when it has none.
    static std::string url_scheme(const std::string& url);

    // -- Application ------------------------------------------------------------------------
    /// The application's store identifier ("org.longshot.game", from settings).
    const std::string& application_id() const { return application_id_; }
    void set_application_id(std::string id) { application_id_ = std::move(id); }

    /// Asks the application to quit at the end of the frame.
    void quit() { quit_requested_ = true; }
    /// quit() was called or a stop signal arrived: every loop ends at the next frame.
    bool quit_requested() const { return quit_requested_ || stop_signal() != 0; }

    /// Catches SIGINT and SIGTERM for the whole process (call before any SDL start-up, which
    /// would otherwise turn them into a quit event that headless loops never read). A second
    /// signal while the first is being handled ends the process at once.
    static void catch_stop_signals();
    /// The stop signal received (SIGINT or SIGTERM), or 0.
    static int stop_signal();
    /// The exit status of a run ended by a stop signal: 128 + its number (130, 143).
    static int stop_status() { return 128 + stop_signal(); }

    /// Frames per second the client aims for; 0 or less: no cap. [Limit: <= 1000]
    int target_frame_rate() const { return target_frame_rate_; }
    void set_target_frame_rate(int fps) { target_frame_rate_ = fps; }

    // -- Screen -----------------------------------------------------------------------------
    /// Screen size in pixels.
    glm::vec2 screen_size() const { return screen_size_; }
    void set_screen_size(glm::vec2 s) { screen_size_ = s; }

    /// The part of the screen not covered by notches or rounded corners, in UI space (pixels,
    /// origin lower-left, y up); the whole screen unless insets are set.
    Rect safe_area() const;
    /// Sets the safe area by its insets from the screen's edges (kept when the screen resizes).
    void set_safe_area_insets(Insets insets) { insets_ = insets; }
    /// Sets the safe area as a rectangle of the current screen.
    void set_safe_area(const Rect& area);
    /// The insets as last set (zero: the whole screen is safe).
    Insets safe_area_insets() const { return insets_; }

    /// Reads the host's interfaces: any non-loopback interface that is up counts as a LAN.
    static NetworkReachability host_reachability();

  private:
    void reap_children();

    std::optional<NetworkReachability> forced_;
    mutable std::optional<NetworkReachability> host_cached_;
    mutable std::chrono::steady_clock::time_point host_read_at_;
    bool quit_requested_ = false;
    int target_frame_rate_ = 60;
    glm::vec2 screen_size_{1280, 720};
    Insets insets_;
    int vibrations_ = 0;
    int sleep_timeout_ = kSystemSetting;
    std::vector<std::string> opened_urls_;
    bool launch_urls_ = false;
    bool opens_store_links_ = false;
    std::string opener_ = "xdg-open";
    std::string application_id_;
    std::vector<int> children_;  // browser launchers not yet reaped
};

}  // namespace ls
