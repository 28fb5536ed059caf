// Index of this file:
// [SECTION] Noise and painting helpers
// [SECTION] Ground
// [SECTION] Walls
// [SECTION] Materials
// [SECTION] Library
#include "platform/backend/surface_textures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

#include "platform/texture.h"

namespace ls::gfx {

namespace {

// [SECTION] Noise and painting helpers --------------------------------------------------------

using Rgb = glm::vec3;

float hash(int x, int y, int seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

/// Value noise that wraps every `period` cells, so the pictures tile.
float noise(float x, float y, int period, int seed) {
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    float fx = x - float(xi), fy = y - float(yi);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) {
        return hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    float a = at(xi, yi) + (at(xi + 1, yi) - at(xi, yi)) * fx;
    float b = at(xi, yi + 1) + (at(xi + 1, yi + 1) - at(xi, yi + 1)) * fx;
    return a + (b - a) * fy;
}

/// Three octaves over the unit square, `cells` across at the coarsest. [0-1]
float fbm(float u, float v, int cells, int seed) {
    float n = 0, amp = 0.57f;
    for (int o = 0; o < 3; ++o, cells *= 2, amp *= 0.5f)
        n += amp * noise(u * float(cells), v * float(cells), cells, seed + o);
    return n;
}

float box(float x, float lo, float hi) {
    return x >= lo && x < hi ? 1.0f : 0.0f;
}

/// Paints a `size` square picture; `paint` gets u, v in [0, 1) from the top left.
std::unique_ptr<Texture> paint(int size, const std::function<Rgb(float, float)>& paint) {
    auto t = std::make_unique<Texture>();
    t->width = t->height = size;
    t->pixels.resize(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Rgb c =
                glm::clamp(paint((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size)),
                           Rgb(0), Rgb(1));
            uint8_t* p = &t->pixels[(size_t(y) * size_t(size) + size_t(x)) * 4];
            p[0] = uint8_t(c.x * 255);
            p[1] = uint8_t(c.y * 255);
            p[2] = uint8_t(c.z * 255);
            p[3] = 255;
        }
    t->revision = 1;
    return t;
}

// [SECTION] Ground ----------------------------------------------------------------------------

Rgb sand(float u, float v) {
    // Wind ripples: bands across, bent by noise, with a few darker grains.
    float warp = fbm(u, v, 4, 11) * 2.5f;
    float ripple = 0.5f + 0.5f * std::sin((v * 9 + warp) * 6.2831853f);
    float grain = hash(int(u * 512), int(v * 512), 3);
    Rgb c = glm::mix(Rgb(0.80f, 0.69f, 0.49f), Rgb(0.92f, 0.82f, 0.62f), ripple * 0.8f);
    return c * (0.93f + 0.1f * fbm(u, v, 8, 5)) - Rgb(grain > 0.93f ? 0.07f : 0.0f);
}

Rgb asphalt(float u, float v) {
    float n = fbm(u, v, 16, 21);
    Rgb c = Rgb(0.24f, 0.245f, 0.26f) * (0.85f + 0.3f * n);
    if (hash(int(u * 256), int(v * 256), 7) > 0.96f) c += Rgb(0.06f);  // stones
    // A dashed white line between two lanes and a yellow edge line: one carriageway per picture.
    float dash = box(u, 0.49f, 0.51f) * box(std::fmod(v * 2, 1.0f), 0.0f, 0.45f);
    float edge = box(u, 0.0f, 0.012f);
    float wear = 0.8f + 0.2f * fbm(u, v, 8, 9);
    c = glm::mix(c, Rgb(0.92f, 0.9f, 0.84f) * wear, dash);
    return glm::mix(c, Rgb(0.9f, 0.72f, 0.2f) * wear, edge);
}

Rgb pavement(float u, float v) {
    // 4 x 4 slabs with grout, each a shade of its own.
    int sx = int(u * 4), sy = int(v * 4);
    float fu = u * 4 - float(sx), fv = v * 4 - float(sy);
    float grout = std::max(box(fu, 0, 0.04f), box(fv, 0, 0.04f));
    float shade = 0.9f + 0.12f * hash(sx, sy, 31);
    Rgb c = Rgb(0.66f, 0.66f, 0.64f) * shade * (0.92f + 0.12f * fbm(u, v, 8, 33));
    return glm::mix(c, Rgb(0.38f, 0.38f, 0.37f), grout);
}

// [SECTION] Walls -----------------------------------------------------------------------------

/// A window (or a door) at [x0, x1] x [y0, y1] of a bay: frame, dark glass, a lighter sill.
Rgb opening(Rgb wall, float u, float v, float x0, float x1, float y0, float y1, bool door) {
    if (u < x0 - 0.03f || u > x1 + 0.03f || v < y0 - 0.03f || v > y1 + 0.04f) return wall;
    if (v > y1 && v <= y1 + 0.04f && !door) return Rgb(0.85f, 0.84f, 0.8f);   // sill
    if (u < x0 || u > x1 || v < y0 || v > y1) return Rgb(0.3f, 0.3f, 0.32f);  // frame
    if (door)
        return Rgb(0.36f, 0.24f, 0.15f) * (0.85f + 0.15f * box(std::fmod(u * 8, 1.0f), 0, 0.8f));
    float sky = 1 - (v - y0) / (y1 - y0);  // the sky's reflection, lighter at the top
    Rgb glass = glm::mix(Rgb(0.16f, 0.22f, 0.3f), Rgb(0.45f, 0.55f, 0.65f), sky * 0.6f);
    bool mullion = std::abs(u - (x0 + x1) * 0.5f) < 0.012f;
    return mullion ? Rgb(0.3f, 0.3f, 0.32f) : glass;
}

/// One bay wide, two storeys high: the upper half an upper floor (a window), the lower half the
/// ground floor (a door beside a window). `wall` paints the bare wall.
Rgb facade(float u, float v, const std::function<Rgb(float, float)>& wall) {
    Rgb w = wall(u, v);
    if (v < 0.5f) return opening(w, u, v * 2, 0.28f, 0.72f, 0.22f, 0.72f, false);
    float g = (v - 0.5f) * 2;
    Rgb c = opening(w, u, g, 0.12f, 0.42f, 0.3f, 1.0f, true);
    c = opening(c, u, g, 0.56f, 0.88f, 0.3f, 0.7f, false);
    return g > 0.96f ? c * 0.8f : c;  // a darker plinth at the foot
}

Rgb plaster(float u, float v) {
    float n = fbm(u, v, 6, 41);
    return Rgb(0.88f, 0.86f, 0.8f) * (0.9f + 0.14f * n);
}

Rgb brick(float u, float v) {
    // 8 courses per storey, half-brick offset every other course.
    float rows = 16, cols = 5;
    int row = int(v * rows);
    float x = u * cols + (row % 2 ? 0.5f : 0.0f);
    int col = int(std::floor(x));
    float fx = x - float(col), fy = v * rows - float(row);
    float mortar = std::max(box(fx, 0, 0.06f), box(fy, 0, 0.12f));
    Rgb b = Rgb(0.62f, 0.33f, 0.24f) * (0.85f + 0.25f * hash(col, row, 51));
    return glm::mix(b, Rgb(0.75f, 0.72f, 0.66f), mortar);
}

// [SECTION] Materials -------------------------------------------------------------------------

Rgb wood(float u, float v) {
    // Planks across, each its own shade, grain along them, dark gaps between.
    int plank = int(v * 6);
    float fv = v * 6 - float(plank);
    float grain = 0.5f + 0.5f * std::sin((u * 3 + fbm(u, v, 4, 61 + plank) * 1.5f) * 40.0f);
    Rgb c = Rgb(0.62f, 0.45f, 0.28f) * (0.8f + 0.25f * hash(plank, 0, 63)) * (0.9f + 0.12f * grain);
    return fv < 0.05f ? Rgb(0.2f, 0.14f, 0.09f) : c;
}

Rgb metal(float u, float v) {
    // Corrugated sheets: ridges across, a seam per sheet, patches of rust.
    float ridge = 0.5f + 0.5f * std::sin(u * 16 * 6.2831853f);
    float rust = std::clamp((fbm(u, v, 4, 71) - 0.55f) * 4, 0.0f, 1.0f);
    Rgb c = glm::mix(Rgb(0.5f, 0.53f, 0.55f), Rgb(0.72f, 0.75f, 0.77f), ridge);
    c = glm::mix(c, Rgb(0.52f, 0.32f, 0.18f), rust * 0.7f);
    return box(v, 0, 0.015f) > 0 ? c * 0.6f : c;
}

Rgb foliage(float u, float v) {
    float n = fbm(u, v, 8, 81), m = fbm(u, v, 16, 83);
    Rgb c = glm::mix(Rgb(0.16f, 0.32f, 0.12f), Rgb(0.36f, 0.55f, 0.2f), n);
    return c * (0.75f + 0.4f * m);
}

Rgb water(float u, float v) {
    float n = fbm(u, v, 4, 91);
    float crest = std::pow(std::max(0.0f, std::sin((v * 6 + n * 2) * 6.2831853f)), 12.0f);
    Rgb c = glm::mix(Rgb(0.1f, 0.48f, 0.56f), Rgb(0.2f, 0.66f, 0.7f), n);
    return glm::mix(c, Rgb(0.92f, 0.97f, 0.98f), crest * 0.75f);
}

// [SECTION] Library ---------------------------------------------------------------------------

std::unique_ptr<Texture> make(Surface s) {
    switch (s) {
        case Surface::Sand:
            return paint(128, sand);
        case Surface::Asphalt:
            return paint(128, asphalt);
        case Surface::Pavement:
            return paint(128, pavement);
        case Surface::Plaster:
            return paint(128, [](float u, float v) { return facade(u, v, plaster); });
        case Surface::Brick:
            return paint(128, [](float u, float v) { return facade(u, v, brick); });
        case Surface::Wood:
            return paint(128, wood);
        case Surface::Metal:
            return paint(128, metal);
        case Surface::Foliage:
            return paint(64, foliage);
        case Surface::Water:
            return paint(128, water);
        case Surface::None:
        case Surface::Count:
            break;
    }
    return paint(1, [](float, float) { return Rgb(1); });
}

}  // namespace

const Texture& surface_texture(Surface s) {
    static std::array<std::unique_ptr<Texture>, size_t(Surface::Count)> cache;
    auto& t = cache[size_t(s)];
    if (!t) t = make(s);
    return *t;
}

SurfaceMapping surface_mapping(Surface s) {
    switch (s) {
        case Surface::Sand:
            return {7, 0, false};
        case Surface::Asphalt:
            return {14, 0, false};
        case Surface::Pavement:
            return {3, 0, false};
        case Surface::Plaster:
        case Surface::Brick:
            return {4, 3.2f, true};  // one bay wide, one storey per row
        case Surface::Wood:
            return {1.5f, 0, false};
        case Surface::Metal:
            return {2, 0, false};
        case Surface::Foliage:
            return {1.5f, 0, false};
        case Surface::Water:
            return {9, 0, false};
        case Surface::None:
        case Surface::Count:
            break;
    }
    return {};
}

}  // namespace ls::gfx
