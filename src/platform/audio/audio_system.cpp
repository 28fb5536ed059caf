// Index of this file:
// [SECTION] The sound device (one per process, shared by every world)
// [SECTION] Clips converted to the device format
// [SECTION] MIDI music (one stream per device)
// [SECTION] AudioSystem
#include "platform/audio/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/render/camera.h"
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
    int midi = -1;           // -1 not tried yet, 0 none (synthesised melodies), 1 ready
    std::map<std::string, Mix_Music*> tunes;
    const void* stream_owner = nullptr;  // the source whose MIDI is on the music stream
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
    Mix_HaltMusic();
    for (auto& [_, m] : d.tunes) Mix_FreeMusic(m);
    d.tunes.clear();
    d.stream_owner = nullptr;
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

// [SECTION] MIDI music --------------------------------------------------------------------------

/// The General MIDI sound font the tunes are played with (Debian's timgm6mb-soundfont).
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

/// Whether MIDI tunes can play; checked once per device, with one log line when a real device
/// cannot (the dummy driver of headless runs never loads them).
bool midi_ready() {
    Device& d = device();
    if (d.midi >= 0) return d.midi == 1;
    std::error_code ec;
    d.midi = 0;
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && std::strcmp(driver, "dummy") == 0) {
        // Headless runs throw the sound away: spare them a sound font load per tune and the
        // player's rendering; the melodies stand in, silently.
    } else if (!std::filesystem::is_regular_file(kSoundFont, ec)) {
        log_line(std::string("audio: no General MIDI sound font at ") + kSoundFont +
                 "; music plays synthesised");
    } else if ((Mix_Init(MIX_INIT_MID) & MIX_INIT_MID) == 0 || !Mix_SetSoundFonts(kSoundFont)) {
        log_line(std::string("audio: no MIDI player (") + Mix_GetError() +
                 "); music plays synthesised");
    } else {
        d.midi = 1;
    }
    return d.midi == 1;
}

/// The loaded tune of a MIDI file (kept for the device's life), or null when it cannot load.
Mix_Music* tune(const std::string& path) {
    Device& d = device();
    auto it = d.tunes.find(path);
    if (it != d.tunes.end()) return it->second;
    Mix_Music* m = Mix_LoadMUS(path.c_str());
    if (!m) log_line("audio: cannot play " + path + " (" + Mix_GetError() + "); synthesised");
    return d.tunes[path] = m;
}

