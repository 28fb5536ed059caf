/*
 * Copies the framebuffer into a top-row-first RGBA image, passes images to and from PNG files
 * through stb, and scores how many pixels differ from a reference colour or a second image. The
 * scores compare red, green and blue but not alpha. Failures come back as values: an empty image,
 * a message, or a share of 1.
 */
#include "platform/backend/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/backend/gl.h"

namespace ls::gfx {

Image read_framebuffer(int width, int height) {
    Image img;
    if (width <= 0 || height <= 0) return img;
    img.width = width;
    img.height = height;
    img.pixels.resize(size_t(width) * size_t(height) * 4);
    std::vector<uint8_t> bottom_up(img.pixels.size());
    // Rows must be packed without padding: at an alignment of 8, a 3-pixel row of 12 bytes would
    // take 16 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&img.pixels[size_t(y) * row], &bottom_up[size_t(height - 1 - y) * row], row);
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;  // a screen is opaque
    return img;
}

std::string write_png(const std::string& path, const Image& image) {
    if (image.empty()) return path + ": nothing to write (empty image)";
    // Cleared so that an older error is not reported as the reason for this failure.
    errno = 0;
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(),
                        image.width * 4))
        return path + ": cannot write the PNG" +
               (errno ? std::string(" (") + std::strerror(errno) + ")" : std::string());
    return {};
}

Image read_png(const std::string& path) {
    Image img;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &channels, 4);
    // Returns a fresh image, since stb may already have written a size into img.
    if (!data) return {};
    img.pixels.assign(data, data + size_t(img.width) * size_t(img.height) * 4);
    stbi_image_free(data);
    return img;
}

namespace {
// The tolerance is inclusive: at 8, a channel difference of 8 is still close and 9 is not.
bool close(const uint8_t* a, const uint8_t* b, int tol) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(a[c]) - int(b[c])) > tol) return false;
    return true;
}
}  // namespace

double non_uniform_share(const Image& image, int tolerance) {
    if (image.empty()) return 0;
    std::map<uint32_t, size_t> counts;
    const size_t n = size_t(image.width) * size_t(image.height);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &image.pixels[i * 4];
        ++counts[(uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]];
    }
    uint32_t mode = 0;
    size_t best = 0;
    // The map runs in ascending colour order and the comparison is strict, so a tie goes to the
    // smallest packed value.
    for (auto& [c, k] : counts)
        if (k > best) best = k, mode = c;
    const uint8_t m[3] = {uint8_t(mode >> 16), uint8_t(mode >> 8), uint8_t(mode)};
    size_t differing = 0;
    for (size_t i = 0; i < n; ++i)
        if (!close(&image.pixels[i * 4], m, tolerance)) ++differing;
    return double(differing) / double(n);
}

double difference_share(const Image& a, const Image& b, int tolerance) {
    // Two empty images also score 1, which keeps the division below from having a zero count.
    if (a.width != b.width || a.height != b.height || a.empty()) return 1;
    const size_t n = size_t(a.width) * size_t(a.height);
    size_t differing = 0;
    for (size_t i = 0; i < n; ++i)
        if (!close(&a.pixels[i * 4], &b.pixels[i * 4], tolerance)) ++differing;
    return double(differing) / double(n);
}

}  // namespace ls::gfx
