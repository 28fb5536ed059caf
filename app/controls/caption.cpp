/*
 * Decides which captions are visible at a moment and gathers them for drawing. Captions enter the
 * world's registry when enabled and leave it when disabled, and shown_captions() asks each
 * registered one whether it shows for the viewer. Flash only stores an end time, which showing()
 * compares with the real time passed in.
 */
#include "controls/caption.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

template <>
const EnumTable<CaptionMode>& enum_table<CaptionMode>() {
    static const EnumTable<CaptionMode> t{{{"WhilePlaying", CaptionMode::WhilePlaying},
                                           {"WhileActive", CaptionMode::WhileActive},
                                           {"Flash", CaptionMode::Flash}}};
    return t;
}

void Caption::reflect(TypeBuilder<Caption>& t) {
    t.field("text", &Caption::text)
        .field("mode", &Caption::mode)
        .field("range", &Caption::range)
        .field("seconds", &Caption::seconds)
        .handler("Flash", &Caption::Flash);
}

void Caption::Flash() {
    // Zero or negative seconds still show the caption for 0.1 s. A second call restarts the time
    // instead of adding to it.
    flash_until_ = world().time().real_time() + double(std::max(seconds, 0.1f));
}

bool Caption::showing(glm::vec3 viewer, double now) const {
    if (text.empty() || !is_active_and_enabled()) return false;
    // A running flash wins in every mode and ignores the range, but not an empty text or a
    // disabled caption.
    if (now < flash_until_) return true;
    if (mode == CaptionMode::Flash) return false;
    if (mode == CaptionMode::WhilePlaying) {
        bool playing = false;
        // One playing source is enough, and the loop stops there.
        for (size_t i = 0; i < object().component_count() && !playing; ++i)
            if (auto* a = dynamic_cast<AudioSource*>(object().component(i)))
                playing = !a->is_destroyed() && a->enabled() && a->is_playing();
        if (!playing) return false;
    }
    return range <= 0 || glm::distance(viewer, object().transform().position()) <= range;
}

std::vector<ShownCaption> shown_captions(glm::vec3 viewer) {
    std::vector<ShownCaption> out;
    World* w = World::current();
    if (!w) return out;
    double now = w->time().real_time();
    for (Caption* c : w->registry<Caption>().items()) {
        if (!c->showing(viewer, now)) continue;
        // When two sources share a text, the first in the registry gives the position, even if the
        // other is nearer.
        bool seen = std::any_of(out.begin(), out.end(),
                                [&](const ShownCaption& s) { return s.text == c->text; });
        if (!seen) out.push_back({c->text, c->object().transform().position()});
    }
    return out;
}

void Caption::on_enable() {
    world().registry<Caption>().add(this);
}

void Caption::on_disable() {
    world().registry<Caption>().remove(this);
}

}  // namespace ls
