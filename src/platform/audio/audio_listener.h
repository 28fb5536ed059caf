// The global listener: one volume and one pause switch over every source that follows it, and
// the ears that spatial sources are heard from (the active camera, placed each frame).
#pragma once

#include <glm/glm.hpp>

#include <algorithm>

namespace ls {

/// The one listener of a world (a service, not a component).
class AudioListener {
  public:
    /// Master level of the sources that follow the listener. [Limit: 0-1]
    float volume() const { return volume_; }
    void set_volume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }
    /// While paused, sources that do not ignore the pause hold their position, silent.
    bool paused() const { return paused_; }
    void set_paused(bool p) { paused_ = p; }

    /// Places the ears: where they are and which way is their right. The audio system does it
    /// each frame from the main camera; with no pose yet, spatial sources sound as 2D ones.
    void set_pose(const glm::vec3& position, const glm::vec3& right) {
        position_ = position;
        right_ = glm::length(right) > 1e-6f ? glm::normalize(right) : glm::vec3(1, 0, 0);
        placed_ = true;
    }
    bool placed() const { return placed_; }
    const glm::vec3& position() const { return position_; }
    const glm::vec3& right() const { return right_; }

  private:
    float volume_ = 1;
    bool paused_ = false;
    bool placed_ = false;
    glm::vec3 position_{0};
    glm::vec3 right_{1, 0, 0};
};

/// The current world's listener.
AudioListener& audio_listener();

}  // namespace ls
