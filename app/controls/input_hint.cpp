/*
 * Keeps a prompt in step with the input device used last. Each frame on_frame compares the device
 * with shown_ and returns early when they match. With `key` or `pad` set, show_glyph builds the
 * glyph's objects once, restyles them at each switch and has make_room shift the label; otherwise
 * the matching text goes to the Text on the same object.
 */
#include "controls/input_hint.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/rect_transform.h"
#include "platform/reflection.h"
#include "platform/texture.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "platform/ui_theme.h"
#include "platform/world.h"

namespace ls {

namespace {

constexpr float kGlyphInset = 12;  // from the label's left edge [pixels]
constexpr float kPadSide = 40;
constexpr float kCapHeight = 36;
constexpr float kCapPerLetter = 12;

/// A white disc with a soft edge, tinted by the image that shows it (the face buttons).
std::shared_ptr<Sprite> disc() {
    // Built on first use and shared by all hints; the colour comes from each image, so one white
    // sprite serves every button.
    static std::shared_ptr<Sprite> sprite = [] {
        auto tex = std::make_shared<Texture>();
        constexpr int n = 64;
        tex->width = tex->height = n;
        tex->pixels.assign(size_t(n) * n * 4, 255);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float d = std::hypot(x + 0.5f - n / 2.0f, y + 0.5f - n / 2.0f);
                // Alpha falls from 1 to 0 over the last pixel inside the radius of 32: a distance
                // of 31.5 gives 0.5, stored as 127.
                float a = std::clamp(n / 2.0f - d, 0.0f, 1.0f);
                tex->pixels[(size_t(y) * n + x) * 4 + 3] = uint8_t(a * 255);
            }
        ++tex->revision;
        auto s = std::make_shared<Sprite>();
        s->texture = tex;
        s->native_width = s->native_height = n;
        return s;
    }();
    return sprite;
}

Color face_color(const std::string& pad) {
    if (pad == "A") return {0.20f, 0.68f, 0.30f, 1};
    if (pad == "B") return {0.85f, 0.24f, 0.20f, 1};
    if (pad == "X") return {0.22f, 0.45f, 0.90f, 1};
    if (pad == "Y") return {0.92f, 0.74f, 0.16f, 1};
    return {0.45f, 0.45f, 0.50f, 1};
}

}  // namespace

void InputHint::reflect(TypeBuilder<InputHint>& t) {
    t.field("keyboardMouse", &InputHint::keyboardMouse)
        .field("controller", &InputHint::controller)
        .field("key", &InputHint::key)
        .field("pad", &InputHint::pad);
}

const std::string& InputHint::text_for(InputKind kind) const {
    return kind == InputKind::Controller ? controller : keyboardMouse;
}

void InputHint::on_frame() {
    InputKind kind = world().input().last_kind();
    // shown_ starts empty, so the first frame passes this test whatever the device.
    if (shown_ == kind) return;
    if (!key.empty() || !pad.empty()) {
        shown_ = kind;
        show_glyph(kind);
        return;
    }
    Text* text = object().get_component<Text>();
    if (!text) return;
    // Set only once a Text is found; until then each frame tries again.
    shown_ = kind;
    text->text = text_for(kind);
}

void InputHint::show_glyph(InputKind kind) {
    if (!glyph_) {
        SceneObject& g = world().create_object("Glyph", &object());
        auto* r = g.add_component<AnchoredRect>();
        // Anchored and pivoted at the middle of the left edge, so the glyph grows to the right
        // when its width changes.
        r->anchor_min = r->anchor_max = {0, 0.5f};
        r->pivot = {0, 0.5f};
        r->anchored_position = {kGlyphInset, 0};
        g.add_component<Image>()->raycast_target = false;
        SceneObject& letter = world().create_object("Letter", &g);
        auto* lr = letter.add_component<AnchoredRect>();
        // Opposite anchors with no size delta make the letter fill the glyph at any size.
        lr->anchor_min = {0, 0};
        lr->anchor_max = {1, 1};
        lr->size_delta = {0, 0};
        auto* t = letter.add_component<Text>();
        t->alignment = TextAlignment::MiddleCenter;
        t->raycast_target = false;
        glyph_ = &g;
    }
    bool on_pad = kind == InputKind::Controller;
    const std::string& mark = on_pad ? pad : key;
    glyph_->set_active(!mark.empty());
    auto* r = glyph_->get_component<AnchoredRect>();
    auto* image = glyph_->get_component<Image>();
    Text* letter = glyph_->child(0)->get_component<Text>();
    letter->text = mark;
    letter->font_size = ui_theme(world().assets()).type.caption;
    if (on_pad) {
        r->size_delta = {kPadSide, kPadSide};
        image->sprite = disc();
        // Dark caps with the letter in its colour read on any button's colour.
        image->color = {0.10f, 0.11f, 0.14f, 1};
        letter->color = face_color(pad);
    } else {
        // "Esc" makes a cap 36 + 12 * 2 = 60 pixels wide, one letter a square of 36. The test
        // keeps an empty mark from wrapping the unsigned size.
        r->size_delta = {kCapHeight + kCapPerLetter * float(mark.size() > 1 ? mark.size() - 1 : 0),
                         kCapHeight};
        image->sprite = nullptr;
        image->color = {0.88f, 0.89f, 0.92f, 1};
        letter->color = {0.10f, 0.11f, 0.14f, 1};
    }
    // A face button takes 40 + 12 = 52 pixels; a device without a mark gives the label its whole
    // width back.
    make_room(mark.empty() ? 0 : r->size_delta.x + kGlyphInset);
}

void InputHint::make_room(float left) {
    // The label's text centres in what the glyph leaves of the button.
    for (size_t i = 0; i < object().child_count(); ++i) {
        SceneObject* c = object().child(i);
        if (c == glyph_.get() || !c->get_component<Text>()) continue;
        if (auto* r = c->get_component<AnchoredRect>()) {
            // For a label stretched over its button with a centred pivot, 52 narrows it by 52 and
            // moves it right by 26, so its right edge stays put.
            r->size_delta.x = -left;
            r->anchored_position.x = left / 2;
        }
        return;
    }
}

}  // namespace ls