/// The source whose tune is on the music stream.
const void*& stream_owner() {
    return device().stream_owner;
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
        bool panned = false;
        bool on_stream = false;  // playing through the MIDI music stream, not a channel
        int level = -1;          // last level and balance sent (-1: none yet); the device is
        int balance = -1;        // only told of changes, as each call locks the mixer
    };
    std::vector<Entry> entries;
    std::map<const AudioClip*, Converted> converted;
    bool has_device = false;

    ~Impl() {
        for (auto& e : entries) silence(e);
        for (auto& [_, c] : converted) free_converted(c);
        if (has_device) release_device();
    }

    Mix_Chunk* chunk_for(const std::shared_ptr<AudioClip>& clip) {
        clip->pcm();  // layered clips are synthesised on first use
        auto it = converted.find(clip.get());
        if (it != converted.end() && it->second.revision == clip->revision) return it->second.chunk;
        Converted& c = converted[clip.get()];
        free_converted(c);
        c.clip = clip;
        return convert(c, *clip) ? c.chunk : nullptr;
    }

    void leave_stream(Entry& e) {
        if (e.on_stream && stream_owner() == e.key) {
            Mix_HaltMusic();
            stream_owner() = nullptr;
        }
        e.on_stream = false;
    }

    void silence(Entry& e) {
        leave_stream(e);
        if (e.panned && e.channel >= 0) Mix_SetPanning(e.channel, 255, 255);  // the next user is 2D
        give_back_channel(e.channel);
        e.channel = -1;
        e.device_paused = false;
        e.panned = false;
    }

    void hold(Entry& e) {
        if (e.device_paused) return;
        if (e.on_stream) Mix_PauseMusic();
        if (e.channel >= 0) Mix_Pause(e.channel);
        e.device_paused = e.on_stream || e.channel >= 0;
    }

    /// Starts the clip again: a MIDI tune takes the music stream (the last one started holds
    /// it; any other keeps sounding as its synthesised melody), anything else a channel.
    bool start(Entry& e, AudioSource& s) {
        leave_stream(e);
        if (!AudioSystem::device_output()) {
            if (e.channel < 0) e.channel = take_channel();
            return e.channel >= 0;
        }
        const std::string& midi = s.clip->midi_path;
        Mix_Music* m = !midi.empty() && midi_ready() ? tune(midi) : nullptr;
        if (m) {
            for (auto& other : entries)
                if (&other != &e && other.on_stream) fall_back(other);
            give_back_channel(e.channel);
            e.channel = -1;
            if (Mix_PlayMusic(m, s.loop ? -1 : 1) != 0) return false;
            stream_owner() = e.key;
            e.on_stream = true;
            return true;
        }
        Mix_Chunk* chunk = chunk_for(s.clip);
        if (!chunk) return false;
        if (e.channel < 0) e.channel = take_channel();
        if (e.channel < 0) return false;
        Mix_PlayChannel(e.channel, chunk, s.loop ? -1 : 0);
        return true;
    }

    /// A tune that lost the music stream goes on as its synthesised melody.
    void fall_back(Entry& e) {
        e.on_stream = false;
        e.level = e.balance = -1;
        if (!AudioSystem::device_output()) return;
        AudioSource* s = e.source.get();
        Mix_Chunk* chunk = s && s->clip ? chunk_for(s->clip) : nullptr;
        if (!chunk || (e.channel < 0 && (e.channel = take_channel()) < 0)) return;
        Mix_PlayChannel(e.channel, chunk, s->loop ? -1 : 0);
        if (e.device_paused) Mix_Pause(e.channel);
    }

    void resume(Entry& e) {
        if (!e.device_paused) return;
        if (e.on_stream) Mix_ResumeMusic();
        if (e.channel >= 0) Mix_Resume(e.channel);
        e.device_paused = false;
    }

    void set_level(Entry& e, const AudioSource& s) {
        float v = std::clamp(s.effective_volume() * s.distance_gain(), 0.0f, 1.0f);
        int level = static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
        if (level != e.level) {
            if (e.on_stream)
                Mix_VolumeMusic(level);
            else
                Mix_Volume(e.channel, level);
            e.level = level;
        }
        if (e.on_stream || (!s.spatial && !e.panned)) return;
        // Balance rather than constant power: a sound straight ahead keeps its full level.
        float p = s.spatial ? s.pan() : 0.0f;
        auto side = [](float x) {
            return static_cast<Uint8>(std::lround(255 * std::min(1.0f, x)));
        };
        Uint8 left = side(1 - 0.85f * p), right = side(1 + 0.85f * p);
        int balance = left << 8 | right;
        if (balance != e.balance) Mix_SetPanning(e.channel, left, right);
        e.balance = balance;
        e.panned = s.spatial;
    }

    void sync(Entry& e, AudioSource& s) {
        bool sounding = s.is_audible() && s.clip && s.clip->frame_count() > 0;
        if (!sounding) {
            hold(e);
            return;
        }
        if (!has_device) has_device = acquire_device();
        if (!has_device) return;
        bool restart = (e.channel < 0 && !e.on_stream) || e.play_count != s.play_count() ||
                       e.clip != s.clip.get() || e.clip_revision != s.clip->revision;
        if (restart) {
            e.level = e.balance = -1;
            if (!start(e, s)) return;
            e.play_count = s.play_count();
            e.clip = s.clip.get();
            e.clip_revision = s.clip->revision;
            e.device_paused = false;
        } else {
            resume(e);
        }
        set_level(e, s);
    }
};

namespace {
std::atomic<bool> g_device_output{true};
}

void AudioSystem::set_device_output(bool on) {
    g_device_output = on;
}

bool AudioSystem::device_output() {
    return g_device_output;
}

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
    for (auto& e : impl_->entries) {
        if (e.key != &source || !e.source) continue;
        if (e.on_stream) return Mix_VolumeMusic(-1);
        if (e.channel >= 0) return Mix_Volume(e.channel, -1);
    }
    return -1;
}

bool AudioSystem::on_music_stream(const AudioSource& source) const {
    for (auto& e : impl_->entries)
        if (e.key == &source && e.source) return e.on_stream && !e.device_paused;
    return false;
}

void AudioSystem::late_frame() {
    if (const Camera* ears = Camera::main())
        listener_.set_pose(ears->transform().position(), ears->transform().right());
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
