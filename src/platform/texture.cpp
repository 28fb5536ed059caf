/*
 * Turns a short description (a pattern, two colours, a cell count and a seed) into RGBA bytes.
 * generate() first clamps the description in place, then works out for each pixel a mix factor t
 * between color_a and color_b, and last raises the revision. The noise patterns draw on an integer
 * hash, so the same description gives the same image on each run. pixel() reads the stored bytes
 * back as floats, and the reflect functions list the described fields by name.
 */
#include "platform/texture.h"

#include <algorithm>
#include <cmath>

#include "platform/reflection.h"

namespace ls {

template <>
const EnumTable<TexturePattern>& enum_table<TexturePattern>() {
    static const EnumTable<TexturePattern> t{{{"Solid", TexturePattern::Solid},
                                              {"Checker", TexturePattern::Checker},
                                              {"Stripes", TexturePattern::Stripes},
                                              {"Gradient", TexturePattern::Gradient},
                                              {"Noise", TexturePattern::Noise},
                                              {"Circle", TexturePattern::Circle},
                                              {"Ring", TexturePattern::Ring},
                                              {"Camo", TexturePattern::Camo}}};
    return t;
}

namespace {

// Unsigned arithmetic wraps by definition, and a negative coordinate converts to a large unsigned
// value, so any lattice point hashes without signed overflow.
uint32_t hash2(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float value_noise(float x, float y, int seed) {
    // floor rather than a plain cast, because a cast rounds toward zero and would put -0.5 in cell
    // 0 with a negative fraction; floor gives cell -1 and fraction 0.5.
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    float fx = x - xi, fy = y - yi;
    auto v = [&](int a, int b) { return (hash2(a, b, seed) & 0xffff) / 65535.0f; };
    // The smoothstep weight has zero slope at 0 and 1, so neighbouring cells join without visible
    // creases. The result blends four corner values in [0, 1] and stays in that range.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float top = v(xi, yi) + (v(xi + 1, yi) - v(xi, yi)) * sx;
    float bottom = v(xi, yi + 1) + (v(xi + 1, yi + 1) - v(xi, yi + 1)) * sx;
    return top + (bottom - top) * sy;
}

}  // namespace

void Texture::generate() {
    width = std::clamp(width, 1, 2048);
    height = std::clamp(height, 1, 2048);
    cells = std::max(cells, 1);
    // Widened to size_t before multiplying. The clamps above bound the buffer at 2048 * 2048 * 4
    // bytes, and cells of at least 1 keeps the patterns from collapsing into a single value.
    pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Samples at pixel centres, so fx and fy stay strictly between 0 and 1. At width 64
            // with 8 cells, pixel 7 gives 0.9375 (cell 0) and pixel 8 gives 1.0625 (cell 1).
            float fx = (x + 0.5f) / width, fy = (y + 0.5f) / height;
            float t = 0;  // 0: colour a, 1: colour b
            switch (pattern) {
                case TexturePattern::Solid:
                    t = 0;
                    break;
                case TexturePattern::Checker: {
                    // cells counts both directions, so cells take the shape of the image: 128 by
                    // 64 with 8 cells makes each one 16 by 8 pixels.
                    int cx = static_cast<int>(fx * cells), cy = static_cast<int>(fy * cells);
                    t = ((cx + cy) & 1) ? 1.0f : 0.0f;
                    break;
                }
                case TexturePattern::Stripes:
                    t = (static_cast<int>(fx * cells) & 1) ? 1.0f : 0.0f;
                    break;
                case TexturePattern::Gradient:
                    t = fy;
                    break;
                case TexturePattern::Noise:
                    // Broad noise plus detail at four times the frequency; the weights add up to
                    // 1, so t stays in [0, 1]. The second layer uses seed + 1 so that it does not
                    // repeat the first layer's lattice values.
                    t = value_noise(fx * cells, fy * cells, seed) * 0.65f +
                        value_noise(fx * cells * 4, fy * cells * 4, seed + 1) * 0.35f;
                    break;
                case TexturePattern::Circle: {
                    // d is 0 at the centre, 1 at the middle of each edge and about 1.41 in the
                    // corners. Colour a fills the disc, and t climbs from 0 at d = 0.96 to 1 at d
                    // = 1, which softens the rim.
                    float d = std::hypot(fx - 0.5f, fy - 0.5f) * 2;
                    t = std::clamp((d - 0.96f) * 25.0f, 0.0f, 1.0f);
                    break;
                }
                case TexturePattern::Ring: {
                    float d = std::hypot(fx - 0.5f, fy - 0.5f) * 2;
                    // Colour a only inside the band, with hard edges; both the hole and the
                    // outside get colour b.
                    t = (d > 0.8f && d < 0.95f) ? 0.0f : 1.0f;
                    break;
                }
                case TexturePattern::Camo:
                    t = value_noise(fx * cells, fy * cells, seed) > 0.5f ? 1.0f : 0.0f;
                    break;
            }
            Color c = color_a.lerp(color_b, t);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            // Clamped first because a float outside the byte range has no defined conversion.
            // Adding 0.5 rounds to nearest: 0.5 becomes 128, and 1.0 becomes 255.5, which
            // truncates to 255.
            p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
            p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
            p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
            p[3] = static_cast<uint8_t>(std::clamp(c.a, 0.0f, 1.0f) * 255 + 0.5f);
        }
    ++revision;
}

Color Texture::pixel(int x, int y) const {
    // Outside the image, or before generate() has run, the answer is the clear colour. The index
    // below relies on width and height still being the ones pixels was sized with.
    if (pixels.empty() || x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// pixels and revision are not listed, since generate() produces both from these fields.
void Texture::reflect(TypeBuilder<Texture>& t) {
    t.field("pattern", &Texture::pattern)
        .field("width", &Texture::width)
        .field("height", &Texture::height)
        .field("colorA", &Texture::color_a)
        .field("colorB", &Texture::color_b)
        .field("cells", &Texture::cells)
        .field("seed", &Texture::seed);
}

void Sprite::reflect(TypeBuilder<Sprite>& t) {
    t.field("texture", &Sprite::texture)
        .field("u", &Sprite::u)
        .field("v", &Sprite::v)
        .field("uw", &Sprite::uw)
        .field("vh", &Sprite::vh)
        .field("nativeWidth", &Sprite::native_width)
        .field("nativeHeight", &Sprite::native_height);
}

}  // namespace ls
