// AudioMixer: groups of sources with volumes in decibels, some exposed as named parameters that
// the game sets at run time (a volume slider feeding "Music", for instance).
//
//   { "type": "AudioMixer", "name": "MainMixer", "fields": { "groups": [
//       { "name": "Master" },
//       { "name": "Music",   "parent": "Master", "volume": 0, "exposed": "Music" },
//       { "name": "Effects", "parent": "Master", "volume": 0, "exposed": "BG_Sound" } ] } }
//
// A source routes into a group with "output": "MainMixer/Effects".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/reflection.h"

namespace ls {

/// One group of a mixer, in data.
struct MixerGroup {
    /// Unique within the mixer.
    std::string name;
    /// The group this one feeds; empty for a top group. [a group listed earlier]
    std::string parent;
    /// Authored volume. [dB, Limit: -80-20; -80 is silence]
    float volume = 0;
    /// Name of the exposed parameter that sets this group's volume; empty: not exposed.
    std::string exposed;

    static void reflect(FieldBuilder<MixerGroup>& t);
};

/// A mixer asset; its parameter values are shared by every source routed through it.
class AudioMixer : public Asset {
  public:
    /// The groups, parents listed before their children.
    std::vector<MixerGroup> groups;

    /// Sets an exposed parameter (a group volume) to `db`, clamped to -80-20 dB; false, with no
    /// change, when the mixer exposes no parameter of that name.
    bool set_float(const std::string& name, float db);
    /// Reads an exposed parameter into `db`; false when there is none of that name.
    bool get_float(const std::string& name, float& db) const;
    /// Index of the group named `name`, or -1.
    int find_group(const std::string& name) const;
    /// Linear gain of group `index` through its parents (product of 10^(dB/20), 0 at -80 dB);
    /// 1 for -1 (no group).
    float gain(int index) const;
    /// Bumped on every parameter change.
    uint64_t revision() const { return revision_; }

    /// Checks names and parents; throws LoadError naming the group.
    void on_loaded() override;
    static void reflect(TypeBuilder<AudioMixer>& t);

  private:
    std::vector<int> parents_;
    uint64_t revision_ = 0;
};

/// Converts a level in decibels to a linear gain (-80 dB and below: 0).
float db_to_gain(float db);

/// Where a source's sound goes: a group of a mixer, or straight out when empty.
struct MixerOutput {
    std::shared_ptr<AudioMixer> mixer;
    /// Index into the mixer's groups; -1: none.
    int group = -1;
    /// Whether a group is set.
    explicit operator bool() const { return mixer && group >= 0; }
    /// Gain of the group through its parents; 1 when empty.
    float gain() const { return mixer ? mixer->gain(group) : 1.0f; }
};

/// Scene data spells an output as "MixerName/GroupName" (or null).
template <>
struct CodecFor<MixerOutput> {
    static const CodecOps& ops();
};

}  // namespace ls
