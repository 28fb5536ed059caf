// AudioClip: a sound synthesised at load from a small description in data, so the game ships no
// binary audio files.
//
//   { "type": "AudioClip", "name": "Beep",   "fields": { "kind": "Tone", "frequency": 880,
//                                                        "duration": 0.2, "wave": "Square" } }
//   { "type": "AudioClip", "name": "Shot",   "fields": { "kind": "Gunshot" } }
//   { "type": "AudioClip", "name": "Menu",   "fields": { "kind": "Melody", "tempo": 96,
//                                                        "notes": ["C4 1", "E4 1", "G4 2", "R 1"] }
//                                                        }
#pragma once

#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/enum_table.h"

namespace ls {

template <class T>
struct TypeBuilder;

/// What a clip is made of. The presets (Gunshot and after) are fixed recipes; `duration` and
/// `volume` still apply to them.
enum class ClipKind { Silence, Tone, Noise, Melody, Gunshot, Explosion, Click, Typing };
/// Oscillator shape of tones and melody notes.
enum class Waveform { Sine, Square, Triangle, Saw };

template <>
const EnumTable<ClipKind>& enum_table<ClipKind>();
template <>
const EnumTable<Waveform>& enum_table<Waveform>();

/// A mono clip of float samples in [-1, 1], made by on_loaded() (or synthesise()).
class AudioClip : public Asset {
  public:
    /// What the clip is made of. [default: Tone]
    ClipKind kind = ClipKind::Tone;
    /// Oscillator of tones and notes. [default: Sine]
    Waveform wave = Waveform::Sine;
    /// Tone pitch. [Hz, Limit: 20-20000]
    float frequency = 440;
    /// End pitch of a linear sweep; 0 keeps `frequency`. [Hz]
    float frequency_end = 0;
    /// Length; 0 takes the kind's own (Tone 0.5, Noise 0.3, Silence 1, Gunshot 0.35,
    /// Explosion 1.6, Click 0.04, Typing 0.05). A melody's length is its notes'. [s, Limit: 0-600]
    float duration = 0;
    /// Peak level. [Limit: 0-1]
    float volume = 0.8f;
    /// Envelope of tones, noise and each melody note: rise, fall to `sustain`, final fade. [s]
    float attack = 0.005f;
    float decay = 0;  ///< [s]
    /// Level held after the decay, as a fraction of the peak. [Limit: 0-1]
    float sustain = 1;
    float release = 0.05f;  ///< [s]
    /// Melody notes: "C4 1" (note name with optional # or b, octave 0-8, then beats; beats
    /// default to 1), "R 0.5" for a rest.
    std::vector<std::string> notes;
    /// Melody speed. [beats per minute, Limit: 20-400]
    float tempo = 120;
    /// Noise seed (same seed, same clip).
    int seed = 1;
    /// Samples per second of the synthesised data. [Hz, Limit: 8000-48000]
    int sample_rate = 22050;

    /// Filled by synthesise().
    std::vector<float> samples;
    /// Bumped whenever `samples` change, so the output converts them again.
    uint64_t revision = 0;

    /// Synthesises the samples once the fields are read.
    void on_loaded() override { synthesise(); }
    /// (Re)builds `samples`; throws LoadError naming the field of a bad description.
    void synthesise();
    /// Length of the synthesised clip. [s]
    float length() const {
        return sample_rate > 0 ? static_cast<float>(samples.size()) / sample_rate : 0;
    }

    static void reflect(TypeBuilder<AudioClip>& t);
};

}  // namespace ls
