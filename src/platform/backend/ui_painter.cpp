#include "platform/backend/ui_painter.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/imgui_layer.h"
#include "platform/backend/scene_renderer.h"
#include "platform/backend/ui_icons.h"
#include "platform/rect_transform.h"
#include "platform/ui_button.h"
#include "platform/ui_focus.h"
#include "platform/ui_image.h"
#include "platform/ui_logo.h"
#include "platform/ui_slider.h"
#include "platform/ui_symbol.h"
#include "platform/ui_system.h"
#include "platform/ui_text.h"
#include "platform/ui_theme.h"
#include "platform/ui_toggle.h"
#include "platform/world.h"

namespace ls::gfx {

glm::vec4 selectable_tint(const StateTints& tints, bool interactable, bool hovered, bool pressed) {
    const Color& c = !interactable ? tints.disabled
                     : pressed     ? tints.pressed
                     : hovered     ? tints.hovered
                                   : tints.normal;
    return {c.r, c.g, c.b, c.a};
}

namespace {

ImU32 colour(const Color& c, glm::vec4 tint, float alpha) {
    return ImGui::ColorConvertFloat4ToU32(
        {std::clamp(c.r * tint.x, 0.f, 1.f), std::clamp(c.g * tint.y, 0.f, 1.f),
         std::clamp(c.b * tint.z, 0.f, 1.f), std::clamp(c.a * tint.w * alpha, 0.f, 1.f)});
}

/// Maps UI space (pixels, origin lower-left, y up) to ImGui space (origin top-left, y down).
struct Mapping {
    float scale;
    float screen_height;
    ImVec2 top_left(const Rect& r) const {
        return {r.x * scale, (screen_height - (r.y + r.height)) * scale};
    }
    ImVec2 bottom_right(const Rect& r) const {
        return {(r.x + r.width) * scale, (screen_height - r.y) * scale};
    }
};

/// Calls `line(begin, end)` for each row of `text` wrapped at spaces to `width` (0: only at line
/// breaks), trailing spaces left off; an empty paragraph is an empty row.
template <class F>
void wrap(ImFont* font, float size, std::string_view text, float width, F&& line) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        size_t stop = nl == std::string_view::npos ? text.size() : nl;
        const char* b = text.data() + start;
        const char* e = text.data() + stop;
        if (b == e) line(b, e);
        while (b < e) {
            const char* cut =
                width > 0 ? font->CalcWordWrapPositionA(size / font->FontSize, b, e, width) : e;
            if (cut == b) cut = b + 1;  // a single glyph wider than the box still shows
            const char* end = cut;
            while (end > b && end[-1] == ' ') --end;
            line(b, end);
            b = cut;
            while (b < e && *b == ' ') ++b;
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
}

/// Rows of text are this many glyph heights apart.
constexpr float kLineSpacing = 1.15f;

/// Near-black at most of the text's own opacity, so a fading text takes its shadow with it.
ImU32 shadow_of(ImU32 col) {
    ImU32 alpha = ((col >> IM_COL32_A_SHIFT) & 0xFF) * 7 / 10;
    return IM_COL32(10, 12, 16, alpha);
}

ImU32 u32(const Color& c, float alpha = 1) {
    return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, std::clamp(c.a * alpha, 0.f, 1.f)});
}

/// How a plain colour block is drawn: a button, a panel with depth, or a flat fill.
enum class SurfaceKind { Flat, Panel, Button };

/// Backdrops and dimmers (nearly the whole window) stay square and flat. [ImGui units]
bool covers_screen(ImVec2 a, ImVec2 b) {
    ImVec2 screen = ImGui::GetIO().DisplaySize;
    return b.x - a.x >= screen.x * 0.95f && b.y - a.y >= screen.y * 0.95f;
}

/// One layer of a surface's soft shadow: a rounded rectangle. [ImGui units]
struct ShadowLayer {
    ImVec2 lo, hi;
    float radius;
};
constexpr int kShadowLayers = 3;

/// The outline of a rounded rectangle: `steps` + 1 points a corner, clockwise (y down) from
/// the top-left corner's left end.
void rounded_outline(const ShadowLayer& l, int steps, ImVec2* out) {
    float r =
        std::max(0.f, std::min(l.radius, std::min(l.hi.x - l.lo.x, l.hi.y - l.lo.y) * 0.5f - 1));
    const ImVec2 centres[4] = {{l.lo.x + r, l.lo.y + r},
                               {l.hi.x - r, l.lo.y + r},
                               {l.hi.x - r, l.hi.y - r},
                               {l.lo.x + r, l.hi.y - r}};
    constexpr float kQuarter = 1.5707963f;
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k <= steps; ++k) {
            float ang = kQuarter * (float(c + 2) + float(k) / float(steps));
            *out++ = {centres[c].x + std::cos(ang) * r, centres[c].y + std::sin(ang) * r};
        }
    }
}

