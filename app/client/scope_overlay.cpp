/*
 * Draws the scope view's marks into an ImGui draw list: the reticle with its on-target brackets,
 * the civilian sign, the zoom pips and the breath bar. The functions keep no state and work from
 * the centre c and radius r they are given, sizing marks as fractions of r, mostly with a floor so
 * they stay visible in a small eyepiece. Dark outlines go in before the coloured shapes they
 * surround, since later draw calls cover earlier ones.
 */
#include "client/scope_overlay.h"

#include <algorithm>

namespace ls {

namespace {

// The outline has a fixed alpha of 140 however faint c is, but a fully transparent c gets none, so
// an invisible mark leaves no dark trace.
ImU32 shadow_of(ImU32 c) {
    return (c & IM_COL32_A_MASK) ? IM_COL32(0, 0, 0, 140) : 0;
}

void line(ImDrawList* l, ImVec2 a, ImVec2 b, ImU32 c, float w) {
    l->AddLine(a, b, shadow_of(c), w + 2);
    l->AddLine(a, b, c, w);
}

}  // namespace

void draw_crosshair(ImDrawList* l, ImVec2 c, float r, ImU32 col, CrosshairShape shape,
                    bool on_target) {
    // The floor holds up to r = 250; at r = 400 the width is 2.4 and the clear gap around the aim
    // point is 16.
    const float w = std::max(1.5f, r * 0.006f);
    const float gap = r * 0.04f;
    switch (shape) {
        case CrosshairShape::Cross:
        case CrosshairShape::MilDot:
            // Thin centre lines, thick posts towards the rim.
            for (ImVec2 d : {ImVec2(1, 0), ImVec2(-1, 0), ImVec2(0, 1), ImVec2(0, -1)}) {
                line(l, {c.x + d.x * gap, c.y + d.y * gap},
                     {c.x + d.x * r * 0.6f, c.y + d.y * r * 0.6f}, col, w);
                line(l, {c.x + d.x * r * 0.6f, c.y + d.y * r * 0.6f},
                     {c.x + d.x * r, c.y + d.y * r}, col, w * 3);
            }
            if (shape == CrosshairShape::MilDot)
                for (int i = 1; i <= 4; ++i)
                    for (ImVec2 d : {ImVec2(1, 0), ImVec2(-1, 0), ImVec2(0, 1), ImVec2(0, -1)})
                        l->AddCircleFilled(
                            {c.x + d.x * r * 0.12f * float(i), c.y + d.y * r * 0.12f * float(i)},
                            w * 1.6f, col);
            break;
        case CrosshairShape::Dot:
            l->AddCircleFilled(c, w * 3.5f, shadow_of(col));
            l->AddCircleFilled(c, w * 2.5f, col);
            break;
        case CrosshairShape::Circle:
            l->AddCircle(c, r * 0.12f, shadow_of(col), 0, w + 2);
            l->AddCircle(c, r * 0.12f, col, 0, w);
            l->AddCircleFilled(c, w * 1.5f, col);
            break;
        default:
            break;
    }
    if (!on_target) return;
    // On target: four corner brackets close around the centre.
    const float s = r * 0.16f, k = r * 0.06f;
    // Corners sit at 0.16 r on both axes and their arms run back towards the axes: at r = 400 from
    // 64 to 40.
    for (ImVec2 d : {ImVec2(1, 1), ImVec2(-1, 1), ImVec2(1, -1), ImVec2(-1, -1)}) {
        ImVec2 corner{c.x + d.x * s, c.y + d.y * s};
        line(l, corner, {corner.x - d.x * k, corner.y}, col, w * 1.5f);
        line(l, corner, {corner.x, corner.y - d.y * k}, col, w * 1.5f);
    }
}

void draw_civilian_cue(ImDrawList* l, ImVec2 c, float r) {
    const ImU32 col = IM_COL32(90, 220, 255, 240);
    // k is ring times the cosine of 45 degrees, which puts both ends of the slash on the ring.
    const float w = std::max(2.0f, r * 0.01f), ring = r * 0.16f, k = ring * 0.7071f;
    l->AddCircle(c, ring, shadow_of(col), 0, w + 2);
    l->AddCircle(c, ring, col, 0, w);
    line(l, {c.x - k, c.y - k}, {c.x + k, c.y + k}, col, w);
}

void draw_zoom_steps(ImDrawList* l, ImVec2 c, float r, int step, int count) {
    if (count < 2) return;
    // In the black beside the eyepiece's lower left, clear of the reticle and of the controls
    // that stand on the right.
    const float pip = std::max(4.f, r * 0.02f);
    const float spacing = pip * 3;
    // Starts far enough left for the last pip to land at 0.78 r: with r = 400 and three steps, the
    // offsets are -360, -336 and -312.
    float x = c.x - r * 0.78f - spacing * float(count - 1);
    float y = c.y + r * 0.86f;
    for (int i = 0; i < count; ++i, x += spacing) {
        if (i == step)
            l->AddCircleFilled({x, y}, pip, IM_COL32(240, 240, 240, 230));
        else
            l->AddCircle({x, y}, pip, IM_COL32(240, 240, 240, 180), 0, 2);
    }
}

void draw_breath_meter(ImDrawList* l, ImVec2 c, float r, float breath, bool holding, bool gasping) {
    // Mirrors the zoom pips, in the black beside the eyepiece's lower left.
    const float h = std::max(6.f, r * 0.03f);
    const float w = r * 0.36f;
    ImVec2 a{c.x - r * 0.78f - w, c.y + r * 0.86f - h * 0.5f};
    ImVec2 b{a.x + w, a.y + h};
    // Gasping wins when both flags are set.
    ImU32 fill = gasping   ? IM_COL32(230, 80, 70, 235)
                 : holding ? IM_COL32(120, 190, 255, 235)
                           : IM_COL32(240, 240, 240, 210);
    l->AddRectFilled(a, b, IM_COL32(0, 0, 0, 160), h * 0.5f);
    float f = std::clamp(breath, 0.0f, 1.0f);
    if (f > 0.01f) l->AddRectFilled(a, {a.x + w * f, b.y}, fill, h * 0.5f);
    l->AddRect(a, b, IM_COL32(240, 240, 240, 180), h * 0.5f, 0, 1.5f);
}

}  // namespace ls
