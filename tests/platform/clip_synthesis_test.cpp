// The layered clip kinds: what each makes, that spaces and loops behave, that bad descriptions
// name their field. LONGSHOT_WAV_DIR=folder also writes every shipped clip there as a WAV file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "platform/audio/audio_clip.h"
#include "support/harness.h"

namespace ls {
namespace {

// Loads one clip from the JSON text of its fields and returns it. The harness and the counter live
// on across calls and tests, so each call takes a new name (C0, C1 and so on) and the same
// description gives a separate asset. A bad description makes the load throw.
std::shared_ptr<AudioClip> make(const std::string& fields) {
    static test::Harness h;  // one world for the parser; each clip is its own asset
    static int n = 0;
    std::string name = "C" + std::to_string(n++);
    h.load(R"({ "assets": [ { "type": "AudioClip", "name": ")" + name + R"(", "fields": )" +
           fields + " } ], \"objects\": [] }");
    return h.world().assets().find_as<AudioClip>(name);
}

// Largest absolute sample in the half-open range from..to. The end is cut to the vector's size, so
// the default covers the whole signal, and an empty range gives 0.
float peak(const std::vector<float>& y, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0;
    for (size_t i = from; i < std::min(to, y.size()); ++i) p = std::max(p, std::fabs(y[i]));
    return p;
}

// Sum of squares over the same kind of half-open, clipped range, kept in double so that long clips
// lose little precision.
double energy(const std::vector<float>& y, size_t from, size_t to) {
    double e = 0;
    for (size_t i = from; i < std::min(to, y.size()); ++i) e += double(y[i]) * y[i];
    return e;
}

/// Share of the signal's energy in its sample-to-sample changes: high for bright sounds.
double brightness(const std::vector<float>& y, size_t from, size_t to) {
    // Starts one sample in, so that y[i - 1] stays inside the range. A constant signal gives 0 and
    // one that flips between +1 and -1 comes close to 4, since each change of 2 squares to 4. The
    // floor on the energy makes a silent range give 0 instead of dividing by zero.
    double d = 0;
    for (size_t i = from + 1; i < std::min(to, y.size()); ++i)
        d += double(y[i] - y[i - 1]) * (y[i] - y[i - 1]);
    return d / std::max(energy(y, from, to), 1e-12);
}

// Most cases leave the duration out, so the seconds column pins the default length of each kind.
TEST(LayeredClips, EachKindMakesBoundedSoundOfItsLengthCentredOnZero) {
    struct Case {
        const char* fields;
        float seconds;
    } cases[] = {
        {R"({ "kind": "Rifle", "sampleRate": 44100 })", 1.6f},
        {R"({ "kind": "Bolt", "delay": 0.5 })", 1.0f},
        {R"({ "kind": "Impact", "surface": "Sand" })", 0.45f},
        {R"({ "kind": "Impact", "surface": "Plaster" })", 0.45f},
        {R"({ "kind": "Impact", "surface": "Metal" })", 0.45f},
        {R"({ "kind": "Impact", "surface": "Wood" })", 0.45f},
        {R"({ "kind": "Impact", "surface": "Water" })", 0.45f},
        {R"({ "kind": "Impact", "surface": "Body" })", 0.45f},
        {R"({ "kind": "Blast", "duration": 3 })", 3.0f},
        {R"({ "kind": "Burst" })", 0.9f},
        {R"({ "kind": "Rotor", "frequency": 160 })", 2.0f},
        {R"({ "kind": "Footstep", "surface": "Wood" })", 0.2f},
        {R"({ "kind": "Tap", "frequency": 1800 })", 0.08f},
        {R"({ "kind": "Ambience", "bed": "Traffic", "duration": 6 })", 6.0f},
        {R"({ "kind": "Ambience", "bed": "Wind", "duration": 6 })", 6.0f},
        {R"({ "kind": "Ambience", "bed": "Surf", "duration": 6 })", 6.0f},
    };
    for (auto& c : cases) {
        auto clip = make(c.fields);
        // Has to be checked before pcm() is called, since that call makes the samples and keeps
        // them in this field.
        EXPECT_TRUE(clip->samples.empty()) << c.fields << ": synthesised before first use";
        const auto& y = clip->pcm();
        // The Rifle case, for example, is 1.6 x 44100 = 70560 samples.
        size_t expected = static_cast<size_t>(std::lround(c.seconds * clip->sample_rate));
        EXPECT_EQ(y.size(), expected) << c.fields;
        EXPECT_EQ(clip->frame_count(), y.size()) << c.fields;
        // Checks from both sides: the loudest sample must reach the clip's volume, not just stay
        // below it.
        EXPECT_NEAR(peak(y), clip->volume, 1e-4) << c.fields << ": normalised to its volume";
        double mean = 0;
        for (float s : y) mean += s;
        EXPECT_LT(std::fabs(mean / y.size()), 0.01) << c.fields << ": offset from zero";
        // The second clip is a new asset with another name, so equal samples show that neither the
        // name nor the order of synthesis has an influence.
        EXPECT_EQ(y, make(c.fields)->pcm()) << c.fields << ": same description, same samples";
    }
}

TEST(LayeredClips, ADelayedBoltIsSilentUntilItsDelay) {
    auto clip = make(R"({ "kind": "Bolt", "delay": 0.5 })");
    const auto& y = clip->pcm();
    // The index of the sample 0.5 s in, matching the delay in the description.
    size_t half = static_cast<size_t>(clip->sample_rate / 2);
    // Exactly zero, not merely quiet: nothing may leak in ahead of the delay. The sound then has
    // 1/20 s to rise above 0.1.
    EXPECT_EQ(peak(y, 0, half), 0.0f);
    EXPECT_GT(peak(y, half, half + clip->sample_rate / 20), 0.1f);
}

TEST(LayeredClips, TheShotStartsWithABroadbandCrack) {
    auto clip = make(R"({ "kind": "Rifle", "sampleRate": 44100 })");
    const auto& y = clip->pcm();
    // Samples per millisecond at 44100 Hz, rounded down. The windows compared are therefore
    // samples 0 to 88, about 2 ms, and 880 to 2640, about 20 to 60 ms.
    size_t ms = 44;
    EXPECT_GT(brightness(y, 0, 2 * ms), 4 * brightness(y, 20 * ms, 60 * ms))
        << "the first 2 ms are far brighter than the blast after them";
}

TEST(LayeredClips, TheSpaceShapesTheShotsTail) {
    // Builds the same shot with a different tail each time. The lambda returns the samples by
    // value, so the vectors do not depend on the clips they came from.
    auto shot = [](const char* tail) {
        return make(std::string(R"({ "kind": "Rifle", "sampleRate": 22050, "tail": )") + tail +
                    " }")
            ->pcm();
    };
    auto city = shot(R"({ "decay": 1.1, "level": 0.12, "damping": 0.45,
                          "echoes": [ { "delay": 0.11, "level": 0.45 } ] })");
    auto desert = shot(R"({ "decay": 0.35, "level": 0.05, "damping": 0.3 })");
    auto beach = shot(R"({ "decay": 1.3, "level": 0.1, "damping": 0.9 })");
    // The echo's arrival as an index: 0.11 x 22050 = 2425.5, cut to 2425.
    size_t at = [](float s) { return static_cast<size_t>(s * 22050); }(0.11f);
    // The late window starts 0.4 s in, at sample 8820, after the echo has arrived, so it compares
    // how the tails die away.
    size_t late = static_cast<size_t>(0.4f * 22050), end = city.size();
    // The window ends at half the echo's delay, about 55 ms in, where the tail settings must not
    // yet change the peak.
    EXPECT_EQ(peak(city, 0, at / 2), peak(desert, 0, at / 2)) << "the same dry shot";
    // 400 samples are about 18 ms, enough to catch the echo as it arrives. The desert has no echo
    // listed, so it serves as the baseline.
    EXPECT_GT(peak(city, at, at + 400), 3 * peak(desert, at, at + 400))
        << "the street's wall answers 0.11 s later";
    EXPECT_GT(energy(beach, late, end), 10 * energy(desert, late, end))
        << "the open desert dies fast";
    // The beach is damped at 0.9 against the city's 0.45, and more damping must leave less change
    // from sample to sample.
    EXPECT_LT(brightness(beach, late, end), brightness(city, late, end)) << "the beach is softer";
}

// Tests the seam twice: the jump from last sample to first against the clip's average step, and
// then the change in loudness across it.
TEST(LayeredClips, LoopsRunFromTheirLastSampleIntoTheirFirstWithoutAStep) {
    for (const char* fields :
         {R"({ "kind": "Rotor", "frequency": 165 })", R"({ "kind": "Ambience", "bed": "Traffic" })",
          R"({ "kind": "Ambience", "bed": "Wind" })", R"({ "kind": "Ambience", "bed": "Surf" })"}) {
        const auto& y = make(fields)->pcm();
        double steps = 0;
        for (size_t i = 1; i < y.size(); ++i) steps += std::fabs(y[i] - y[i - 1]);
        double typical = steps / (y.size() - 1);
        EXPECT_LT(std::fabs(y.front() - y.back()), 6 * typical) << fields;
        // The level changes no more across the seam than it does anywhere inside the clip.
        size_t w = static_cast<size_t>(make(fields)->sample_rate / 50), n = y.size();
        // How many times louder the louder window is, the same in either order: energies 2 and 8
        // give 4 both ways. The floor keeps a silent window from dividing by zero.
        auto change = [](double a, double b) {
            return std::max(a, b) / std::max(std::min(a, b), 1e-9);
        };
        double inside = 0;
        // Walks neighbouring windows of 1/50 s; the condition keeps the second of each pair inside
        // the clip. The largest change found is the limit for the seam, so a clip with strong
        // swings of its own is allowed a stronger one there.
        for (size_t i = 0; i + 2 * w <= n; i += w)
            inside = std::max(inside, change(energy(y, i, i + w), energy(y, i + w, i + 2 * w)));
        EXPECT_LE(change(energy(y, n - w, n), energy(y, 0, w)), inside) << fields;
    }
}

// The expected text includes the path down to the faulty value, such as tail.echoes[0].delay. For
// the unknown surface it is just the field's name, which leaves the rest of that message free.
TEST(LayeredClips, BadDescriptionsNameTheAssetAndField) {
    struct Case {
        const char* fields;
        const char* message;
    } cases[] = {
        {R"({ "kind": "Rifle", "tail": { "echoes": [ { "delay": 3 } ] } })",
         "tail.echoes[0].delay: must be in 0.005-2 seconds"},
        {R"({ "kind": "Rifle", "tail": { "decay": -1 } })", "tail.decay: must be in 0-8 seconds"},
        {R"({ "kind": "Rifle", "tail": { "loudness": 1 } })", "tail: unknown field \"loudness\""},
        {R"({ "kind": "Impact", "surface": "Glass" })", "surface"},
        {R"({ "kind": "Ambience", "events": 40 })", "events: must be in 0-16"},
        {R"({ "kind": "Bolt", "delay": 11 })", "delay: must be in 0-10 seconds"},
        {R"({ "kind": "Tone", "midi": "music/menu.mid" })",
         "midi: only a Melody plays from a MIDI file"},
        {R"({ "kind": "Melody", "notes": ["C4"], "midi": "music/none.mid" })",
         "midi: no file music/none.mid"},
    };
    for (auto& c : cases) {
        test::Harness h;
        try {
            h.load(
                std::string(R"({ "assets": [ { "type": "AudioClip", "name": "Bad", "fields": )") +
                c.fields + " } ], \"objects\": [] }");
            ADD_FAILURE() << "loaded: " << c.fields;
        } catch (const std::exception& e) {
            std::string what = e.what();
            // The asset and the field are looked for separately, so wording between them does not
            // matter.
            EXPECT_NE(what.find("asset Bad: "), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

// Writes a mono 16-bit PCM file from the samples field, so pcm() must have been called on the clip
// before. The two lambdas copy integers in the machine's own byte order, which is WAV's order on a
// little-endian host.
void write_wav(const std::string& path, const AudioClip& clip) {
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = static_cast<uint32_t>(clip.samples.size() * 2);
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36: 100
    // samples are 200 bytes of data and a size of 236. The format chunk is 16 bytes long, and the
    // two ones after it mean PCM and one channel.
    f.write("RIFF", 4), u32(36 + bytes), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(1);
    // The second value is bytes per second: one channel of two bytes per sample.
    u32(static_cast<uint32_t>(clip.sample_rate)), u32(static_cast<uint32_t>(clip.sample_rate * 2));
    u16(2), u16(16), f.write("data", 4), u32(bytes);
    // Full scale maps to 32767 and negative values wrap to their two's complement pattern, so -1.0
    // becomes -32767, stored as 32769. Nothing is clamped, so samples are expected within -1 to 1.
    for (float s : clip.samples) u16(static_cast<uint16_t>(std::lround(32767 * s)));
}

TEST(LayeredClips, EveryShippedClipSynthesisesWithinItsVolume) {
    test::Harness h(test::Harness::shipped_data());
    const char* out = std::getenv("LONGSHOT_WAV_DIR");
    auto clips = h.world().assets().all_of<AudioClip>();
    // Stops the test if no clip was found, as the loop would otherwise pass without checking
    // anything.
    ASSERT_FALSE(clips.empty());
    for (auto& [name, clip] : clips) {
        // Comes first in the loop because it fills the samples that write_wav reads.
        const auto& y = clip->pcm();
        EXPECT_EQ(y.size(), clip->frame_count()) << name;
        EXPECT_GT(peak(y), 0.01f) << name << " is silent";
        EXPECT_LE(peak(y), clip->volume + 1e-5f) << name << " clips";
        // An unset or empty variable writes nothing. The asset's name becomes the file name.
        if (out && *out) write_wav(std::string(out) + "/" + name + ".wav", *clip);
    }
}

}  // namespace
}  // namespace ls