/// The alpha of where all `count` layers of `layer_alpha` lie over each other.
float stacked_alpha(float layer_alpha, int count) {
    return 1 - std::pow(1 - layer_alpha, float(count));
}

/// Shadow layers of one colour, the smallest first, each inside the next: drawn as rings between
/// them, each in what the layers over it add up to, so every pixel is blended once however many
/// layers cover it. The innermost ring reaches in to `inner` (inside the smallest layer): what lies
/// within it is the surface's to draw, over a shadow it takes into its own colour.
void draw_shadow_stack(ImDrawList* list, const std::array<ShadowLayer, kShadowLayers>& layers,
                       const ShadowLayer& inner, Color layer_colour) {
    const int steps = std::clamp(int(layers.back().radius / 2.5f), 2, 12);
    const int n = 4 * (steps + 1);  // points an outline
    const int count = int(layers.size());
    // Each ring's two outlines, so a region is one flat colour.
    list->PrimReserve(count * n * 6, 2 * count * n);
    const ImVec2 uv = list->_Data->TexUvWhitePixel;
    std::array<std::array<ImVec2, 4 * 13>, kShadowLayers + 1> outlines;
    rounded_outline(inner, steps, outlines[0].data());
    for (int i = 0; i < count; ++i)
        rounded_outline(layers[size_t(i)], steps, outlines[size_t(i + 1)].data());
    for (int i = 0; i < count; ++i) {  // the ring inside layer i, outside the one before
        Color c = layer_colour;
        c.a = stacked_alpha(layer_colour.a, count - i);
        const ImU32 col = u32(c);
        const int in = int(list->_VtxCurrentIdx), out = in + n;
        for (int k = 0; k < n; ++k) list->PrimWriteVtx(outlines[size_t(i)][size_t(k)], uv, col);
        for (int k = 0; k < n; ++k) list->PrimWriteVtx(outlines[size_t(i + 1)][size_t(k)], uv, col);
        for (int k = 0; k < n; ++k) {
            const int next = (k + 1) % n;
            for (int v : {in + k, out + k, out + next, in + k, out + next, in + next})
                list->PrimWriteIdx(ImDrawIdx(v));
        }
    }
}

/// `col` blended over a shadow of `shadow`: the one colour that blends as the two did.
ImU32 over_shadow(ImU32 col, Color shadow) {
    ImVec4 c = ImGui::ColorConvertU32ToFloat4(col);
    float a = c.w + shadow.a * (1 - c.w);
    if (a <= 0) return col;
    auto mix = [&](float top, float under) {
        return (top * c.w + under * shadow.a * (1 - c.w)) / a;
    };
    return ImGui::ColorConvertFloat4ToU32(
        {mix(c.x, shadow.r), mix(c.y, shadow.g), mix(c.z, shadow.b), a});
}

/// Rounded rectangle with a soft drop shadow, a lighter top and a thin edge.
void draw_surface(ImDrawList* list, const UiTheme& theme, SurfaceKind kind, ImVec2 a, ImVec2 b,
                  ImU32 col, float scale, bool pressed) {
    float w = b.x - a.x, h = b.y - a.y;
    float radius =
        covers_screen(a, b) ? 0 : std::min(theme.corner_radius * scale, std::min(w, h) / 3);
    float col_alpha = float((col >> IM_COL32_A_SHIFT) & 0xFF) / 255;
    if (kind != SurfaceKind::Flat && theme.shadow.a > 0) {
        // A few widening layers read as a soft shadow and cost a handful of triangles.
        float drop = theme.shadow_offset * scale * (pressed ? 0.4f : 1);
        float soft = theme.shadow_softness * scale;
        Color sc = theme.shadow;
        sc.a *= col_alpha / float(kShadowLayers + 1);
        std::array<ShadowLayer, kShadowLayers> layers;
        for (int i = 0; i < kShadowLayers; ++i) {  // the smallest first
            float grow = soft * float(i + 1) / kShadowLayers;
            layers[size_t(i)] = {{a.x - grow * 0.5f, a.y + drop - grow * 0.3f},
                                 {b.x + grow * 0.5f, b.y + drop + grow * 0.7f},
                                 radius + grow};
        }
        // Within both the surface (by a pixel, under its fringe) and the smallest layer.
        const ShadowLayer& least = layers[0];
        ShadowLayer inner{{std::max(a.x + 1, least.lo.x), std::max(a.y + 1, least.lo.y)},
                          {std::min(b.x - 1, least.hi.x), std::min(b.y - 1, least.hi.y)},
                          std::max(0.f, radius - 1)};
        // Soft by design, so without anti-aliased fringes: a third of the triangles to rasterise.
        ImDrawListFlags flags = list->Flags;
        list->Flags &= ~ImDrawListFlags_AntiAliasedFill;
        if (inner.hi.x - inner.lo.x > 2 * inner.radius &&
            inner.hi.y - inner.lo.y > 2 * inner.radius) {
            draw_shadow_stack(list, layers, inner, sc);
            // Seen through the surface, the shadow's middle shows: the surface takes it in.
            Color under = theme.shadow;
            under.a = stacked_alpha(sc.a, kShadowLayers);
            if (col_alpha < 0.99f) col = over_shadow(col, under);
        } else {
            for (const ShadowLayer& l : layers) list->AddRectFilled(l.lo, l.hi, u32(sc), l.radius);
        }
        list->Flags = flags;
    }
    int first = list->VtxBuffer.Size;
    list->AddRectFilled(a, b, col, radius);
    if (kind == SurfaceKind::Flat) return;
    if (theme.gradient > 0) {
        ImVec4 base = ImGui::ColorConvertU32ToFloat4(col);
        float up = 1 + theme.gradient, down = 1 - theme.gradient * 0.6f;
        if (pressed) std::swap(up, down);
        auto shade = [&](float k) {
            return ImGui::ColorConvertFloat4ToU32({std::min(1.f, base.x * k),
                                                   std::min(1.f, base.y * k),
                                                   std::min(1.f, base.z * k), base.w});
        };
        ImGui::ShadeVertsLinearColorGradientKeepAlpha(list, first, list->VtxBuffer.Size, a,
                                                      {a.x, b.y}, shade(up), shade(down));
    }
    if (theme.edge.a > 0)
        list->AddRect(a, b, u32(theme.edge, col_alpha), radius, 0, std::max(1.f, scale));
}

