/*
 * Keeps the play state and position of a sound source and works out how loud, and on which side,
 * it is heard. Nothing here touches the sound device: starting or resuming registers the source
 * with the AudioSystem, which each frame calls advance(), reads the resulting state and levels,
 * and drops the source once it has stopped.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "platform/audio/audio_system.h"
#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void AudioSource::play() {
    state_ = State::Playing;
    position_ = 0;
    // Counts even when already playing: the state alone would not show a restart, and the audio
    // system compares this count to notice one.
    ++play_count_;
    track();
}

void AudioSource::pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void AudioSource::unpause() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    track();
}

void AudioSource::stop() {
    state_ = State::Stopped;
    position_ = 0;
}

void AudioSource::set_clip(std::shared_ptr<AudioClip> c) {
    // Setting the same clip again must not interrupt it.
    if (c == clip) return;
    stop();
    clip = std::move(c);
}

// The clip is not checked, so a playing source without one still counts as audible and its
// position advances.
bool AudioSource::is_audible() const {
    if (state_ != State::Playing) return false;
    return ignore_listener_pause || !AudioSystem::of(world()).listener().paused();
}

float AudioSource::effective_volume() const {
    float v = std::clamp(volume, 0.0f, 1.0f);
    if (!ignore_listener_volume) v *= AudioSystem::of(world()).listener().volume();
    return v * output.gain();
}

float AudioSource::distance_gain() const {
    const AudioListener& ears = AudioSystem::of(world()).listener();
    if (!spatial || !ears.placed()) return 1;
    // The floor on `near` avoids dividing by zero, and `far` is kept at or above it because
    // std::clamp needs ordered bounds. With 10 and 400, a distance of 40 gives 0.25, and beyond
    // 400 it stays 0.025.
    float near = std::max(min_distance, 1e-3f), far = std::max(max_distance, near);
    float d = glm::length(transform().position() - ears.position());
    return near / std::clamp(d, near, far);
}

// Projects the unit direction to the source onto the listener's right: 5 units straight to the
// right gives 1, half a unit gives 0.5, and straight ahead gives 0.
float AudioSource::pan() const {
    const AudioListener& ears = AudioSystem::of(world()).listener();
    if (!spatial || !ears.placed()) return 0;
    glm::vec3 to = transform().position() - ears.position();
    float d = glm::length(to);
    // Within arm's reach the side blurs into the middle.
    return d > 1e-4f ? glm::dot(to / d, ears.right()) * std::min(1.0f, d) : 0;
}

void AudioSource::set_clip_named(const std::string& name) {
    auto c = world().assets().find_as<AudioClip>(name);
    if (!c) {
        log_line("AudioSource.SetClip: no clip named \"" + name + "\"");
        return;
    }
    set_clip(std::move(c));
}

void AudioSource::advance(float dt) {
    if (!is_audible()) return;
    position_ += dt;
    float len = clip ? clip->length() : 0;
    if (!clip || position_ < len) return;  // no clip: silence until stopped
    // The remainder keeps the overshoot, so loops do not drift: a 2 s clip at 2.25 s goes on from
    // 0.25 s. A clip of zero length stops even when looping, as fmod by zero is NaN.
    if (loop && len > 0)
        position_ = std::fmod(position_, len);
    else
        stop();
}

void AudioSource::track() {
    AudioSystem::of(world()).track(*this);
}

void AudioSource::on_enable() {
    if (play_on_awake) play();
}

// Stopping rewinds, so enabling the source again never resumes midway.
void AudioSource::on_disable() {
    stop();
}

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::play_on_awake)
        .field("ignoreListenerVolume", &AudioSource::ignore_listener_volume)
        .field("ignoreListenerPause", &AudioSource::ignore_listener_pause)
        .field("output", &AudioSource::output)
        .field("spatial", &AudioSource::spatial)
        .field("minDistance", &AudioSource::min_distance)
        .field("maxDistance", &AudioSource::max_distance)
        .handler("Play", &AudioSource::play)
        .handler("Pause", &AudioSource::pause)
        .handler("UnPause", &AudioSource::unpause)
        .handler("Stop", &AudioSource::stop)
        .handler("SetClip", &AudioSource::set_clip_named);
}

}  // namespace ls
