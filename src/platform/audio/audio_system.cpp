// Index of this file:
// [SECTION] The sound device (one per process, shared by every world)
// [SECTION] Clips converted to the device format
// [SECTION] AudioSystem
#include "platform/audio/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/world.h"

namespace ls {

// [SECTION] The sound device ------------------------------------------------------------------

namespace {

struct Device {
    int users = 0;
    bool open = false;
    bool failed = false;  // sticky: a machine without sound stays silent for the whole run
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    std::vector<bool> busy;  // mixing channels handed out
};

Device& device() {
    static Device d;
    return d;
}

bool acquire_device() {
    Device& d = device();
    if (d.failed) return false;
    if (!d.open) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            d.failed = true;
            log_line(std::string("audio: no sound device (") + SDL_GetError() +
                     "); running silent");
            return false;
        }
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            d.failed = true;
            log_line(std::string("audio: no sound device (") + Mix_GetError() +
                     "); running silent");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_QuerySpec(&d.frequency, &d.format, &d.channels);
        d.busy.assign(static_cast<size_t>(Mix_AllocateChannels(-1)), false);
        d.open = true;
    }
    ++d.users;
    return true;
}

void release_device() {
    Device& d = device();
    if (!d.open || --d.users > 0) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    d.open = false;
    d.busy.clear();
}

int take_channel() {
    Device& d = device();
    for (size_t i = 0; i < d.busy.size(); ++i)
        if (!d.busy[i]) {
            d.busy[i] = true;
            return static_cast<int>(i);
        }
    int n = static_cast<int>(d.busy.size());
    d.busy.resize(static_cast<size_t>(Mix_AllocateChannels(n + 16)), false);
    if (static_cast<int>(d.busy.size()) <= n) return -1;
    d.busy[static_cast<size_t>(n)] = true;
    return n;
}

void give_back_channel(int ch) {
    Device& d = device();
    if (ch < 0 || static_cast<size_t>(ch) >= d.busy.size()) return;
    Mix_HaltChannel(ch);
    d.busy[static_cast<size_t>(ch)] = false;
}

// [SECTION] Clips converted to the device format ------------------------------------------------

struct Converted {
    std::shared_ptr<AudioClip> clip;  // keeps the key alive
    uint64_t revision = 0;
    std::vector<Uint8> data;
    Mix_Chunk* chunk = nullptr;
};

void free_converted(Converted& c) {
    if (c.chunk) Mix_FreeChunk(c.chunk);  // QuickLoad chunks do not own `data`
    c.chunk = nullptr;
}

bool convert(Converted& out, const AudioClip& clip) {
    Device& d = device();
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip.sample_rate, d.format,
                          static_cast<Uint8>(d.channels), d.frequency) < 0)
        return false;
    size_t bytes = clip.samples.size() * sizeof(float);
    out.data.assign(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)), 0);
    std::memcpy(out.data.data(), clip.samples.data(), bytes);
    cvt.len = static_cast<int>(bytes);
    cvt.buf = out.data.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return false;
    out.data.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    out.chunk = Mix_QuickLoad_RAW(out.data.data(), static_cast<Uint32>(out.data.size()));
    out.revision = clip.revision;
    return out.chunk != nullptr;
}

}  // namespace

// [SECTION] AudioSystem -----------------------------------------------------------------------

struct AudioSystem::Impl {
    struct Entry {
        Ref<AudioSource> source;
        const AudioSource* key = nullptr;
        int channel = -1;
        uint64_t play_count = 0;
        const AudioClip* clip = nullptr;
        uint64_t clip_revision = 0;
        bool device_paused = false;
    };
    std::vector<Entry> entries;
    std::map<const AudioClip*, Converted> converted;
    bool has_device = false;

    ~Impl() {
        for (auto& e : entries) give_back_channel(e.channel);
        for (auto& [_, c] : converted) free_converted(c);
        if (has_device) release_device();
    }

    Mix_Chunk* chunk_for(const std::shared_ptr<AudioClip>& clip) {
        auto it = converted.find(clip.get());
        if (it != converted.end() && it->second.revision == clip->revision) return it->second.chunk;
        Converted& c = converted[clip.get()];
        free_converted(c);
        c.clip = clip;
        return convert(c, *clip) ? c.chunk : nullptr;
    }

    void silence(Entry& e) {
        give_back_channel(e.channel);
        e.channel = -1;
        e.device_paused = false;
    }

    void sync(Entry& e, AudioSource& s) {
        bool sounding = s.is_audible() && s.clip && !s.clip->samples.empty();
        if (!sounding) {
            if (e.channel >= 0 && !e.device_paused) {
                Mix_Pause(e.channel);
                e.device_paused = true;
            }
            return;
        }
        if (!has_device) has_device = acquire_device();
        if (!has_device) return;
        bool restart = e.channel < 0 || e.play_count != s.play_count() || e.clip != s.clip.get() ||
                       e.clip_revision != s.clip->revision;
        if (restart) {
            Mix_Chunk* chunk = chunk_for(s.clip);
            if (!chunk) return;
            if (e.channel < 0) e.channel = take_channel();
            if (e.channel < 0) return;
            Mix_PlayChannel(e.channel, chunk, s.loop ? -1 : 0);
            e.play_count = s.play_count();
            e.clip = s.clip.get();
            e.clip_revision = s.clip->revision;
            e.device_paused = false;
        } else if (e.device_paused) {
            Mix_Resume(e.channel);
            e.device_paused = false;
        }
        float v = std::clamp(s.effective_volume(), 0.0f, 1.0f);
        Mix_Volume(e.channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    }
};

AudioSystem::AudioSystem(World& world) : world_(world), impl_(std::make_unique<Impl>()) {}

AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::of(World& world) {
    if (AudioSystem* s = world.system<AudioSystem>()) return *s;
    return world.add_system(std::make_unique<AudioSystem>(world));
}

void AudioSystem::track(AudioSource& source) {
    for (auto& e : impl_->entries)
        if (e.key == &source && e.source) return;
    Impl::Entry e;
    e.source = &source;
    e.key = &source;
    impl_->entries.push_back(e);
}

size_t AudioSystem::tracked_count() const {
    size_t n = 0;
    for (auto& e : impl_->entries) n += e.source ? 1 : 0;
    return n;
}

bool AudioSystem::device_open() const {
    return impl_->has_device;
}

int AudioSystem::output_level(const AudioSource& source) const {
    for (auto& e : impl_->entries)
        if (e.key == &source && e.source && e.channel >= 0) return Mix_Volume(e.channel, -1);
    return -1;
}

void AudioSystem::late_frame() {
    float dt = world_.time().unscaled_delta();
    auto& entries = impl_->entries;
    for (size_t i = 0; i < entries.size();) {
        Impl::Entry& e = entries[i];
        AudioSource* s = e.source.get();
        if (s) s->advance(dt);
        if (!s || (!s->is_playing() && !s->is_paused())) {
            impl_->silence(e);
            entries.erase(entries.begin() + static_cast<long>(i));
            continue;
        }
        impl_->sync(e, *s);
        ++i;
    }
}

AudioListener& audio_listener() {
    return AudioSystem::of(world()).listener();
}

}  // namespace ls
