// Procedural textures and sprites: pixels synthesised at load from a small description, so the
// game ships no binary image files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/color.h"
#include "platform/enum_table.h"

namespace ls {

template <class T>
struct TypeBuilder;

/// The ways a texture can be synthesised.
enum class TexturePattern { Solid, Checker, Stripes, Gradient, Noise, Circle, Ring, Camo };

template <>
const EnumTable<TexturePattern>& enum_table<TexturePattern>();

/// An RGBA8 image made from a description; `pixels` is row-major from the top row.
class Texture : public Asset {
  public:
    TexturePattern pattern = TexturePattern::Solid;
    int width = 64;   ///< [Limit: 1-2048]
    int height = 64;  ///< [Limit: 1-2048]
    Color color_a = Color::white();
    Color color_b = Color::black();
    int cells = 8;  ///< checker cells or stripes across the width. [Limit: >= 1]
    int seed = 1;   ///< for Noise and Camo
    /// Filled by on_loaded() (or generate()).
    std::vector<uint8_t> pixels;
    /// Bumped whenever `pixels` change, so a renderer knows to upload them again.
    uint64_t revision = 0;

    void on_loaded() override { generate(); }
    /// (Re)synthesises `pixels` from the description.
    void generate();
    Color pixel(int x, int y) const;

    static void reflect(TypeBuilder<Texture>& t);
};

/// A rectangle of a texture used by UI images, with its native size in pixels.
class Sprite : public Asset {
  public:
    std::shared_ptr<Texture> texture;
    /// Region of the texture in UV units [0, 1]: x, y, width, height.
    float u = 0, v = 0, uw = 1, vh = 1;
    /// Size the image takes with "set native size", in pixels. [Limit: > 0]
    float native_width = 64;
    float native_height = 64;

    static void reflect(TypeBuilder<Sprite>& t);
};

}  // namespace ls
