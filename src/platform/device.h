// Device and application services: network reachability, quit, target frame rate, screen.
// (Vibration, sleep time-out, URLs and the safe area are added beside these.)
#pragma once

#include <glm/glm.hpp>

#include <optional>
#include <string>

namespace ls {

/// How the network can be reached; "online" means carrier data or a local network.
enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

class Device {
  public:
    /// The forced value if one is set (`--offline`, a scenario's `network`), else the host's.
    NetworkReachability reachability() const;
    /// Carrier data or local network: every caller tests "online" this way.
    bool online() const { return reachability() != NetworkReachability::NotReachable; }
    void force_reachability(std::optional<NetworkReachability> r) { forced_ = r; }

    /// Asks the application to quit at the end of the frame.
    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    /// Frames per second the client aims for; 0 or less: no cap. [Limit: <= 1000]
    int target_frame_rate() const { return target_frame_rate_; }
    void set_target_frame_rate(int fps) { target_frame_rate_ = fps; }

    /// Screen size in pixels.
    glm::vec2 screen_size() const { return screen_size_; }
    void set_screen_size(glm::vec2 s) { screen_size_ = s; }

    /// Reads the host's interfaces: any non-loopback interface that is up counts as a LAN.
    static NetworkReachability host_reachability();

  private:
    std::optional<NetworkReachability> forced_;
    bool quit_requested_ = false;
    int target_frame_rate_ = 60;
    glm::vec2 screen_size_{1280, 720};
};

}  // namespace ls
