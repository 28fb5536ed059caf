// AudioClip: a sound synthesised at load from a small description in data, so the game ships no
// binary audio files.
//
//   { "type": "AudioClip", "name": "Beep",   "fields": { "kind": "Tone", "frequency": 880,
//                                                        "duration": 0.2, "wave": "Square" } }
//   { "type": "AudioClip", "name": "Shot",   "fields": { "kind": "Gunshot" } }
//   { "type": "AudioClip", "name": "Menu",   "fields": { "kind": "Melody", "tempo": 96,
//                                                        "notes": ["C4 1", "E4 1", "G4 2", "R 1"],
//                                                        "midi": "music/menu.mid" } }
//   { "type": "AudioClip", "name": "Crack",  "fields": { "kind": "Rifle", "sampleRate": 44100,
//                                                        "tail": { "decay": 1.2, "level": 0.2,
//                                                        "echoes": [ { "delay": 0.15 } ] } } }
//
// The layered kinds (Rifle and after) are built from physical events: a pressure wave, struck
// modes, filtered noise, a reflected tail. They are validated at load and synthesised on first
// use (pcm()), so clips a run never plays cost nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/enum_table.h"

namespace ls {

template <class T>
struct TypeBuilder;
template <class T>
struct FieldBuilder;

/// What a clip is made of. The presets (Gunshot to Typing) are fixed recipes; `duration` and
/// `volume` still apply to them. The layered kinds (Rifle and after) are normalised to a peak of
/// `volume`; Rotor and Ambience loop seamlessly over `duration`.
enum class ClipKind {
    Silence,
    Tone,
    Noise,
    Melody,
    Gunshot,
    Explosion,
    Click,
    Typing,
    Rifle,     ///< supersonic crack, muzzle blast, then `tail`
    Bolt,      ///< the bolt lifted, drawn, pushed home and locked
    Impact,    ///< a bullet striking `surface`
    Blast,     ///< an explosion with falling debris, then `tail`
    Burst,     ///< a tyre bursting: pop, hiss, flapping rubber
    Rotor,     ///< four rotors at a blade rate of `frequency` (loop)
    Footstep,  ///< heel and toe on `surface`
    Tap,       ///< a button pressed, pitched at `frequency`
    Ambience,  ///< a bed of `bed` sounds with `events` calls in it (loop)
};
/// Oscillator shape of tones and melody notes.
enum class Waveform { Sine, Square, Triangle, Saw };
/// What an Impact or Footstep strikes.
enum class Surface { Sand, Plaster, Metal, Wood, Water, Body };
/// The ground of an Ambience clip; `events` are sirens, gusts' whistles or gulls.
enum class AmbientBed { Traffic, Wind, Surf };

template <>
const EnumTable<ClipKind>& enum_table<ClipKind>();
template <>
const EnumTable<Waveform>& enum_table<Waveform>();
template <>
const EnumTable<Surface>& enum_table<Surface>();
template <>
const EnumTable<AmbientBed>& enum_table<AmbientBed>();

/// One discrete reflection (a wall, a hill) of the dry sound.
struct ClipEcho {
    /// Arrival after the dry sound. [s, Limit: 0.005-2]
    float delay = 0.1f;
    /// Level against the dry sound. [Limit: 0-1]
    float level = 0.3f;
    static void reflect(FieldBuilder<ClipEcho>& t);
};

/// The space a layered sound rings in: a diffuse decay plus discrete echoes.
struct ClipTail {
    /// Time for the diffuse tail to fall by 60 dB; 0: no diffuse tail. [s, Limit: 0-8]
    float decay = 0;
    /// Level of the diffuse tail against the dry peak. [Limit: 0-1]
    float level = 0;
    /// How fast the tail loses its highs (0 bright, 1 dull). [Limit: 0-1]
    float damping = 0.5f;
    /// Discrete reflections, each duller than the dry sound.
    std::vector<ClipEcho> echoes;
    static void reflect(FieldBuilder<ClipTail>& t);
};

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
    /// Explosion 1.6, Click 0.04, Typing 0.05, Rifle 1.6, Bolt 0.5, Impact 0.45, Blast 3.5,
    /// Burst 0.9, Rotor 2, Footstep 0.2, Tap 0.08, Ambience 12). A melody's length is its
    /// notes'. [s, Limit: 0-600]
    float duration = 0;
    /// Silence before a layered sound starts (a bolt worked after the shot). [s, Limit: 0-10]
    float delay = 0;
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
    /// What an Impact or Footstep strikes. [default: Sand]
    Surface surface = Surface::Sand;
    /// The ground of an Ambience clip. [default: Wind]
    AmbientBed bed = AmbientBed::Wind;
    /// Calls within one loop of an Ambience clip (sirens, whistles, gulls). [Limit: 0-16]
    int events = 1;
    /// Reflections of Rifle, Blast, Burst and Impact clips.
    ClipTail tail;
    /// A General MIDI file under the data folder that plays a Melody with real instruments when
    /// a sound font is installed; the notes stay the fallback and set the length.
    std::string midi;
    /// `midi` resolved against the data folder at load; empty when there is none.
    std::string midi_path;
    /// Samples per second of the synthesised data. [Hz, Limit: 8000-48000]
    int sample_rate = 22050;

    /// Filled by synthesise() (layered kinds: by pcm() on first use).
    std::vector<float> samples;
    /// Bumped by every synthesise(), so the output converts the samples again.
    uint64_t revision = 0;

    /// Checks the description; the older kinds are synthesised at once, the layered ones later.
    void on_loaded() override;
    /// Checks and (re)builds `samples`; throws LoadError naming the field of a bad description.
    void synthesise();
    /// The samples, synthesising a checked layered clip on the first call.
    const std::vector<float>& pcm();
    /// Number of samples the description makes (known before synthesis).
    size_t frame_count() const { return frames_; }
    /// Length of the clip. [s]
    float length() const { return sample_rate > 0 ? static_cast<float>(frames_) / sample_rate : 0; }

    static void reflect(TypeBuilder<AudioClip>& t);

  private:
    void check();
    void build();
    size_t frames_ = 0;
    bool built_ = false;
};

}  // namespace ls
