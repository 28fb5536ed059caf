// The global listener: one volume and one pause switch over every source that follows it.
#pragma once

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

  private:
    float volume_ = 1;
    bool paused_ = false;
};

/// The current world's listener.
AudioListener& audio_listener();

}  // namespace ls
