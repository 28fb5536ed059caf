/*
 * Turns a clip description into mono float samples, validating first and synthesising later.
 * check() throws on a bad field, clamps a few others and works out the frame count; build() then
 * fills the samples from the layered recipes, melody notes, a tone, shaped noise or a preset.
 * Loading runs only the check, and the first pcm() call builds, while synthesise() does both at
 * once. build() relies on the frame count and the validated values check() leaves behind, so
 * check() has to run first.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "platform/audio/clip_recipes.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

template <>
const EnumTable<ClipKind>& enum_table<ClipKind>() {
    // Built once, on the first call, and shared by reference afterwards. The strings are the
    // spellings used in data, so renaming one breaks clips that use it.
    static const EnumTable<ClipKind> t{{{"Silence", ClipKind::Silence},
                                        {"Tone", ClipKind::Tone},
                                        {"Noise", ClipKind::Noise},
                                        {"Melody", ClipKind::Melody},
                                        {"Gunshot", ClipKind::Gunshot},
                                        {"Explosion", ClipKind::Explosion},
                                        {"Click", ClipKind::Click},
                                        {"Typing", ClipKind::Typing},
                                        {"Rifle", ClipKind::Rifle},
                                        {"Bolt", ClipKind::Bolt},
                                        {"Impact", ClipKind::Impact},
                                        {"Blast", ClipKind::Blast},
                                        {"Burst", ClipKind::Burst},
                                        {"Rotor", ClipKind::Rotor},
                                        {"Footstep", ClipKind::Footstep},
                                        {"Tap", ClipKind::Tap},
                                        {"Ambience", ClipKind::Ambience}}};
    return t;
}

template <>
const EnumTable<Surface>& enum_table<Surface>() {
    static const EnumTable<Surface> t{{{"Sand", Surface::Sand},
                                       {"Plaster", Surface::Plaster},
                                       {"Metal", Surface::Metal},
                                       {"Wood", Surface::Wood},
                                       {"Water", Surface::Water},
                                       {"Body", Surface::Body}}};
    return t;
}

template <>
const EnumTable<AmbientBed>& enum_table<AmbientBed>() {
    static const EnumTable<AmbientBed> t{
        {{"Traffic", AmbientBed::Traffic}, {"Wind", AmbientBed::Wind}, {"Surf", AmbientBed::Surf}}};
    return t;
}

void ClipEcho::reflect(FieldBuilder<ClipEcho>& t) {
    t.field("delay", &ClipEcho::delay).field("level", &ClipEcho::level);
}

// Registers the nested `tail` object, including its list of echoes, whose elements are described
// by ClipEcho::reflect(). The ranges are enforced separately, in check_tail().
void ClipTail::reflect(FieldBuilder<ClipTail>& t) {
    t.field("decay", &ClipTail::decay)
        .field("level", &ClipTail::level)
        .field("damping", &ClipTail::damping)
        .field("echoes", &ClipTail::echoes);
}

template <>
const EnumTable<Waveform>& enum_table<Waveform>() {
    static const EnumTable<Waveform> t{{{"Sine", Waveform::Sine},
                                        {"Square", Waveform::Square},
                                        {"Triangle", Waveform::Triangle},
                                        {"Saw", Waveform::Saw}}};
    return t;
}

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

/// Deterministic white noise in [-1, 1].
struct Noise {
    uint32_t state;
    // The multiplication spreads neighbouring seeds far apart. The added 1 gives seed 0 a state of
    // 1, because the shifts and xors in next() would keep a state of 0 at 0 forever.
    explicit Noise(int seed) : state(static_cast<uint32_t>(seed) * 2654435761u + 1u) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state & 0xffffff) / static_cast<float>(0x7fffff) - 1.0f;
    }
};

float oscillator(Waveform w, float phase) {  // phase in cycles
    // Keeps only the fraction of the cycle, so 2.25 becomes 0.25; floor also folds negative phases
    // into the same range.
    float p = phase - std::floor(phase);
    switch (w) {
        case Waveform::Sine:
            return std::sin(kTwoPi * p);
        case Waveform::Square:
            return p < 0.5f ? 1.0f : -1.0f;
        // Rises from -1 at p = 0 to 1 at p = 0.5, then falls back: p = 0.25 and p = 0.75 both give
        // 0.
        case Waveform::Triangle:
            return p < 0.5f ? 4 * p - 1 : 3 - 4 * p;
        case Waveform::Saw:
            return 2 * p - 1;
    }
    return 0;
}

float default_duration(ClipKind k) {
    switch (k) {
        case ClipKind::Silence:
            return 1.0f;
        case ClipKind::Tone:
            return 0.5f;
        case ClipKind::Noise:
            return 0.3f;
        // A melody's length comes from its notes, so check() does not ask for a default here.
        case ClipKind::Melody:
            return 0;
        case ClipKind::Gunshot:
            return 0.35f;
        case ClipKind::Explosion:
            return 1.6f;
        case ClipKind::Click:
            return 0.04f;
        case ClipKind::Typing:
            return 0.05f;
        default:
            return layered_default_duration(k);
    }
}

[[noreturn]] void fail(const std::string& field, const std::string& message) {
    throw LoadError(field + ": " + message);
}

std::string fmt_number(float v) {
    std::string s = std::to_string(v);
    // std::to_string writes six decimals, so 0.005 arrives as "0.005000" and leaves as "0.005".
    // The decimal point stops the trimming, so 10 becomes "10." and then "10", not "1".
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

struct Note {
    float frequency = 0;  // 0: rest
    float beats = 1;
};

// Reads one entry from left to right: letter, optional accidental, a single octave digit, then
// optional beats. check() calls it to validate and measure, and build() calls it again to play, so
// both see the same result. `index` is used only to name the entry in errors.
Note parse_note(const std::string& text, size_t index) {
    std::string field = "notes[" + std::to_string(index) + "]";
    auto bad = [&] {
        fail(field, "bad note \"" + text +
                        "\" (expected a note such as \"C4 1\", \"F#3 0.5\" or \"Bb2\", or \"R 1\" "
                        "for a rest)");
    };
    Note n;
    size_t i = 0;
    if (text.empty()) bad();
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
    if (letter == 'R') {
        n.frequency = 0;
    } else {
        static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
        if (letter < 'A' || letter > 'G') bad();
        int semi = semis[letter - 'A'];
        if (i < text.size() && text[i] == '#')
            semi++, i++;
        else if (i < text.size() && text[i] == 'b')
            semi--, i++;
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) bad();
        int octave = text[i++] - '0';
        if (octave > 8) bad();
        // MIDI numbering, where C4 is 60 and A4 is 69: "A4" gives 12 * 5 + 9 = 69, hence 440 Hz.
        // Accidentals may cross the octave, so "Cb4" gives 59, the same pitch as "B3".
        int midi = 12 * (octave + 1) + semi;
        n.frequency = 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
    }
    while (i < text.size() && text[i] == ' ') i++;
    if (i < text.size()) {
        try {
            size_t used = 0;
            n.beats = std::stof(text.substr(i), &used);
            // stof stops at the first character it can't use, so "C4 1x" consumes one of two
            // characters and is rejected here.
            if (i + used != text.size()) bad();
        } catch (const std::logic_error&) {
            // stof throws invalid_argument or out_of_range, both logic errors, and either one is
            // reported as a bad note.
            bad();
        }
        // Written as a negated comparison so that NaN, which stof accepts as text, is rejected
        // too.
        if (!(n.beats > 0) || n.beats > 64)
            fail(field, "beats must be in (0, 64] in \"" + text + "\"");
    }
    return n;
}

/// Attack-decay-sustain-release level at `t` seconds into a sound of `len` seconds.
float envelope(const AudioClip& c, float t, float len) {
    // The > 0 tests skip an unused stage and avoid dividing by zero. With no attack, a decay of
    // 0.1 and a sustain of 0.5, the level at 0.05 s is 1 - 0.5 * 0.5 = 0.75.
    float level = 1;
    if (c.attack > 0 && t < c.attack)
        level = t / c.attack;
    else if (c.decay > 0 && t < c.attack + c.decay)
        level = 1 - (1 - c.sustain) * (t - c.attack) / c.decay;
    else
        level = c.sustain;
    float left = len - t;
    // The release scales whatever level was reached instead of replacing it, so a sound shorter
    // than its attack still fades out. With a release of 0.05, 0.025 s before the end halves the
    // level.
    if (c.release > 0 && left < c.release) level *= std::max(left, 0.0f) / c.release;
    return level;
}

// Writes `count` samples starting at `from`, gliding linearly from f0 to f1; the caller must have
// sized `samples` already. Each call starts its own phase and envelope, so every melody note is
// shaped separately.
void tone(AudioClip& c, size_t from, size_t count, float f0, float f1) {
    double phase = 0;
    float len = static_cast<float>(count) / c.sample_rate;
    for (size_t i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / c.sample_rate;
        float f = f0 + (f1 - f0) * (len > 0 ? t / len : 0);
        // Adding up the phase step by step keeps a sweep continuous. Multiplying the current
        // frequency by the elapsed time would also count the pitch change over past cycles and
        // overshoot the end pitch.
        phase += f / c.sample_rate;
        c.samples[from + i] = oscillator(c.wave, static_cast<float>(phase)) * envelope(c, t, len);
    }
}

// Renders the fixed recipes, each a mix of noise and a sine under exponential fades. The clip's
// ADSR fields play no part here, and a different duration only cuts the sound earlier or lets the
// fade run on. Filter and phase variables carry over from one sample to the next.
void preset(AudioClip& c, size_t count) {
    Noise noise(c.seed);
    float rate = static_cast<float>(c.sample_rate);
    float low = 0, prev_in = 0, high = 0;
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        float t = i / rate;
        float n = noise.next();
        float s = 0;
        switch (c.kind) {
            case ClipKind::Gunshot: {
                // A sharp crack over a short low thump.
                low += (n - low) * 0.35f;
                phase += 90.0 / rate;
                s = low * std::exp(-t / 0.05f) +
                    0.6f * std::sin(kTwoPi * static_cast<float>(phase)) * std::exp(-t / 0.08f);
                break;
            }
            case ClipKind::Explosion: {
                // A one-pole low-pass: moving only 6% towards each noise value leaves a dull
                // rumble, where the gunshot's 35% keeps more of the crack.
                low += (n - low) * 0.06f;
                // The pitch drops as the sound goes on, from 55 Hz at the start to 55 - 25 * 1.6 =
                // 15 Hz at the end of the default 1.6 s.
                phase += (55.0 - 25.0 * t) / rate;
                s = 1.6f * low * std::exp(-t / 0.45f) +
                    0.5f * std::sin(kTwoPi * static_cast<float>(phase)) * std::exp(-t / 0.6f);
                break;
            }
            case ClipKind::Click: {
                phase += 1800.0 / rate;
                s = std::sin(kTwoPi * static_cast<float>(phase)) * std::exp(-t / 0.008f);
                break;
            }
            case ClipKind::Typing: {
                high = 0.6f * (high + n - prev_in);  // high-passed tick
                prev_in = n;
                phase += 3200.0 / rate;
                s = (high + 0.3f * std::sin(kTwoPi * static_cast<float>(phase))) *
                    std::exp(-t / 0.01f);
                break;
            }
            default:
                break;
        }
        // The summed layers can pass 1, so they are limited here, before build() applies the
        // volume.
        c.samples[i] = std::clamp(s, -1.0f, 1.0f);
    }
}

void check_range(const char* field, float v, float lo, float hi, const char* unit) {
    // The negated lower test also catches NaN, which fails every comparison.
    if (!(v >= lo) || v > hi)
        fail(field, "must be in " + fmt_number(lo) + "-" + fmt_number(hi) + unit + ", got " +
                        std::to_string(v));
}

void check_tail(const ClipTail& tail) {
    check_range("tail.decay", tail.decay, 0, 8, " seconds");
    check_range("tail.level", tail.level, 0, 1, "");
    check_range("tail.damping", tail.damping, 0, 1, "");
    for (size_t i = 0; i < tail.echoes.size(); ++i) {
        std::string at = "tail.echoes[" + std::to_string(i) + "]";
        check_range((at + ".delay").c_str(), tail.echoes[i].delay, 0.005f, 2, " seconds");
        check_range((at + ".level").c_str(), tail.echoes[i].level, 0, 1, "");
    }
}

/// The MIDI file under the data folder; throws naming `midi` when it is not there.
std::string resolve_midi(const std::string& midi) {
    namespace fs = std::filesystem;
    // Five characters is the shortest possible name, one before the extension. The match is
    // case-sensitive.
    if (midi.size() < 5 || midi.substr(midi.size() - 4) != ".mid")
        fail("midi", "expected a .mid file under the data folder, got \"" + midi + "\"");
    World* w = World::current();
    fs::path path =
        w && !w->config().data_dir.empty() ? fs::path(w->config().data_dir) / midi : fs::path(midi);
    // Passing an error code keeps the lookup from throwing a filesystem exception, so a failed
    // lookup ends in the same LoadError as a missing file.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) fail("midi", "no file " + path.string());
    return path.string();
}

}  // namespace

// Throws at the first field out of range, but quietly clamps volume, sustain and the envelope
// times. The range tests apply to every kind, even where the field goes unused.
void AudioClip::check() {
    if (sample_rate < 8000 || sample_rate > 48000)
        fail("sampleRate", "must be in 8000-48000, got " + std::to_string(sample_rate));
    if (!(duration >= 0) || duration > 600)
        fail("duration", "must be in 0-600 seconds, got " + std::to_string(duration));
    if (frequency < 20 || frequency > 20000)
        fail("frequency", "must be in 20-20000 Hz, got " + std::to_string(frequency));
    if (frequency_end != 0 && (frequency_end < 20 || frequency_end > 20000))
        fail("frequencyEnd", "must be 0 or in 20-20000 Hz, got " + std::to_string(frequency_end));
    if (tempo < 20 || tempo > 400)
        fail("tempo", "must be in 20-400 beats per minute, got " + std::to_string(tempo));
    check_range("delay", delay, 0, 10, " seconds");
    if (events < 0 || events > 16) fail("events", "must be in 0-16, got " + std::to_string(events));
    check_tail(tail);
    volume = std::clamp(volume, 0.0f, 1.0f);
    sustain = std::clamp(sustain, 0.0f, 1.0f);
    attack = std::max(attack, 0.0f);
    decay = std::max(decay, 0.0f);
    release = std::max(release, 0.0f);

    // Cleared first so that checking again after `midi` was emptied leaves no old path behind.
    midi_path.clear();
    if (!midi.empty()) {
        if (kind != ClipKind::Melody) fail("midi", "only a Melody plays from a MIDI file");
        midi_path = resolve_midi(midi);
    }
    if (kind == ClipKind::Melody) {
        if (notes.empty()) fail("notes", "a melody needs at least one note");
        float beat = 60.0f / tempo;
        frames_ = 0;
        // Each note is rounded to whole frames by itself, exactly as build() does, so the count
        // matches the samples made later. At tempo 120 and 22050 Hz, one beat is 0.5 s, or 11025
        // frames.
        for (size_t i = 0; i < notes.size(); ++i)
            frames_ += static_cast<size_t>(
                std::lround(parse_note(notes[i], i).beats * beat * sample_rate));
    } else {
        float len = duration > 0 ? duration : default_duration(kind);
        // The delay lengthens a one-shot: 0.5 s plus a delay of 0.2 at 22050 Hz makes 15435
        // frames. Loops keep their plain duration, since added silence would sound on every pass.
        if (is_layered(kind) && !layered_loops(kind)) len += delay;
        frames_ = static_cast<size_t>(std::lround(len * sample_rate));
    }
    built_ = false;
}

void AudioClip::build() {
    samples.clear();
    if (is_layered(kind)) {
        synthesise_layered(*this, frames_, samples);
    } else if (kind == ClipKind::Melody) {
        float beat = 60.0f / tempo;
        for (size_t i = 0; i < notes.size(); ++i) {
            Note n = parse_note(notes[i], i);
            size_t from = samples.size();
            size_t count = static_cast<size_t>(std::lround(n.beats * beat * sample_rate));
            // The new frames start as zeros, so a rest needs no further work and tone() has room
            // to write.
            samples.resize(from + count, 0.0f);
            if (n.frequency > 0) tone(*this, from, count, n.frequency, n.frequency);
        }
    } else {
        float len = static_cast<float>(frames_) / sample_rate;
        samples.assign(frames_, 0.0f);
        if (kind == ClipKind::Tone) {
            tone(*this, 0, frames_, frequency, frequency_end > 0 ? frequency_end : frequency);
        } else if (kind == ClipKind::Noise) {
            Noise noise(seed);
            for (size_t i = 0; i < frames_; ++i)
                samples[i] =
                    noise.next() * envelope(*this, static_cast<float>(i) / sample_rate, len);
        } else if (kind != ClipKind::Silence) {
            preset(*this, frames_);
        }
    }
    // Layered clips are left alone because their recipes already normalise to `volume`; scaling
    // here would apply it twice.
    if (!is_layered(kind))
        for (float& s : samples) s *= volume;
    built_ = true;
}

// Only validates, so a bad description fails at load while the samples wait for pcm().
// frame_count() and length() are correct from here on.
void AudioClip::on_loaded() {
    check();
}

// A bad description throws from check() before the samples or the revision change.
void AudioClip::synthesise() {
    check();
    build();
    ++revision;
}

// Later field edits go unnoticed until check() clears the built flag, so call synthesise() after
// changing a clip. The reference is to the clip's own buffer, which the next build refills.
const std::vector<float>& AudioClip::pcm() {
    if (!built_) build();
    return samples;
}

// These keys are the names check() uses in its errors, so keep the two in step. The resolved MIDI
// path, samples and revision are left out because they are computed, not loaded.
void AudioClip::reflect(TypeBuilder<AudioClip>& t) {
    t.field("kind", &AudioClip::kind)
        .field("wave", &AudioClip::wave)
        .field("frequency", &AudioClip::frequency)
        .field("frequencyEnd", &AudioClip::frequency_end)
        .field("duration", &AudioClip::duration)
        .field("volume", &AudioClip::volume)
        .field("attack", &AudioClip::attack)
        .field("decay", &AudioClip::decay)
        .field("sustain", &AudioClip::sustain)
        .field("release", &AudioClip::release)
        .field("notes", &AudioClip::notes)
        .field("tempo", &AudioClip::tempo)
        .field("seed", &AudioClip::seed)
        .field("sampleRate", &AudioClip::sample_rate)
        .field("delay", &AudioClip::delay)
        .field("surface", &AudioClip::surface)
        .field("bed", &AudioClip::bed)
        .field("events", &AudioClip::events)
        .field("tail", &AudioClip::tail)
        .field("midi", &AudioClip::midi);
}

}  // namespace ls
