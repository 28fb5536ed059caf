/*
 * Builds a model's triangles shape by shape and shades them afterwards. A shape method takes the
 * current part's mesh, uses its vertex count as the base for new indices and appends vertices
 * through add_vertex, which applies the current texture density and occlusion setting. Except for
 * the flat quad, it also adds a rough Solid to one list shared by the parts, so that parts shade
 * each other. The bake reads that list, so it has to follow the last shape, and to_local comes
 * after it because the solids stay in rest space.
 */
#include "mesh_kit.h"

#include <algorithm>
#include <cmath>

namespace modelgen {

namespace {

constexpr float kPi = 3.14159265358979f;

/// Two unit vectors at right angles to `w`.
void frame_of(glm::vec3 w, glm::vec3& u, glm::vec3& v) {
    // `w` must have unit length. Close to the y axis a cross product with y shrinks towards zero,
    // so x takes over from |w.y| = 0.9. The result obeys u x v = w, on which the winding of the
    // rings and caps depends.
    glm::vec3 up = std::abs(w.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    u = glm::normalize(glm::cross(up, w));
    v = glm::cross(w, u);
}

/// Quads between consecutive rings of `segments + 1` vertices each, starting at `base`.
void stitch(PartMesh& m, uint32_t base, int rings, int segments) {
    const uint32_t row = uint32_t(segments + 1);
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // Every ring repeats its first position as its last vertex, so `a + 1` needs no
            // wrap-around. The triangles face outwards as long as segments run counter-clockwise
            // about the axis and rings advance along it.
            uint32_t a = base + uint32_t(r) * row + uint32_t(s), b = a + row;
            m.indices.insert(m.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
}

}  // namespace

float Solid::distance(glm::vec3 p) const {
    switch (kind) {
        case Ellipsoid: {
            glm::vec3 q = p - a;
            // An estimate, negative inside. With radii of 2 and q = (3, 0, 0), k0 = 1.5 and k1 =
            // 0.75, giving 1.5 * 0.5 / 0.75 = 1. At the centre k1 is 0, so the smallest radius is
            // used instead. No radius may be 0.
            float k0 = glm::length(q / b), k1 = glm::length(q / (b * b));
            return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min({b.x, b.y, b.z});
        }
        case Limb: {
            glm::vec3 pa = p - a, ba = b - a;
            // How far along the axis the nearest point lies, 0 at `a` and 1 at `b`; the floor on
            // the divisor covers a limb whose ends coincide.
            float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-8f), 0.f, 1.f);
            return glm::length(pa - ba * h) - (ra + (rb - ra) * h);
        }
        case Box: {
            // The conjugate undoes the turn only if `turn` is a unit quaternion. With half extents
            // of 1, a point 3 along x gives q = (2, -1, -1) and distance 2; the centre gives -1.
            glm::vec3 q = glm::abs(glm::conjugate(turn) * (p - a)) - b;
            return glm::length(glm::max(q, 0.f)) + std::min(std::max({q.x, q.y, q.z}), 0.f);
        }
    }
    return 1e9f;
}

void MeshKit::add_vertex(PartMesh& m, glm::vec3 p, glm::vec3 n, glm::vec4 c) {
    // Planar texture coordinates along the two axes the normal is least aligned with.
    glm::vec3 an = glm::abs(n);
    glm::vec2 uv = an.x >= an.y && an.x >= an.z ? glm::vec2(p.z, p.y)
                   : an.y >= an.z               ? glm::vec2(p.x, p.z)
                                                : glm::vec2(p.x, p.y);
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv * uv_density_);
    m.colors.push_back(c);
    m.lit.push_back(!occluded_);
}

void MeshKit::ellipsoid(glm::vec3 c, glm::vec3 r, glm::vec4 color, int segments, float lowest) {
    PartMesh& m = mesh();
    auto base = uint32_t(m.positions.size());
    const int rings = std::max(3, segments / 2 + 1);
    const float lat0 = glm::radians(lowest), lat1 = kPi / 2;
    for (int i = 0; i < rings; ++i) {
        float lat = lat0 + (lat1 - lat0) * float(i) / float(rings - 1);
        for (int s = 0; s <= segments; ++s) {
            float lon = 2 * kPi * float(s) / float(segments);
            glm::vec3 d{std::cos(lat) * std::sin(lon), std::sin(lat),
                        std::cos(lat) * std::cos(lon)};
            // The normal divides by the radii where the position multiplies, which keeps it square
            // to a stretched surface.
            add_vertex(m, c + d * r, glm::normalize(d / r), color);
        }
    }
    stitch(m, base, rings, segments);
    if (lowest > -89) {  // close the cut with a flat disc
        auto centre = uint32_t(m.positions.size());
        float y = c.y + r.y * std::sin(lat0);
        add_vertex(m, {c.x, y, c.z}, {0, -1, 0}, color);
        for (int s = 0; s <= segments; ++s) {
            float lon = 2 * kPi * float(s) / float(segments);
            float k = std::cos(lat0);
            add_vertex(m, {c.x + r.x * k * std::sin(lon), y, c.z + r.z * k * std::cos(lon)},
                       {0, -1, 0}, color);
        }
        for (int s = 0; s < segments; ++s)
            m.indices.insert(m.indices.end(),
                             {centre, centre + 2 + uint32_t(s), centre + 1 + uint32_t(s)});
    }
    solids_.push_back({Solid::Ellipsoid, c, r});
}

