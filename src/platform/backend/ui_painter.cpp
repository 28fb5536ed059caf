#include "platform/backend/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend/imgui_layer.h"
#include "platform/backend/scene_renderer.h"
#include "platform/rect_transform.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/ui_system.h"
#include "platform/ui_text.h"
#include "platform/ui_toggle.h"
#include "platform/world.h"

namespace ls::gfx {

glm::vec4 selectable_tint(bool interactable, bool hovered, bool pressed) {
    if (!interactable) return {0.78f, 0.78f, 0.78f, 0.5f};
    if (pressed) return {0.78f, 0.78f, 0.78f, 1};
    if (hovered) return {0.96f, 0.96f, 0.96f, 1};
    return {1, 1, 1, 1};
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

std::vector<std::string> wrap_lines(ImFont* font, float size, const std::string& text,
                                    float width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string para =
            text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        const char* b = para.c_str();
        const char* e = b + para.size();
        if (b == e) lines.emplace_back();
        while (b < e) {
            const char* cut =
                width > 0 ? font->CalcWordWrapPositionA(size / font->FontSize, b, e, width) : e;
            if (cut == b) cut = b + 1;  // a single glyph wider than the box still shows
            std::string line(b, cut);
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line);
            b = cut;
            while (b < e && *b == ' ') ++b;
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

/// Rows of text are this many glyph heights apart.
constexpr float kLineSpacing = 1.15f;

/// Near-black at most of the text's own opacity, so a fading text takes its shadow with it.
ImU32 shadow_of(ImU32 col) {
    ImU32 alpha = ((col >> IM_COL32_A_SHIFT) & 0xFF) * 7 / 10;
    return IM_COL32(10, 12, 16, alpha);
}

void draw_text(ImDrawList* list, const ImguiLayer& fonts, const Text& t, ImVec2 a, ImVec2 b,
               float scale, ImU32 col) {
    const std::string& shown = t.shown();
    if (shown.empty()) return;
    float size = float(std::max(1, t.font_size)) * scale;
    ImFont* font = fonts.font(size);
    TextBlock block = layout_text(font, size, shown, b.x - a.x);
    float line_h = size * kLineSpacing;
    int column = int(t.alignment) % 3;  // left, centre, right
    int row = int(t.alignment) / 3;     // upper, middle, lower
    float y = row == 0 ? a.y : row == 1 ? (a.y + b.y - block.height) * 0.5f : b.y - block.height;
    for (const std::string& line : block.lines) {
        float w = font->CalcTextSizeA(size, FLT_MAX, 0, line.c_str()).x;
        float x = column == 0 ? a.x : column == 1 ? (a.x + b.x - w) * 0.5f : b.x - w;
        ImVec2 at{x, y + (line_h - size) * 0.5f};
        if (t.shadow) {
            float off = std::max(1.f, size * 0.06f);
            list->AddText(font, size, {at.x + off, at.y + off}, shadow_of(col), line.c_str());
        }
        list->AddText(font, size, at, col, line.c_str());
        y += line_h;
    }
}

void draw_image(ImDrawList* list, SceneRenderer& textures, const Image& img, ImVec2 a, ImVec2 b,
                ImU32 col) {
    float fill = img.fill();
    if (fill <= 0) return;
    ImVec2 end{a.x + (b.x - a.x) * fill, b.y};
    const Sprite* s = img.sprite.get();
    if (!s || !s->texture) {
        list->AddRectFilled(a, end, col);
        return;
    }
    auto id = reinterpret_cast<ImTextureID>(
        static_cast<intptr_t>(textures.texture_id(s->texture.get(), false)));
    ImVec2 uv0{s->u, s->v}, uv1{s->u + s->uw * fill, s->v + s->vh};
    list->AddImage(id, a, end, uv0, uv1, col);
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

void draw_slider(ImDrawList* list, const Slider& s, ImVec2 a, ImVec2 b, float alpha,
                 glm::vec4 tint) {
    float h = b.y - a.y;
    float track = std::clamp(h * 0.3f, 4.f, 16.f);
    float cy = (a.y + b.y) * 0.5f;
    float knob = std::clamp(h * 0.45f, 6.f, 24.f);
    float x0 = a.x + knob, x1 = b.x - knob;
    float x = x0 + (x1 - x0) * s.normalized_value();
    list->AddRectFilled({x0, cy - track / 2}, {x1, cy + track / 2},
                        colour({0.12f, 0.14f, 0.17f, 0.85f}, tint, alpha), track / 2);
    list->AddRectFilled({x0, cy - track / 2}, {x, cy + track / 2},
                        colour({0.35f, 0.75f, 0.95f, 1}, tint, alpha), track / 2);
    list->AddCircleFilled({x, cy}, knob, colour({0.97f, 0.97f, 0.97f, 1}, tint, alpha));
    list->AddCircle({x, cy}, knob, colour({0.12f, 0.14f, 0.17f, 1}, tint, alpha), 0, 2);
}

}  // namespace

TextBlock layout_text(ImFont* font, float size, const std::string& text, float width) {
    TextBlock block;
    block.lines = wrap_lines(font, size, text, width);
    for (const std::string& line : block.lines)
        block.width = std::max(block.width, font->CalcTextSizeA(size, FLT_MAX, 0, line.c_str()).x);
    block.height = size * kLineSpacing * float(block.lines.size());
    return block;
}

void UiPainter::paint(World& world, ImDrawList* list, float scale, const SceneObject* skip) {
    UiSystem* ui = world.system<UiSystem>();
    if (!ui) return;
    Mapping map{scale, world.device().screen_size().y};
    Input& in = world.input();
    glm::vec2 pointer = from_top_left(in.pointer(), map.screen_height);
    Selectable* under = ui->selectable_at(pointer);

    for (const UiElement& e : ui->draw_list()) {
        if (e.alpha <= 0.001f) continue;
        SceneObject& o = e.rect->object();
        if (skip && (&o == skip || o.is_child_of(*skip))) continue;
        ImVec2 a = map.top_left(e.area), b = map.bottom_right(e.area);
        glm::vec4 tint{1};
        Selectable* sel = nullptr;
        for (Selectable* s : o.get_components<Selectable>())
            if (s->enabled()) sel = s;
        if (sel) {
            bool hovered = under == sel;
            tint = selectable_tint(sel->is_interactable(), hovered, hovered && in.pointer_held(0));
        }
        for (Image* img : o.get_components<Image>())
            if (img->enabled())
                draw_image(list, textures_, *img, a, b, colour(img->color, tint, e.alpha));
        if (auto* t = dynamic_cast<Toggle*>(sel)) draw_toggle(list, *t, a, b, e.alpha, tint);
        if (auto* s = dynamic_cast<Slider*>(sel)) draw_slider(list, *s, a, b, e.alpha, tint);
        for (Text* t : o.get_components<Text>())
            if (t->enabled())
                draw_text(list, fonts_, *t, a, b, scale, colour(t->color, tint, e.alpha));
    }
}

}  // namespace ls::gfx