/// A square fill of [a, b] but for `hole` (inside it), which something opaque covers later.
void draw_frame_around(ImDrawList* list, ImVec2 a, ImVec2 b, ImVec4 hole, ImU32 col) {
    list->AddRectFilled(a, {b.x, hole.y}, col);
    list->AddRectFilled({a.x, hole.w}, b, col);
    list->AddRectFilled({a.x, hole.y}, {hole.x, hole.w}, col);
    list->AddRectFilled({hole.z, hole.y}, {b.x, hole.w}, col);
}

/// `hole` (x0, y0, x1, y1; empty: none) is left out of a screen-wide colour fill.
void draw_image(ImDrawList* list, SceneRenderer& textures, const UiTheme& theme, const Image& img,
                SurfaceKind kind, ImVec2 a, ImVec2 b, ImU32 col, float scale, bool pressed,
                ImVec4 hole) {
    float fill = img.fill();
    if (fill <= 0) return;
    ImVec2 end{a.x + (b.x - a.x) * fill, b.y};
    const Sprite* s = img.sprite.get();
    if (!s || !s->texture) {
        if (hole.z > hole.x && covers_screen(a, end))
            return draw_frame_around(list, a, end, hole, col);
        draw_surface(list, theme, fill < 1 ? SurfaceKind::Flat : kind, a, end, col, scale, pressed);
        return;
    }
    auto id = reinterpret_cast<ImTextureID>(
        static_cast<intptr_t>(textures.texture_id(s->texture.get(), false)));
    ImVec2 uv0{s->u, s->v}, uv1{s->u + s->uw * fill, s->v + s->vh};
    if (kind == SurfaceKind::Flat) {
        list->AddImage(id, a, end, uv0, uv1, col);
        return;
    }
    float radius = std::min(theme.corner_radius * scale, std::min(b.x - a.x, b.y - a.y) / 3);
    list->AddImageRounded(id, a, end, uv0, uv1, col, radius);
}

void draw_toggle(ImDrawList* list, const Toggle& t, ImVec2 a, ImVec2 b, float alpha,
                 glm::vec4 tint) {
    // A check box at the left edge, vertically centred: filled with a tick when on.
    float h = b.y - a.y;
    float box = std::clamp(h * 0.6f, 10.f, 48.f);
    ImVec2 p0{a.x + std::min(h * 0.2f, 12.f), (a.y + b.y - box) * 0.5f};
    ImVec2 p1{p0.x + box, p0.y + box};
    list->AddRectFilled(p0, p1, colour({1, 1, 1, 0.92f}, tint, alpha), box * 0.18f);
    list->AddRect(p0, p1, colour({0.15f, 0.17f, 0.2f, 1}, tint, alpha), box * 0.18f, 0, 2);
    if (!t.is_on) return;
    ImU32 ink = colour({0.1f, 0.55f, 0.25f, 1}, tint, alpha);
    ImVec2 pts[3] = {{p0.x + box * 0.22f, p0.y + box * 0.52f},
                     {p0.x + box * 0.42f, p0.y + box * 0.74f},
                     {p0.x + box * 0.80f, p0.y + box * 0.28f}};
    list->AddPolyline(pts, 3, ink, 0, std::max(2.f, box * 0.14f));
}

