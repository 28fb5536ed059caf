/*
 * Turns groups of volumes in decibels into one linear gain for a source, and converts between the
 * "Mixer/Group" text of scene data and a mixer pointer with a group index. on_loaded() has to run
 * once the groups are filled: it checks them and resolves parent names into the indices that
 * gain() climbs. Gains are not cached, so a volume written by set_float() counts from the next
 * gain() call.
 */
#include "platform/audio/audio_mixer.h"

#include "platform/codecs.h"

#include <algorithm>
#include <cmath>

namespace ls {

namespace {
constexpr float kSilentDb = -80.0f;
constexpr float kMaxDb = 20.0f;
}  // namespace

float db_to_gain(float db) {
    // Written as a negated test so that NaN also ends up silent. Otherwise -20 dB gives 0.1, 0 dB
    // gives 1, and anything above 20 dB is held at a gain of 10.
    if (!(db > kSilentDb)) return 0.0f;
    return std::pow(10.0f, std::min(db, kMaxDb) / 20.0f);
}

void MixerGroup::reflect(FieldBuilder<MixerGroup>& t) {
    t.field("name", &MixerGroup::name)
        .field("parent", &MixerGroup::parent)
        .field("volume", &MixerGroup::volume)
        .field("exposed", &MixerGroup::exposed);
}

void AudioMixer::reflect(TypeBuilder<AudioMixer>& t) {
    t.field("groups", &AudioMixer::groups);
}

void AudioMixer::on_loaded() {
    // Starts every group as a top group, which also drops links left by an earlier call.
    parents_.assign(groups.size(), -1);
    for (size_t i = 0; i < groups.size(); ++i) {
        std::string where = "groups[" + std::to_string(i) + "]";
        MixerGroup& g = groups[i];
        if (g.name.empty()) throw LoadError(where + ".name: a group needs a name");
        for (size_t k = 0; k < i; ++k) {
            if (groups[k].name == g.name)
                throw LoadError(where + ".name: a second group named \"" + g.name + "\"");
            if (!g.exposed.empty() && groups[k].exposed == g.exposed)
                throw LoadError(where + ".exposed: parameter \"" + g.exposed +
                                "\" is already exposed by group \"" + groups[k].name + "\"");
        }
        if (!g.parent.empty()) {
            // Only earlier groups are searched, so a parent's index is smaller than its child's.
            // That rules out cycles and self-parenting, and guarantees that the climb in gain()
            // ends.
            int p = -1;
            for (size_t k = 0; k < i; ++k)
                if (groups[k].name == g.parent) p = static_cast<int>(k);
            if (p < 0)
                throw LoadError(where + ".parent: no group \"" + g.parent +
                                "\" listed before this one");
            parents_[i] = p;
        }
        g.volume = std::clamp(g.volume, kSilentDb, kMaxDb);
    }
}

bool AudioMixer::set_float(const std::string& name, float db) {
    for (auto& g : groups)
        if (!g.exposed.empty() && g.exposed == name) {
            // std::clamp would let NaN through, since its comparisons are all false, so NaN
            // becomes silence first.
            g.volume = std::clamp(std::isnan(db) ? kSilentDb : db, kSilentDb, kMaxDb);
            ++revision_;
            return true;
        }
    return false;
}

bool AudioMixer::get_float(const std::string& name, float& db) const {
    for (auto& g : groups)
        if (!g.exposed.empty() && g.exposed == name) {
            db = g.volume;
            return true;
        }
    // The caller's `db` is left untouched here.
    return false;
}

int AudioMixer::find_group(const std::string& name) const {
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].name == name) return static_cast<int>(i);
    return -1;
}

// Climbs from the group to its top ancestor, multiplying gains: a group at -20 dB under one at -20
// dB gives 0.1 * 0.1 = 0.01. One silent ancestor mutes everything below it.
float AudioMixer::gain(int index) const {
    float g = 1.0f;
    // parents_ is filled by on_loaded(); a mixer built in code without it has no parents.
    for (int i = index; i >= 0 && i < static_cast<int>(groups.size());
         i = i < static_cast<int>(parents_.size()) ? parents_[i] : -1)
        g *= db_to_gain(groups[i].volume);
    return g;
}

namespace {

void load_output(MixerOutput& m, const Json& j, const LoadContext& c) {
    if (j.is_null()) {
        m = {};
        return;
    }
    if (!j.is_string()) detail::bad_type(c, "a mixer group \"Mixer/Group\"", j);
    std::string ref_text = j.get<std::string>();
    // Splits at the first slash, so a group name may contain slashes but a mixer name may not:
    // "Main/A/B" means group "A/B" of "Main".
    size_t slash = ref_text.find('/');
    if (slash == std::string::npos)
        c.fail("expected \"Mixer/Group\", got " + detail::quote(ref_text));
    std::string mixer = ref_text.substr(0, slash), group = ref_text.substr(slash + 1);
    auto a = c.assets ? c.assets->find(mixer) : nullptr;
    if (!a) c.fail("no asset named " + detail::quote(mixer));
    m.mixer = std::dynamic_pointer_cast<AudioMixer>(a);
    if (!m.mixer) c.fail("asset " + detail::quote(mixer) + " is not an AudioMixer");
    // The route is kept as an index, so reordering the mixer's groups later would send the source
    // to another group.
    m.group = m.mixer->find_group(group);
    if (m.group < 0)
        c.fail("mixer " + detail::quote(mixer) + " has no group " + detail::quote(group));
}

// Writes names rather than the index, in the form load_output() reads back; an empty output
// becomes null.
Json output_json(const MixerOutput& m) {
    if (!m) return nullptr;
    return m.mixer->name() + "/" + m.mixer->groups[static_cast<size_t>(m.group)].name;
}

}  // namespace

const CodecOps& CodecFor<MixerOutput>::ops() {
    static const CodecOps ops{
        "mixer group", false,
        [](void* m, const Json& j, const LoadContext& c) {
            load_output(*static_cast<MixerOutput*>(m), j, c);
        },
        [](const void* m, Json& out) { out = output_json(*static_cast<const MixerOutput*>(m)); }};
    return ops;
}

}  // namespace ls
