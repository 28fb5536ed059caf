// AudioSource: plays one clip at a time, with its own volume and loop, through the listener and
// an optional mixer group.
//
//   { "type": "AudioSource", "fields": { "clip": "MenuMusic", "loop": true, "volume": 0.8,
//     "playOnAwake": false, "ignoreListenerVolume": true, "ignoreListenerPause": true,
//     "output": "MainMixer/Music" } }
//   { "type": "AudioSource", "fields": { "clip": "Blast", "spatial": true, "minDistance": 30 } }
//
// The playback position advances on the real frame time (audio goes on while the game is frozen),
// so headless runs are deterministic; the sound device only mirrors what the sources do.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/component.h"

namespace ls {

template <class T>
struct TypeBuilder;

class AudioSource : public Component {
  public:
    /// What it plays; set_clip() changes it safely while playing.
    std::shared_ptr<AudioClip> clip;
    /// Own level. [Limit: 0-1]
    float volume = 1;
    /// Starts again from the beginning at the end of the clip.
    bool loop = false;
    /// Plays from the start each time the source becomes enabled (its object activated).
    bool play_on_awake = false;
    /// Not silenced by the listener's volume.
    bool ignore_listener_volume = false;
    /// Keeps playing while the listener is paused.
    bool ignore_listener_pause = false;
    /// Mixer group the sound goes through; empty: straight to the output.
    MixerOutput output;
    /// Heard from where it is: panned and quieter with distance from the listener. Off for
    /// music and interface sounds.
    bool spatial = false;
    /// Full level up to this distance from the listener. [world units, Limit: > 0]
    float min_distance = 10;
    /// The level stops falling beyond this distance. [world units, Limit: >= minDistance]
    float max_distance = 400;

    /// Plays the clip from the start (restarting it if it is playing). A source without a clip
    /// "plays" silence until stopped.
    void play();
    /// Pauses at the current position (only while playing).
    void pause();
    /// Resumes a paused source where it was.
    void unpause();
    /// Stops and rewinds.
    void stop();
    /// Playing (not paused, not stopped, not finished). Stays true while the listener is paused.
    bool is_playing() const { return state_ == State::Playing; }
    /// Paused by pause() (not by the listener).
    bool is_paused() const { return state_ == State::Paused; }
    /// Playback position. [s, Limit: 0-clip length]
    float time() const { return position_; }
    /// Changes the clip; a playing source stops (as a clip change does).
    void set_clip(std::shared_ptr<AudioClip> c);
    /// set_clip() by asset name, for data (each environment sets the shot that rings in its
    /// space); an unknown name logs a line and changes nothing.
    void set_clip_named(const std::string& name);

    /// Whether sound comes out now: playing and not held by the listener's pause.
    bool is_audible() const;
    /// The level sent to the output: own volume x listener volume (unless ignored) x the mixer
    /// group's gain. [Limit: 0-1 for a mixer at or below 0 dB]
    float effective_volume() const;
    /// The distance's share of the level: minDistance / distance, held at 1 nearer than
    /// minDistance and at its value at maxDistance farther out; 1 for a 2D source or an unplaced
    /// listener. [Limit: 0-1]
    float distance_gain() const;
    /// Where the listener hears it, -1 (left) to 1 (right); 0 for a 2D source.
    float pan() const;

    /// Advances the position by `dt` seconds (the audio system calls it once a frame).
    void advance(float dt);
    /// Bumped by every play(), so the output knows to start the sound again.
    uint64_t play_count() const { return play_count_; }

    /// Plays when `play_on_awake`; disabling (or deactivating the object) stops it.
    void on_enable() override;
    void on_disable() override;

    static void reflect(TypeBuilder<AudioSource>& t);

  private:
    enum class State { Stopped, Playing, Paused };
    void track();
    State state_ = State::Stopped;
    float position_ = 0;
    uint64_t play_count_ = 0;
};

}  // namespace ls