void draw_slider(ImDrawList* list, const Slider& s, const UiTheme& theme, ImVec2 a, ImVec2 b,
                 float alpha, glm::vec4 tint) {
    float h = b.y - a.y;
    float track = std::clamp(h * 0.3f, 4.f, 16.f);
    float cy = (a.y + b.y) * 0.5f;
    float knob = std::clamp(h * 0.45f, 6.f, 24.f);
    float x0 = a.x + knob, x1 = b.x - knob;
    float x = x0 + (x1 - x0) * s.normalized_value();
    list->AddRectFilled({x0, cy - track / 2}, {x1, cy + track / 2},
                        colour({0.12f, 0.14f, 0.17f, 0.85f}, tint, alpha), track / 2);
    list->AddRectFilled({x0, cy - track / 2}, {x, cy + track / 2},
                        colour(theme.accent, tint, alpha), track / 2);
    list->AddCircleFilled({x, cy}, knob, colour({0.97f, 0.97f, 0.97f, 1}, tint, alpha));
    list->AddCircle({x, cy}, knob, colour({0.12f, 0.14f, 0.17f, 1}, tint, alpha), 0, 2);
}

}  // namespace

TextBlock layout_text(ImFont* font, float size, const std::string& text, float width) {
    TextBlock block;
    wrap(font, size, text, width, [&](const char* b, const char* e) {
        block.lines.emplace_back(b, e);
        block.width = std::max(block.width, font->CalcTextSizeA(size, FLT_MAX, 0, b, e).x);
    });
    block.height = size * kLineSpacing * float(block.lines.size());
    return block;
}

UiPainter::UiPainter(const ImguiLayer& fonts, SceneRenderer& textures)
    : fonts_(fonts), textures_(textures) {
    spare_.reserve(64);
    layouts_.reserve(256);
}

const UiPainter::Layout& UiPainter::layout(ImFont* font, float size, std::string_view text,
                                           float box) {
    auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return uint64_t(u);
    };
    uint64_t key = std::hash<std::string_view>{}(text);
    for (uint64_t part : {uint64_t(reinterpret_cast<uintptr_t>(font)), bits(size), bits(box)})
        key = (key ^ part) * 0x100000001b3ull + (key >> 29);
    auto it = layouts_.find(key);
    if (it == layouts_.end()) {
        // A text seen for the first time takes a dropped layout's memory where there is one.
        if (spare_.empty()) {
            it = layouts_.try_emplace(key).first;
        } else {
            auto node = std::move(spare_.back());
            spare_.pop_back();
            node.key() = key;
            it = layouts_.insert(std::move(node)).position;
        }
    }
    Layout& l = it->second;
    l.used = frame_;
    if (l.font == font && l.size == size && l.box == box && l.text == text) return l;
    // New, or a different text that shares the key: laid out again in the same memory.
    l.text.assign(text);
    l.font = font;
    l.size = size;
    l.box = box;
    l.lines.clear();
    l.width = 0;
    const char* base = l.text.data();
    wrap(font, size, l.text, box, [&](const char* b, const char* e) {
        float w = font->CalcTextSizeA(size, FLT_MAX, 0, b, e).x;
        l.lines.push_back({uint32_t(b - base), uint32_t(e - base), w});
        l.width = std::max(l.width, w);
    });
    l.height = size * kLineSpacing * float(l.lines.size());
    return l;
}

void UiPainter::forget_unused_layouts() {
    // A layout not drawn this frame belongs to a text that changed or was hidden; its memory is
    // kept for the next new text (a clock or a typed line makes one every few frames).
    constexpr size_t kSpares = 64;
    for (auto it = layouts_.begin(); it != layouts_.end();) {
        auto next = std::next(it);
        if (it->second.used != frame_) {
            if (spare_.size() < kSpares)
                spare_.push_back(layouts_.extract(it));
            else
                layouts_.erase(it);
        }
        it = next;
    }
}

void UiPainter::draw_text(ImDrawList* list, const Text& t, ImVec2 a, ImVec2 b, float scale,
                          ImU32 col) {
    const std::string& shown = t.shown();
    if (shown.empty()) return;
    float size = float(std::max(1, t.font_size)) * scale;
    ImFont* font = fonts_.font(size);
    const Layout& block = layout(font, size, shown, b.x - a.x);
    float line_h = size * kLineSpacing;
    int column = int(t.alignment) % 3;  // left, centre, right
    int row = int(t.alignment) / 3;     // upper, middle, lower
    float y = row == 0 ? a.y : row == 1 ? (a.y + b.y - block.height) * 0.5f : b.y - block.height;
    const char* text = block.text.data();
    for (const Layout::Line& line : block.lines) {
        float x = column == 0   ? a.x
                  : column == 1 ? (a.x + b.x - line.width) * 0.5f
                                : b.x - line.width;
        ImVec2 at{x, y + (line_h - size) * 0.5f};
        if (t.shadow) {
            float off = std::max(1.f, size * 0.06f);
            list->AddText(font, size, {at.x + off, at.y + off}, shadow_of(col), text + line.begin,
                          text + line.end);
        }
        list->AddText(font, size, at, col, text + line.begin, text + line.end);
        y += line_h;
    }
}

