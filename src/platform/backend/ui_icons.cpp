/*
 * Turns an icon id into filled shapes and strokes appended to the caller's ImGui draw list. Shapes
 * are laid out in fractions of the icon's size around its centre, x right and y down, and a small
 * helper scales them into the list's coordinates. One switch picks the icon and either draws it in
 * place or hands it to a shape function; the left and right arrows and chevrons share one function
 * each, mirrored by a sign. Nothing is kept between calls, but arcs gather in the list's path
 * until stroked, so each arc is stroked before the next begins.
 */
#include "platform/backend/ui_icons.h"

#include <algorithm>
#include <cmath>

namespace ls::gfx {

namespace {

constexpr float kPi = 3.14159265f;

// Maps icon fractions to list coordinates: the icon's square runs from -0.5 to 0.5 on both axes,
// so with c.x = 100 and s = 40, x = 0.45 lands at 118.
ImVec2 at(ImVec2 c, float s, float x, float y) {
    return {c.x + x * s, c.y + y * s};
}

void gear(ImDrawList* l, ImVec2 c, float s, ImU32 col) {
    // Eight teeth around a ring, a hole in the middle.
    constexpr int kTeeth = 8;
    for (int i = 0; i < kTeeth; ++i) {
        float a = 2 * kPi * float(i) / kTeeth;
        // d points out along the tooth and n across it; the corners built from them run clockwise
        // on screen, the order ImGui's anti-aliased fill expects.
        ImVec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
        // w is half a tooth's width, so a tooth is 0.2 of the size across.
        float r0 = 0.28f * s, r1 = 0.48f * s, w = 0.1f * s;
        ImVec2 q[4] = {{c.x + d.x * r0 - n.x * w, c.y + d.y * r0 - n.y * w},
                       {c.x + d.x * r1 - n.x * w, c.y + d.y * r1 - n.y * w},
                       {c.x + d.x * r1 + n.x * w, c.y + d.y * r1 + n.y * w},
                       {c.x + d.x * r0 + n.x * w, c.y + d.y * r0 + n.y * w}};
        l->AddConvexPolyFilled(q, 4, col);
    }
    // The stroke is centred on its radius, so the ring covers 0.18 to 0.34 of the size: it
    // overlaps the tooth roots at 0.28 and leaves a hole of radius 0.18.
    l->AddCircle(c, 0.26f * s, col, 0, 0.16f * s);
}

void star(ImDrawList* l, ImVec2 c, float s, ImU32 col) {
    // Five triangles around a pentagon: convex pieces the draw list fills exactly.
    ImVec2 outer[5], inner[5];
    for (int i = 0; i < 5; ++i) {
        // Starts at -90 degrees, which is up because y grows downwards; each inner corner follows
        // its outer point by 36 degrees.
        float a = -kPi / 2 + 2 * kPi * float(i) / 5;
        float b = a + kPi / 5;
        outer[i] = {c.x + std::cos(a) * 0.48f * s, c.y + std::sin(a) * 0.48f * s};
        inner[i] = {c.x + std::cos(b) * 0.2f * s, c.y + std::sin(b) * 0.2f * s};
    }
    l->AddConvexPolyFilled(inner, 5, col);
    // Point i stands on the inner corners either side of it; (i + 4) % 5 is the one before, so
    // point 0 uses corners 4 and 0.
    for (int i = 0; i < 5; ++i) l->AddTriangleFilled(inner[(i + 4) % 5], outer[i], inner[i], col);
}

void speaker(ImDrawList* l, ImVec2 c, float s, ImU32 col) {
    // The body ends at x = 0.02, leaving the right side free for the sound waves or the cross.
    ImVec2 body[6] = {at(c, s, -0.45f, -0.15f), at(c, s, -0.22f, -0.15f), at(c, s, 0.02f, -0.4f),
                      at(c, s, 0.02f, 0.4f),    at(c, s, -0.22f, 0.15f),  at(c, s, -0.45f, 0.15f)};
    l->AddConvexPolyFilled(body, 6, col);
}

// `dir` is 1 for right and -1 for left, and mirrors each x.
void arrow(ImDrawList* l, ImVec2 c, float s, ImU32 col, float dir) {
    float w = 0.13f * s;
    // The shaft stops at 0.4, short of the tip at 0.48: the head is still 0.072 to either side
    // there, just enough to hide the shaft's half width of 0.065.
    l->AddLine(at(c, s, -0.4f * dir, 0), at(c, s, 0.4f * dir, 0), col, w);
    l->AddTriangleFilled(at(c, s, 0.48f * dir, 0), at(c, s, 0.08f * dir, -0.36f),
                         at(c, s, 0.08f * dir, 0.36f), col);
}

void chevron(ImDrawList* l, ImVec2 c, float s, ImU32 col, float dir) {
    // A bold open angle pointing `dir`, its tip a little forward of the centre so it looks centred.
    ImVec2 pts[3] = {at(c, s, -0.12f * dir, -0.38f), at(c, s, 0.2f * dir, 0),
                     at(c, s, -0.12f * dir, 0.38f)};
    // The stroke keeps at least 2 units, so it stays bold below a size of about 12.
    l->AddPolyline(pts, 3, col, 0, std::max(2.f, 0.17f * s));
}

}  // namespace

void draw_icon(ImDrawList* l, UiIcon icon, ImVec2 c, float s, ImU32 col) {
    // The floor takes over below a size of 12.5: at 10 the stroke would be 1.2 and is drawn at
    // 1.5.
    float w = std::max(1.5f, 0.12f * s);  // stroke width
    switch (icon) {
        case UiIcon::None:
        case UiIcon::Count:
            return;
        case UiIcon::Play:
            // Spans -0.3 to 0.45 rather than equal halves, because a triangle's weight sits near
            // its base: its centroid falls at -0.05, close to the centre.
            l->AddTriangleFilled(at(c, s, -0.3f, -0.42f), at(c, s, 0.45f, 0),
                                 at(c, s, -0.3f, 0.42f), col);
            return;
        case UiIcon::Back:
            arrow(l, c, s, col, -1);
            return;
        case UiIcon::Next:
            arrow(l, c, s, col, 1);
            return;
        case UiIcon::Settings:
            gear(l, c, s, col);
            return;
        case UiIcon::Cart: {
            ImVec2 basket[4] = {at(c, s, -0.32f, -0.22f), at(c, s, 0.46f, -0.22f),
                                at(c, s, 0.34f, 0.16f), at(c, s, -0.2f, 0.16f)};
            l->AddConvexPolyFilled(basket, 4, col);
            l->AddLine(at(c, s, -0.5f, -0.38f), at(c, s, -0.34f, -0.38f), col, w);
            // Runs from the handle down to the basket's lower left corner, joining the two.
            l->AddLine(at(c, s, -0.36f, -0.38f), at(c, s, -0.2f, 0.16f), col, w);
            l->AddCircleFilled(at(c, s, -0.14f, 0.36f), 0.09f * s, col);
            l->AddCircleFilled(at(c, s, 0.28f, 0.36f), 0.09f * s, col);
            return;
        }
        case UiIcon::Lock:
            l->AddRectFilled(at(c, s, -0.36f, -0.04f), at(c, s, 0.36f, 0.48f), col, 0.08f * s);
            // With y down, the angles from pi to 2 pi trace the upper half of the circle, the
            // shackle's bow.
            l->PathArcTo(at(c, s, 0, -0.14f), 0.22f * s, kPi, 2 * kPi);
            l->PathStroke(col, 0, w);
            // The legs start at the bow's ends and run to y = 0, past the body's top at -0.04, so
            // no gap shows.
            l->AddLine(at(c, s, -0.22f, -0.14f), at(c, s, -0.22f, 0), col, w);
            l->AddLine(at(c, s, 0.22f, -0.14f), at(c, s, 0.22f, 0), col, w);
            return;
        case UiIcon::Star:
            star(l, c, s, col);
            return;
        case UiIcon::Coin:
            l->AddCircleFilled(c, 0.46f * s, col);
            // Translucent black darkens the disc beneath, so the rim and mark show as shades of
            // whatever `col` is; the disc has to come first.
            l->AddCircle(c, 0.32f * s, IM_COL32(0, 0, 0, 90), 0, w * 0.8f);
            l->AddLine(at(c, s, 0, -0.18f), at(c, s, 0, 0.18f), IM_COL32(0, 0, 0, 110), w);
            return;
        case UiIcon::Replay:
            // Sweeps 315 degrees, from -63 to 252, leaving a 45 degree gap at the top; the
            // arrowhead sits over the starting end.
            l->PathArcTo(c, 0.36f * s, -kPi * 0.35f, kPi * 1.4f);
            l->PathStroke(col, 0, w);
            l->AddTriangleFilled(at(c, s, 0.06f, -0.5f), at(c, s, 0.44f, -0.36f),
                                 at(c, s, 0.1f, -0.12f), col);
            return;
        case UiIcon::SoundOn:
            speaker(l, c, s, col);
            // Both waves are centred on the speaker's right edge and open 45 degrees either way.
            // Stroking clears the path, which keeps the second arc from being joined to the first.
            l->PathArcTo(at(c, s, 0.02f, 0), 0.22f * s, -kPi / 4, kPi / 4);
            l->PathStroke(col, 0, w * 0.8f);
            l->PathArcTo(at(c, s, 0.02f, 0), 0.4f * s, -kPi / 4, kPi / 4);
            l->PathStroke(col, 0, w * 0.8f);
            return;
        case UiIcon::SoundOff:
            speaker(l, c, s, col);
            l->AddLine(at(c, s, 0.14f, -0.16f), at(c, s, 0.42f, 0.16f), col, w);
            l->AddLine(at(c, s, 0.14f, 0.16f), at(c, s, 0.42f, -0.16f), col, w);
            return;
        case UiIcon::Camera:
            l->AddRectFilled(at(c, s, -0.48f, -0.24f), at(c, s, 0.48f, 0.36f), col, 0.08f * s);
            l->AddRectFilled(at(c, s, -0.16f, -0.38f), at(c, s, 0.16f, -0.2f), col, 0.04f * s);
            // The dark disc goes over the body and a smaller one in `col` over that, leaving a
            // dark ring from 0.12 to 0.2 as the lens.
            l->AddCircleFilled(at(c, s, 0, 0.06f), 0.2f * s, IM_COL32(0, 0, 0, 120));
            l->AddCircleFilled(at(c, s, 0, 0.06f), 0.12f * s, col);
            return;
        case UiIcon::Close:
            l->AddLine(at(c, s, -0.34f, -0.34f), at(c, s, 0.34f, 0.34f), col, w * 1.2f);
            l->AddLine(at(c, s, -0.34f, 0.34f), at(c, s, 0.34f, -0.34f), col, w * 1.2f);
            return;
        case UiIcon::Check: {
            ImVec2 pts[3] = {at(c, s, -0.38f, 0.02f), at(c, s, -0.1f, 0.3f), at(c, s, 0.4f, -0.3f)};
            l->AddPolyline(pts, 3, col, 0, w * 1.2f);
            return;
        }
        case UiIcon::Home:
            l->AddTriangleFilled(at(c, s, 0, -0.48f), at(c, s, 0.5f, -0.02f),
                                 at(c, s, -0.5f, -0.02f), col);
            // The walls start at -0.04, slightly above the roof's base at -0.02, so the overlap
            // hides the seam.
            l->AddRectFilled(at(c, s, -0.32f, -0.04f), at(c, s, 0.32f, 0.44f), col);
            return;
        case UiIcon::Pause:
            l->AddRectFilled(at(c, s, -0.3f, -0.38f), at(c, s, -0.08f, 0.38f), col);
            l->AddRectFilled(at(c, s, 0.08f, -0.38f), at(c, s, 0.3f, 0.38f), col);
            return;
        case UiIcon::Info:
            l->AddCircle(c, 0.44f * s, col, 0, w * 0.8f);
            l->AddCircleFilled(at(c, s, 0, -0.2f), 0.07f * s, col);
            l->AddLine(at(c, s, 0, -0.04f), at(c, s, 0, 0.26f), col, w);
            return;
        case UiIcon::ChevronLeft:
            chevron(l, c, s, col, -1);
            return;
        case UiIcon::ChevronRight:
            chevron(l, c, s, col, 1);
            return;
    }
}

}  // namespace ls::gfx
