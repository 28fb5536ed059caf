#include "platform/device.h"

#include <filesystem>
#include <fstream>

namespace ls {

NetworkReachability Device::reachability() const {
    if (forced_) return *forced_;
    return host_reachability();
}

NetworkReachability Device::host_reachability() {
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

}  // namespace ls
