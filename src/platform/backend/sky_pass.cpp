/*
 * Draws the sky as a dome around the eye, with a gradient, the sun's glow and a layer of clouds.
 * The constructor uploads the dome's positions and a generated, tiling cloud texture once; each
 * draw() derives colours and directions from the frame and passes them as uniforms. The vertex
 * shader pins the dome to the far depth and draw() tests without writing, so the sky fills only
 * pixels that nothing nearer has covered, and what is drawn earlier has to have left its depth
 * behind.
 */
#include "platform/backend/sky_pass.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/backend/primitive_mesh.h"
#include "platform/texture.h"

namespace ls::gfx {

namespace {

// The gradient and the broad glow change slowly across the sky: worked out per vertex. The sun's
// disc, its halo and the clouds per pixel. Colours are display colours (the fog's and the
// horizon's match exactly).
const char* kSkyVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_view_proj;  // the view's turn only: the sky never comes closer
uniform mat3 u_turn;       // the sky's rotation, for the clouds
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
out vec3 v_dir;
out vec3 v_base;
out vec3 v_clouds;  // where in the cloud picture (xy) and how much of it shows (z)
void main() {
    vec3 d = normalize(a_position);
    float up = d.y;
    vec3 col = up >= 0.0 ? mix(u_horizon, u_zenith, pow(up, 0.4))
                         : mix(u_horizon, u_ground, clamp(-up * 8.0, 0.0, 1.0));
    v_base = col + u_sun_color * pow(max(dot(d, u_to_sun), 0.0), 24.0) * 0.18;
    v_dir = a_position;
    vec3 t = u_turn * d;
    // The clouds on a layer overhead, thinning out towards the horizon.
    v_clouds = vec3(t.xz / (max(t.y, 0.0) + 0.12) * 0.28, smoothstep(0.0, 0.18, up));
    gl_Position = (u_view_proj * vec4(a_position, 1.0)).xyww;
}
)";

// Interpolation shortens v_dir between vertices, hence the second normalize. The disc is full
// within about 1.3 degrees of the sun and gone by about 1.7. Noise below 0.56 leaves clear sky;
// thicker cover hides the disc in proportion, while the halo still brightens the cloud. At and
// below the horizon v_clouds.z is 0 and the texture is not read.
const char* kSkyFragment = R"(
in vec3 v_dir;
in vec3 v_base;
in vec3 v_clouds;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
uniform sampler2D u_clouds;
layout(location = 0) out vec4 frag;
void main() {
    vec3 d = normalize(v_dir);
    float s = max(dot(d, u_to_sun), 0.0);
    float halo = s * s;  // s to the 128th by squaring: cheaper than pow()
    halo *= halo;
    halo *= halo;
    halo *= halo;
    halo *= halo;
    halo *= halo;
    halo *= halo;
    float disc = smoothstep(0.99955, 0.99975, s);
    vec3 col = v_base;
    if (v_clouds.z > 0.0) {
        float n = texture(u_clouds, v_clouds.xy).r;
        float cover = smoothstep(0.56, 0.8, n) * v_clouds.z;
        vec3 cloud = mix(vec3(0.8, 0.83, 0.88), vec3(1.0), smoothstep(0.5, 0.9, n)) +
                     u_sun_color * halo * 0.25;
        col = mix(col, cloud, cover * 0.9);
        disc *= 1.0 - cover;
    }
    frag = vec4(min(col + u_sun_color * (halo * 0.5 + disc * 2.5), vec3(1.0)), 1.0);
}
)";

// Repeatable pseudo-random value in [0, 1] for a lattice point. The arithmetic is unsigned so that
// overflow wraps, which signed integers do not guarantee.
float hash(int x, int y) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

/// Smooth value noise that wraps every `period` cells on both axes.
float noise(float x, float y, int period) {
    // floor() rather than a plain cast keeps the fractions in [0, 1) for negative coordinates as
    // well.
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    float fx = x - float(xi), fy = y - float(yi);
    // Eases the fraction so the slope is zero at cell borders and no creases show: 0.25 becomes
    // 0.156, while 0, 0.5 and 1 stay put.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) {
        // The remainder of a negative number is negative in C++, hence the second step: with
        // period 4, -1 becomes 3, and 4 becomes 0.
        return hash(((i % period) + period) % period, ((j % period) + period) % period);
    };
    float a = at(xi, yi) + (at(xi + 1, yi) - at(xi, yi)) * fx;
    float b = at(xi, yi + 1) + (at(xi + 1, yi + 1) - at(xi, yi + 1)) * fx;
    return a + (b - a) * fy;
}