void MeshKit::limb(glm::vec3 a, glm::vec3 b, float ra, float rb, glm::vec4 color, int segments) {
    PartMesh& m = mesh();
    glm::vec3 w = b - a;
    float len = glm::length(w);
    w = len > 0 ? w / len : glm::vec3(0, 1, 0);
    glm::vec3 u, v;
    frame_of(w, u, v);
    auto base = uint32_t(m.positions.size());
    const int cap = 3;
    int rings = 0;
    for (int end = 0; end < 2; ++end)
        for (int i = 0; i <= cap; ++i) {
            // Latitudes run -90, -60, -30, 0 around `a`, then 0, 30, 60, 90 around `b`. The two
            // equator rings form the tapered side between them, so one strip of 8 rings makes the
            // whole limb.
            float lat = end == 0 ? -kPi / 2 + kPi / 2 * float(i) / cap : kPi / 2 * float(i) / cap;
            glm::vec3 centre = end == 0 ? a : b;
            float r = end == 0 ? ra : rb;
            for (int s = 0; s <= segments; ++s) {
                float lon = 2 * kPi * float(s) / float(segments);
                glm::vec3 radial = u * std::cos(lon) + v * std::sin(lon);
                glm::vec3 n = radial * std::cos(lat) + w * std::sin(lat);
                add_vertex(m, centre + n * r, n, color);
            }
            ++rings;
        }
    stitch(m, base, rings, segments);
    solids_.push_back({Solid::Limb, a, b, ra, rb});
}

