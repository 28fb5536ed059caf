#include "client/objective_aside.h"

#include <algorithm>

#include "mission/ObjectiveCard.h"
#include "platform/backend/imgui_layer.h"
#include "platform/rect_transform.h"
#include "platform/scene_object.h"
#include "platform/translation.h"
#include "platform/ui_text.h"
#include "platform/world.h"

namespace ls {

namespace {

/// The card keeps this far from the screen's edge and from the eyepiece. [UI pixels]
constexpr float kMargin = 16;
/// Narrower than this the card's words would stand a few to a line: it only fades. [UI pixels]
constexpr float kLeastWidth = 200;

/// The card's width in the band left of the eyepiece, or none when the band is too narrow.
std::optional<float> aside_width(float home_width, glm::vec2 centre, float radius) {
    float band = centre.x - radius - 2 * kMargin;
    if (band < std::min(kLeastWidth, home_width)) return std::nullopt;
    return std::min(home_width, band);
}

}  // namespace

float eyepiece_radius_for(glm::vec2 window, float scale, std::optional<float> fire_left) {
    float radius = std::min(window.x, window.y) * 0.46f;
    if (!fire_left) return radius;
    // The FIRE column stands beside the eyepiece; on narrow windows the eyepiece shrinks.
    float gap = *fire_left * scale - window.x * 0.5f - 12 * scale;
    if (gap > 0) radius = std::min(radius, std::max(gap, std::min(window.x, window.y) * 0.25f));
    return radius;
}

float ObjectiveAside::height_for(const ObjectiveCard& card, const gfx::ImguiLayer& fonts, Rect home,
                                 float width) const {
    const Text* text = card.cardText.get();
    AnchoredRect* box = text ? text->object().get_component<AnchoredRect>() : nullptr;
    if (!box || box->rect().height <= 0) return home.height;
    const std::string& whole = text->typing.empty() ? text->text : text->typing;
    const Rect area = box->rect();
    // Laid out again only when the message, the translation or the boxes change.
    if (whole != measured_.message || translation_generation() != measured_.generation ||
        width != measured_.width || home != measured_.home || area != measured_.box) {
        const float size = float(std::max(1, text->font_size));
        const float wrap = area.width * width / home.width;
        const float needed =
            gfx::layout_text(fonts.font(size), size, translate_text(whole), wrap).height + size;
        measured_.message = whole;
        measured_.generation = translation_generation();
        measured_.width = width;
        measured_.home = home;
        measured_.box = area;
        measured_.height = home.height * std::max(1.f, needed / area.height);
    }
    return measured_.height;
}

void ObjectiveAside::update(float dt, bool scoped) {
    away_ = std::clamp(away_ + (scoped ? dt : -dt) / kSeconds, 0.f, 1.f);
}

gfx::UiMove ObjectiveAside::move(World& world, const gfx::ImguiLayer& fonts, glm::vec2 screen,
                                 glm::vec2 centre, float radius) const {
    if (away_ <= 0) return {};
    for (ObjectiveCard* card : world.registry<ObjectiveCard>().items()) {
        SceneObject* o = card->card.get();
        AnchoredRect* rect =
            o && o->active_in_hierarchy() ? o->get_component<AnchoredRect>() : nullptr;
        if (!rect || rect->rect().width <= 0 || rect->rect().height <= 0) continue;
        const Rect home = rect->rect();
        // Out where it stands first, then in beside the eyepiece.
        if (away_ < 0.5f) return {o, home, 1 - 2 * away_};
        std::optional<float> width = aside_width(home.width, centre, radius);
        if (!width) return {o, home, 0};
        // Held above the breath meter and the zoom steps under the eyepiece's lower left.
        float height = std::min(
            {height_for(*card, fonts, home, *width), radius * 1.5f, screen.y - 2 * kMargin});
        Rect to{centre.x - radius - kMargin - *width, centre.y - height * 0.5f, *width, height};
        return {o, to, 2 * away_ - 1};
    }
    return {};
}

}  // namespace ls