/// Tiling cloud cover, one channel: four octaves of value noise.
std::vector<uint8_t> cloud_cover(int size) {
    std::vector<uint8_t> px(size_t(size) * size_t(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = float(x) / float(size), v = float(y) / float(size);
            float n = 0, amp = 0.5f;
            // The octaves have 4, 8, 16 and 32 cells, each passed as its own period, so all of
            // them close at the picture's edge.
            for (int o = 0, cells = 4; o < 4; ++o, cells *= 2, amp *= 0.5f)
                n += amp * noise(u * float(cells), v * float(cells), cells);
            // The amplitudes 0.5, 0.25, 0.125 and 0.0625 add up to 0.9375; dividing by that
            // stretches the sum to the full [0, 1].
            px[size_t(y) * size_t(size) + size_t(x)] =
                uint8_t(std::clamp(n / 0.9375f, 0.0f, 1.0f) * 255);
        }
    return px;
}

// Mean colour of one row, which evens out differences around the compass. Needs a height of at
// least 1 and four bytes for each pixel; gradient() checks both before calling.
glm::vec3 row_color(const Texture& t, int row) {
    row = std::clamp(row, 0, t.height - 1);
    glm::vec3 sum(0);
    for (int x = 0; x < t.width; ++x) {
        const uint8_t* p = &t.pixels[(size_t(row) * size_t(t.width) + size_t(x)) * 4];
        sum += glm::vec3(p[0], p[1], p[2]) / 255.0f;
    }
    return sum / float(std::max(1, t.width));
}

glm::vec3 rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

}  // namespace

SkyPass::SkyPass() : program_("sky", kSkyVertex, kSkyFragment) {
    MeshData dome = make_primitive(Primitive::Sphere, 32);
    std::vector<glm::vec3> positions;
    // Positions are enough, because the shader takes its directions from them.
    for (const Vertex& v : dome.vertices) positions.push_back(v.position);
    index_count_ = GLsizei(dome.indices.size());
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // The vertex array records the index buffer binding and the attribute layout, so it is bound
    // before both and released after them.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(positions.size() * sizeof(glm::vec3)),
                 positions.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(dome.indices.size() * sizeof(uint32_t)),
                 dome.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    glBindVertexArray(0);

    const int size = 128;
    std::vector<uint8_t> cover = cloud_cover(size);
    glGenTextures(1, &clouds_);
    glBindTexture(GL_TEXTURE_2D, clouds_);
    // Rows of single bytes are tightly packed, and alignment 1 reads them correctly at any size; 4
    // is GL's default, restored for later uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, cover.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Soft and large on screen: no mipmaps (a software sampler pays for each level it picks).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Cloud coordinates reach about 2.3 at the horizon (0.28 / 0.12), so the picture repeats,
    // without seams thanks to the noise's period.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

SkyPass::~SkyPass() {
    glDeleteTextures(1, &clouds_);
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void SkyPass::gradient(const Sky& sky, glm::vec3& zenith, glm::vec3& horizon) {
    // A picture with fewer pixels than its size calls for is passed over for the plain colours, so
    // row_color() never reads beyond the data.
    const Texture* t = sky.texture;
    if (t && t->width > 0 && t->height > 0 &&
        t->pixels.size() >= size_t(t->width) * size_t(t->height) * 4) {
        // The picture wraps the sphere top to bottom: its top row is overhead, its middle the
        // horizon.
        zenith = row_color(*t, 0);
        horizon = row_color(*t, t->height / 2);
    } else {
        zenith = rgb(sky.zenith);
        horizon = rgb(sky.horizon);
    }
    // Tint and exposure apply to both sources alike.
    glm::vec3 k = rgb(sky.tint) * sky.exposure;
    zenith *= k;
    horizon *= k;
}

void SkyPass::draw(const RenderFrame& f, const glm::mat4& projection) {
    glEnable(GL_DEPTH_TEST);
    // The dome's depth is exactly 1, equal to a depth buffer cleared to 1, so GL_LESS would reject
    // the whole sky.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    // The eye is inside the dome and sees its inner faces.
    glDisable(GL_CULL_FACE);
    glm::vec3 zenith, horizon;
    gradient(f.sky, zenith, horizon);
    // Replaced after gradient(), so tint and exposure do not shift it away from the fog's colour.
    if (f.fog.enabled) horizon = rgb(f.fog.color);  // fogged shapes melt into the horizon
    glm::mat4 view = f.camera.view;
    view[3] = glm::vec4(0, 0, 0, 1);  // the sky is infinitely far: it turns but never moves
    glm::mat3 turn(glm::rotate(glm::mat4(1), glm::radians(f.sky.rotation), glm::vec3(0, 1, 0)));
    // The light's direction points away from the sun, so it is negated. A zero vector cannot be
    // normalized and puts the sun overhead.
    glm::vec3 to_sun = -f.lighting.direction;
    to_sun = glm::length(to_sun) > 0 ? glm::normalize(to_sun) : glm::vec3(0, 1, 0);
    // The cap keeps a strong light from washing out the sky: an intensity of 3 counts as 1.5.
    glm::vec3 sun = rgb(f.lighting.light_color) * std::min(f.lighting.intensity, 1.5f);
    program_.use();
    set_uniform(program_.uniform("u_view_proj"), projection * view);
    set_uniform(program_.uniform("u_turn"), turn);
    set_uniform(program_.uniform("u_zenith"), zenith);
    set_uniform(program_.uniform("u_horizon"), horizon);
    set_uniform(program_.uniform("u_ground"), rgb(f.sky.ground) * rgb(f.sky.tint));
    set_uniform(program_.uniform("u_to_sun"), to_sun);
    set_uniform(program_.uniform("u_sun_color"), sun);
    set_uniform(program_.uniform("u_clouds"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, clouds_);
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, index_count_, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    // Later passes may need to write depth, and a depth clear obeys this mask too.
    glDepthMask(GL_TRUE);
}

}  // namespace ls::gfx
