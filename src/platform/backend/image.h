// RGBA8 images: reading the framebuffer, PNG files, and the checks a screenshot test makes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ls::gfx {

/// Row-major RGBA8 pixels, top row first.
struct Image {
    int width = 0;                ///< [pixels]
    int height = 0;               ///< [pixels]
    std::vector<uint8_t> pixels;  ///< width x height x 4 bytes
    /// No pixels at all.
    bool empty() const { return width <= 0 || height <= 0; }
};

/// Reads the bound framebuffer's colour (`width` x `height` pixels from the origin), top row
/// first. Needs a current GL context.
Image read_framebuffer(int width, int height);

/// Writes `image` as a PNG; returns an empty string or why it failed (the path and reason).
std::string write_png(const std::string& path, const Image& image);
/// Reads a PNG (any channel count is turned into RGBA); empty on failure.
Image read_png(const std::string& path);

/// Share of pixels that differ from the most common colour by more than `tolerance` (0-255 per
/// channel). A blank image scores 0.
double non_uniform_share(const Image& image, int tolerance = 8);
/// Share of pixels that differ between two images of the same size by more than `tolerance`
/// in any channel; 1 when the sizes differ.
double difference_share(const Image& a, const Image& b, int tolerance = 8);

}  // namespace ls::gfx
