// AudioSystem: advances the playing sources once a frame and mirrors them on the sound device
// (SDL2_mixer), which it opens at the first audible sound. Without a device (or with
// SDL_AUDIODRIVER=dummy) everything runs the same; only the output is missing.
#pragma once

#include <memory>

#include "platform/audio/audio_listener.h"
#include "platform/engine_system.h"

namespace ls {

class World;
class AudioSource;

/// The world's audio: the listener, the playing sources and the device output.
class AudioSystem : public EngineSystem {
  public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    /// The world's audio system (added on first use when the world has none).
    static AudioSystem& of(World& world);

    /// The global listener (also reached through audio_listener()).
    AudioListener& listener() { return listener_; }
    /// Starts following a source that began to play (sources call it themselves).
    void track(AudioSource& source);
    /// Sources currently followed (playing or paused).
    size_t tracked_count() const;

    /// Whether the sound device is open (it opens at the first audible sound).
    bool device_open() const;
    /// The level the device channel of `source` is set to [0-128], or -1 when it has none.
    int output_level(const AudioSource& source) const;
    /// Whether `source` sounds through the MIDI music stream now (playing, not held).
    bool on_music_stream(const AudioSource& source) const;

    /// Process-wide switch of what reaches the device (on unless turned off). Off, the device
    /// still opens and every source keeps its state, levels and channel, but no clip is
    /// converted to the device format and nothing is handed to the mixer: for headless runs
    /// that nobody hears (the game's `--headless`), not for tests that listen to the mix.
    static void set_device_output(bool on);
    static bool device_output();

    /// Advances every followed source by the real frame time and updates the device.
    void late_frame() override;

  private:
    struct Impl;
    World& world_;
    AudioListener listener_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ls