void MeshKit::box(glm::vec3 c, glm::vec3 h, glm::vec4 color, glm::quat turn, glm::vec2 top) {
    PartMesh& m = mesh();
    auto corner = [&](int i) {
        glm::vec3 s{(i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f};
        glm::vec3 p = s * h;
        // The taper comes before the turn, so it follows the box's own top. A scale of 0 would
        // leave that face without area and its normal undefined.
        if (s.y > 0) p *= glm::vec3(top.x, 1, top.y);
        return c + turn * p;
    };
    // Each face as four corner indices, counter-clockwise seen from outside.
    const int faces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                             {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    for (const auto& f : faces) {
        glm::vec3 p[4] = {corner(f[0]), corner(f[1]), corner(f[2]), corner(f[3])};
        glm::vec3 n = glm::normalize(glm::cross(p[1] - p[0], p[3] - p[0]));
        auto base = uint32_t(m.positions.size());
        for (auto& q : p) add_vertex(m, q, n, color);
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // The solid ignores `top` and keeps the full half extents.
    Solid s{Solid::Box, c, h};
    s.turn = turn;
    solids_.push_back(s);
}

void MeshKit::cylinder(glm::vec3 a, glm::vec3 b, float r, glm::vec4 color, int segments) {
    PartMesh& m = mesh();
    // Unlike a limb, a cylinder needs its two ends apart, or there is no axis to normalise.
    glm::vec3 w = glm::normalize(b - a), u, v;
    frame_of(w, u, v);
    auto base = uint32_t(m.positions.size());
    for (int end = 0; end < 2; ++end)
        for (int s = 0; s <= segments; ++s) {
            float lon = 2 * kPi * float(s) / float(segments);
            glm::vec3 n = u * std::cos(lon) + v * std::sin(lon);
            add_vertex(m, (end ? b : a) + n * r, n, color);
        }
    stitch(m, base, 2, segments);
    for (int end = 0; end < 2; ++end) {
        glm::vec3 n = end ? w : -w, centre = end ? b : a;
        auto first = uint32_t(m.positions.size());
        add_vertex(m, centre, n, color);
        for (int s = 0; s <= segments; ++s) {
            float lon = 2 * kPi * float(s) / float(segments);
            add_vertex(m, centre + (u * std::cos(lon) + v * std::sin(lon)) * r, n, color);
        }
        // The rim turns counter-clockwise about `w`, so the cap at `a`, facing the other way,
        // swaps its rim vertices.
        for (int s = 0; s < segments; ++s) {
            uint32_t p = first + 1 + uint32_t(s);
            if (end)
                m.indices.insert(m.indices.end(), {first, p, p + 1});
            else
                m.indices.insert(m.indices.end(), {first, p + 1, p});
        }
    }
    solids_.push_back({Solid::Limb, a, b, r, r});
}

void MeshKit::quad(glm::vec3 c, glm::vec2 h, glm::vec4 color) {
    PartMesh& m = mesh();
    auto base = uint32_t(m.positions.size());
    for (glm::vec2 s : {glm::vec2(-1, -1), glm::vec2(-1, 1), glm::vec2(1, 1), glm::vec2(1, -1)})
        add_vertex(m, c + glm::vec3(s.x * h.x, 0, s.y * h.y), {0, 1, 0}, color);
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void MeshKit::cone(glm::vec3 a, glm::vec3 apex, float r, glm::vec4 color, glm::vec4 other,
                   int segments) {
    PartMesh& m = mesh();
    glm::vec3 w = glm::normalize(apex - a), u, v;
    frame_of(w, u, v);
    const float slope = r / glm::length(apex - a);
    for (int s = 0; s < segments; ++s) {
        // Each side its own three vertices, so the stripes stay sharp.
        float l0 = 2 * kPi * float(s) / float(segments),
              l1 = 2 * kPi * float(s + 1) / float(segments);
        glm::vec3 r0 = u * std::cos(l0) + v * std::sin(l0),
                  r1 = u * std::cos(l1) + v * std::sin(l1);
        // Adding radius over height tilts the normal square to the slope: with r = 0.5 and height
        // 1 the slope runs (-0.5, 1) and the normal (1, 0.5), whose dot product is 0.
        glm::vec3 n = glm::normalize(glm::normalize(r0 + r1) + w * slope);
        glm::vec4 c = s % 2 ? other : color;
        auto base = uint32_t(m.positions.size());
        add_vertex(m, a + r0 * r, n, c);
        add_vertex(m, a + r1 * r, n, c);
        add_vertex(m, apex, n, c);
        add_vertex(m, a, -w, c);
        add_vertex(m, a + r0 * r, -w, c);
        add_vertex(m, a + r1 * r, -w, c);
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base + 3, base + 5, base + 4});
    }
    solids_.push_back({Solid::Limb, a, apex, r, 0.01f});
}

float MeshKit::scene_distance(glm::vec3 p, bool ground) const {
    float d = ground ? p.y : 1e9f;
    for (const Solid& s : solids_) d = std::min(d, s.distance(p));
    return d;
}

// Run this once, since a second pass darkens the darkened colours again. `reach` must be above 0
// because each step divides by it.
void MeshKit::bake_occlusion(float reach, float strength, bool ground) {
    // Distance-field occlusion: how far the scene falls short of the open distance along the
    // normal, over a few steps, the nearer steps weighing more.
    for (auto& [_, m] : parts_)
        for (size_t i = 0; i < m.positions.size(); ++i) {
            if (m.lit[i]) continue;
            float occlusion = 0, weight = 0.5f;
            for (int k = 1; k <= 4; ++k) {
                float d = reach * float(k) / 4;
                glm::vec3 p = m.positions[i] + m.normals[i] * d;
                // Each step adds the missing share: at d = 0.25 with the nearest surface 0.1 away,
                // 0.15 / 0.25 = 0.6. Above a lone ball the sample is `d` away and adds nothing. A
                // sample inside a solid has a negative distance and can count for more than its
                // weight.
                occlusion += weight * std::max(0.f, d - scene_distance(p, ground)) / d;
                weight *= 0.5f;
            }
            // At strength 0.8 an occlusion of 0.9375 would leave 0.25, which the floor lifts to
            // 0.35.
            float light = std::clamp(1 - strength * occlusion, 0.35f, 1.f);
            m.colors[i] = glm::vec4(glm::vec3(m.colors[i]) * light, m.colors[i].w);
        }
}

void to_local(PartMesh& m, const glm::mat4& pose) {
    glm::mat4 inv = glm::inverse(pose);
    // The inverse transpose keeps normals square to the surface under a scaled pose; the pose must
    // be invertible.
    glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(inv)));
    for (auto& p : m.positions) p = glm::vec3(inv * glm::vec4(p, 1));
    for (auto& n : m.normals) n = glm::normalize(normal * n);
}

}  // namespace modelgen