namespace {
/// The keyboard and controller focus, apart from the widgets so any batching leaves it alone.
void draw_focus(World& world, ImDrawList* list, const Mapping& map, const UiTheme& theme) {
    UiFocus* focus = world.system<UiFocus>();
    if (!focus || !focus->focused()) return;
    // A frame that reads on any button colour: dark outside, bright inside.
    Rect r = focus->focused_area();
    float w = std::max(2.0f, 3 * map.scale);
    ImVec2 a = map.top_left(r), b = map.bottom_right(r);
    float out = w * 1.5f;
    float radius = std::min(theme.corner_radius * map.scale, std::min(b.x - a.x, b.y - a.y) / 3);
    ImVec2 p0{a.x - out, a.y - out}, p1{b.x + out, b.y + out};
    list->AddRect(p0, p1, u32(theme.focus_edge), radius + out, 0, w * 2);
    list->AddRect(p0, p1, u32(theme.focus), radius + out, 0, w);
}

/// The game's name with a scope reticle standing in for its first O, centred in [a, b].
void draw_logo(ImDrawList* list, const ImguiLayer& fonts, const UiTheme& theme, const UiLogo& logo,
               ImVec2 a, ImVec2 b, float alpha, double now) {
    float size = (b.y - a.y) * 0.9f;
    ImFont* font = fonts.font(size, true);
    const char* head = "L";
    const char* tail = "NGSHOT";
    float head_w = font->CalcTextSizeA(size, FLT_MAX, 0, head).x;
    float tail_w = font->CalcTextSizeA(size, FLT_MAX, 0, tail).x;
    float ring = size * 0.74f, gap = size * 0.06f;
    float total = head_w + gap + ring + gap + tail_w;
    float x = (a.x + b.x - total) * 0.5f;
    float y = (a.y + b.y - size) * 0.5f;
    ImU32 ink = u32(theme.text, alpha), accent = u32(theme.accent, alpha);
    ImU32 shade = u32({0.02f, 0.03f, 0.05f, 0.75f}, alpha);
    float off = std::max(1.f, size * 0.05f);
    for (auto [text, tx] : {std::pair{head, x}, {tail, x + head_w + gap + ring + gap}}) {
        list->AddText(font, size, {tx + off, y + off}, shade, text);
        list->AddText(font, size, {tx, y}, ink, text);
    }
    // The reticle: a ring, a crosshair broken at the centre, a dot, and four turning ticks.
    ImVec2 c{x + head_w + gap + ring * 0.5f, y + size * 0.55f};
    float r = ring * 0.5f, stroke = std::max(2.f, size * 0.075f);
    list->AddCircle({c.x + off, c.y + off}, r, shade, 0, stroke);
    list->AddCircle(c, r, accent, 0, stroke);
    float thin = std::max(1.f, stroke * 0.4f);
    for (auto [dx, dy] : {std::pair{1.f, 0.f}, {-1.f, 0.f}, {0.f, 1.f}, {0.f, -1.f}}) {
        list->AddLine({c.x + dx * r * 0.25f, c.y + dy * r * 0.25f},
                      {c.x + dx * r * 1.18f, c.y + dy * r * 1.18f}, ink, thin);
    }
    list->AddCircleFilled(c, std::max(1.5f, stroke * 0.5f), u32({0.9f, 0.15f, 0.12f, 1}, alpha));
    float turn = float(now) * logo.spin * 3.14159265f / 180;
    for (int i = 0; i < 4; ++i) {
        float ang = turn + 3.14159265f * (0.25f + 0.5f * float(i));
        ImVec2 d{std::cos(ang), std::sin(ang)};
        list->AddLine({c.x + d.x * r * 0.62f, c.y + d.y * r * 0.62f},
                      {c.x + d.x * r * 0.8f, c.y + d.y * r * 0.8f}, accent, thin);
    }
}

/// The label under a button: the first enabled Text on one of its direct children.
const Text* button_label(const SceneObject& o) {
    for (size_t i = 0; i < o.child_count(); ++i)
        if (const Text* t = o.child(i)->get_component<Text>(); t && t->enabled()) return t;
    return nullptr;
}

/// Eases in without overshoot: quick at first, settling at 1.
float ease_out(float t) {
    t = std::clamp(t, 0.f, 1.f);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

/// Whether `o` or one of its descendants is something to press: a dialog, not a HUD line.
bool holds_controls(const SceneObject& o) {
    for (size_t i = 0; i < o.component_count(); ++i)
        if (auto* s = dynamic_cast<Selectable*>(o.component(i)); s && s->enabled()) return true;
    for (size_t i = 0; i < o.child_count(); ++i)
        if (o.child(i)->active_in_hierarchy() && holds_controls(*o.child(i))) return true;
    return false;
}

/// Moves the vertices from `first` on towards `centre`, to `k` of their distance.
void shrink_vertices(ImDrawList* list, int first, ImVec2 centre, float k) {
    for (int i = first; i < list->VtxBuffer.Size; ++i) {
        ImVec2& p = list->VtxBuffer[i].pos;
        p = {centre.x + (p.x - centre.x) * k, centre.y + (p.y - centre.y) * k};
    }
}

}  // namespace

void UiPainter::draw_button_icon(ImDrawList* list, const Button& button, ImVec2 a, ImVec2 b,
                                 float scale, ImU32 col) {
    // The role's icon left of the label when the label leaves room for it, centred without one.
    float w = b.x - a.x, h = b.y - a.y;
    float icon = std::min(h * 0.5f, 40 * scale);
    const Text* label = button_label(button.object());
    if (!label || label->shown().empty()) {
        draw_icon(list, button.icon, {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}, icon * 1.2f, col);
        return;
    }
    float size = float(std::max(1, label->font_size)) * scale;
    const Layout& block = layout(fonts_.font(size), size, label->shown(), w);
    float room = (w - block.width) * 0.5f;  // beside the centred label
    float pad = h * 0.22f;
    if (room < icon + pad * 1.5f) return;
    draw_icon(list, button.icon, {a.x + pad + icon * 0.5f, (a.y + b.y) * 0.5f}, icon, col);
}

void UiPainter::find_reveals(World& world, double now) {
    auto drawn = [](const std::vector<const SceneObject*>& set, const SceneObject* o) {
        return std::binary_search(set.begin(), set.end(), o);
    };
    drawn_before_.swap(drawn_);
    drawn_.clear();
    for (const UiElement& e : elements_) drawn_.push_back(&e.rect->object());
    std::sort(drawn_.begin(), drawn_.end());
    reveals_.erase(std::remove_if(reveals_.begin(), reveals_.end(),
                                  [&](const Reveal& r) {
                                      return now - r.start >= kRevealSeconds ||
                                             !drawn(drawn_, r.root);
                                  }),
                   reveals_.end());
    // A new screen (another scene, or the same one loaded again) comes in whole; only what
    // opens on it later is revealed.
    UiSystem* ui = world.system<UiSystem>();
    bool new_screen = world.scene_index() != drawn_scene_ || ui->screens() != drawn_screens_;
    drawn_scene_ = world.scene_index();
    drawn_screens_ = ui->screens();
    if (new_screen) return reveals_.clear();
    glm::vec2 screen = world.device().screen_size();
    for (const UiElement& e : elements_) {
        const SceneObject& o = e.rect->object();
        if (drawn(drawn_before_, &o)) continue;
        bool inside_new = false;  // the opening's root is an ancestor that appeared with it
        for (const SceneObject* up = o.parent(); up && !inside_new; up = up->parent())
            inside_new = drawn(drawn_, up) && !drawn(drawn_before_, up);
        if (inside_new) continue;
        bool dialog_sized = e.area.width >= screen.x * 0.3f && e.area.height >= screen.y * 0.25f;
        glm::vec2 centre = e.area.min() + glm::vec2(e.area.width, e.area.height) * 0.5f;
        // Already a little in on its first frame, so the press that opened it shows at once.
        if (dialog_sized && holds_controls(o))
            reveals_.push_back({&o, now - kRevealSeconds * 0.15, centre});
    }
}

float UiPainter::reveal_of(const SceneObject& o, double now, glm::vec2& centre) const {
    for (auto it = reveals_.rbegin(); it != reveals_.rend(); ++it) {  // the latest opening first
        const Reveal& r = *it;
        if (&o != r.root && !o.is_child_of(*r.root)) continue;
        centre = r.centre;
        return float((now - r.start) / kRevealSeconds);
    }
    return 1;
}

void UiPainter::find_covers(const UiTheme& theme, float scale, float screen_height,
                            const SceneObject* skip, double now) {
    const Mapping map{scale, screen_height};
    covers_.assign(elements_.size(), ImVec4{0, 0, 0, 0});
    for (size_t i = 0; i < elements_.size(); ++i) {
        const UiElement& e = elements_[i];
        SceneObject& o = e.rect->object();
        if (e.alpha < 0.999f || (skip && (&o == skip || o.is_child_of(*skip)))) continue;
        glm::vec2 centre;
        if (!reveals_.empty() && reveal_of(o, now, centre) < 1) continue;  // still coming in
        bool opaque = false, pressable = false;
        for (size_t c = 0; c < o.component_count(); ++c) {
            Component* comp = o.component(c);
            if (comp->is_destroyed() || !comp->enabled()) continue;
            // A pressable surface takes the state's tint, which may see through.
            if (dynamic_cast<Selectable*>(comp)) pressable = true;
            if (auto* img = dynamic_cast<Image*>(comp))
                opaque = opaque || (!img->sprite && img->fill() >= 1 && img->color.a >= 0.999f);
        }
        ImVec2 a = map.top_left(e.area), b = map.bottom_right(e.area);
        float w = b.x - a.x, h = b.y - a.y;
        if (!opaque || pressable || w < 64 || h < 64) continue;
        // Inside the rounding's corners by a pixel and the edge's fringe.
        float radius =
            covers_screen(a, b) ? 0 : std::min(theme.corner_radius * map.scale, std::min(w, h) / 3);
        float inset = radius * 0.3f + 1;
        covers_[i] = {a.x + inset, a.y + inset, b.x - inset, b.y - inset};
    }
}

ImVec4 UiPainter::cover_within(size_t element, ImVec2 a, ImVec2 b) const {
    ImVec4 best{0, 0, 0, 0};
    float best_area = 0;
    for (size_t j = element + 1; j < covers_.size(); ++j) {
        const ImVec4& c = covers_[j];
        float area = (c.z - c.x) * (c.w - c.y);
        if (c.z > c.x && c.x >= a.x && c.y >= a.y && c.z <= b.x && c.w <= b.y && area > best_area) {
            best = c;
            best_area = area;
        }
    }
    return best;
}

void UiPainter::leave_out_covered(ImDrawList* list) {
    // From the top down: what lies wholly under an opaque panel drawn after it never shows. Its
    // triangles are made empty in place, so the list's commands stay as they are.
    later_covers_.clear();
    // Past 64k vertices the indices count from their command's offset: left as drawn then.
    for (const ImDrawCmd& cmd : list->CmdBuffer)
        if (cmd.VtxOffset != 0) return;
    for (size_t i = drawn_spans_.size(); i-- > 0;) {
        const DrawnSpan& span = drawn_spans_[i];
        if (span.end > span.begin && !later_covers_.empty()) {
            ImVec2 lo{FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX};
            for (int k = span.begin; k < span.end; ++k) {
                ImVec2 p = list->VtxBuffer[int(list->IdxBuffer[k])].pos;
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
            for (const ImVec4& c : later_covers_) {
                if (lo.x < c.x || lo.y < c.y || hi.x > c.z || hi.y > c.w) continue;
                for (int k = span.begin; k + 2 < span.end; k += 3)
                    list->IdxBuffer[k + 1] = list->IdxBuffer[k + 2] = list->IdxBuffer[k];
                break;
            }
        }
        if (covers_[i].z > covers_[i].x) later_covers_.push_back(covers_[i]);
    }
}

void UiPainter::apply_move(const UiMove& move) {
    if (!move.root) return;
    auto from = std::find_if(elements_.begin(), elements_.end(),
                             [&](const UiElement& e) { return &e.rect->object() == move.root; });
    if (from == elements_.end() || from->area.width <= 0 || from->area.height <= 0) return;
    const Rect home = from->area;
    const glm::vec2 k = move.to.size() / home.size();
    for (UiElement& e : elements_) {
        const SceneObject& o = e.rect->object();
        if (&o != move.root && !o.is_child_of(*move.root)) continue;
        glm::vec2 at = move.to.min() + (e.area.min() - home.min()) * k;
        e.area = {at.x, at.y, e.area.width * k.x, e.area.height * k.y};
        e.alpha *= std::clamp(move.alpha, 0.f, 1.f);
    }
}

void UiPainter::paint(World& world, ImDrawList* list, float scale, const SceneObject* skip,
                      const UiMove& move) {
    UiSystem* ui = world.system<UiSystem>();
    if (!ui) return;
    const UiTheme& theme = ui_theme(world.assets());
    Mapping map{scale, world.device().screen_size().y};
    Input& in = world.input();
    glm::vec2 pointer = from_top_left(in.pointer(), map.screen_height);
    Selectable* under = ui->selectable_at(pointer);
    double now = ImGui::GetTime();
    ++frame_;
    ui->draw_list(elements_);
    apply_move(move);
    find_reveals(world, now);

    find_covers(theme, scale, map.screen_height, skip, now);
    drawn_spans_.clear();
    for (size_t i = 0; i < elements_.size(); ++i) {
        const UiElement& e = elements_[i];
        drawn_spans_.push_back({list->IdxBuffer.Size, list->IdxBuffer.Size});
        if (e.alpha <= 0.001f) continue;
        SceneObject& o = e.rect->object();
        if (skip && (&o == skip || o.is_child_of(*skip))) continue;
        glm::vec2 centre{0};
        float reveal = reveals_.empty() ? 1 : ease_out(reveal_of(o, now, centre));
        float alpha = e.alpha * reveal;
        int first_vertex = list->VtxBuffer.Size;
        ImVec2 a = map.top_left(e.area), b = map.bottom_right(e.area);
        draw_element(list, o, theme, a, b, scale, alpha, under, in.pointer_held(0), now,
                     cover_within(i, a, b));
        // A dimmer behind the dialog only fades: shrunk, it would bare the screen's edges.
        if (reveal < 1 && !covers_screen(a, b))
            shrink_vertices(list, first_vertex, map.top_left({centre.x, centre.y, 0, 0}),
                            kRevealStartScale + (1 - kRevealStartScale) * reveal);
        drawn_spans_.back().end = list->IdxBuffer.Size;
    }
    leave_out_covered(list);
    draw_focus(world, list, map, theme);
    draw_fade(world, list, theme, now);
    forget_unused_layouts();
}

void UiPainter::draw_element(ImDrawList* list, SceneObject& o, const UiTheme& theme, ImVec2 a,
                             ImVec2 b, float scale, float alpha, const Selectable* under, bool held,
                             double now, ImVec4 hole) {
    glm::vec4 tint{1};
    Selectable* sel = nullptr;
    Button* button = nullptr;
    Toggle* toggle = nullptr;
    Slider* slider = nullptr;
    const UiLogo* logo = nullptr;
    const UiSymbol* symbol = nullptr;
    // One walk over the components, in place (get_components would allocate for each widget).
    for (size_t i = 0; i < o.component_count(); ++i) {
        Component* c = o.component(i);
        if (c->is_destroyed() || !c->enabled()) continue;
        if (auto* s = dynamic_cast<Selectable*>(c)) {
            sel = s;  // the last enabled one, as the UI system routes presses to
            button = dynamic_cast<Button*>(s);
            toggle = dynamic_cast<Toggle*>(s);
            slider = dynamic_cast<Slider*>(s);
        } else if (auto* l = dynamic_cast<UiLogo*>(c)) {
            logo = l;
        } else if (auto* m = dynamic_cast<UiSymbol*>(c)) {
            symbol = m;
        }
    }
    bool pressed = false;
    if (sel) {
        bool hovered = under == sel;
        pressed = hovered && held;
        tint = selectable_tint(theme.button, sel->is_interactable(), hovered, pressed);
    }
    float w = (b.x - a.x) / scale, h = (b.y - a.y) / scale;  // [UI pixels]
    SurfaceKind kind = button                ? SurfaceKind::Button
                       : covers_screen(a, b) ? SurfaceKind::Flat
                       : w < 24 || h < 24    ? SurfaceKind::Flat
                                             : SurfaceKind::Panel;
    for (size_t i = 0; i < o.component_count(); ++i)
        if (auto* img = dynamic_cast<Image*>(o.component(i));
            img && !img->is_destroyed() && img->enabled())
            draw_image(list, textures_, theme, *img, kind, a, b, colour(img->color, tint, alpha),
                       scale, pressed, hole);
    if (button && button->icon != UiIcon::None)
        draw_button_icon(list, *button, a, b, scale, colour(theme.text, tint, alpha));
    if (toggle) draw_toggle(list, *toggle, a, b, alpha, tint);
    if (slider) draw_slider(list, *slider, theme, a, b, alpha, tint);
    if (symbol && symbol->icon != UiIcon::None) {
        glm::vec4 ink{symbol->color.r, symbol->color.g, symbol->color.b, symbol->color.a};
        draw_icon(list, symbol->icon, {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f},
                  std::min(b.x - a.x, b.y - a.y), colour(theme.text, tint * ink, alpha));
    }
    if (logo) return draw_logo(list, fonts_, theme, *logo, a, b, alpha, now);
    for (size_t i = 0; i < o.component_count(); ++i)
        if (auto* t = dynamic_cast<Text*>(o.component(i)); t && !t->is_destroyed() && t->enabled())
            draw_text(list, *t, a, b, scale, colour(t->color, tint, alpha));
}

void UiPainter::draw_fade(World& world, ImDrawList* list, const UiTheme& theme, double now) {
    // A scene the game switches to fades in from black, drawn over it so nothing waits for the
    // fade; the first scene of the run shows at once.
    if (world.scene_index() != faded_scene_) {
        fade_start_ = faded_scene_ < 0 ? -1e9 : now;
        faded_scene_ = world.scene_index();
    }
    float t = float(now - fade_start_) / theme.fade_seconds;
    if (t >= 1) return;
    float alpha = 1 - std::clamp(t, 0.f, 1.f);
    ImVec2 size = ImGui::GetIO().DisplaySize;
    list->AddRectFilled({0, 0}, size, IM_COL32(0, 0, 0, int(alpha * alpha * 255)));
}

}  // namespace ls::gfx
