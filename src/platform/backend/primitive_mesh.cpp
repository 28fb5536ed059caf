/*
 * Builds each shape from a few generators that append vertices and indices to a MeshData: flat
 * quads, a profile turned around the Y axis, and discs for caps. Indices are offset by the vertex
 * count at the time of the call, so pieces can be joined in one mesh, as the cylinder does.
 * make_primitive() and make_coarse_primitive() pick the generator, and both end in finish(), which
 * needs all vertices in place to measure the radius and bake the shading.
 */
#include "platform/backend/primitive_mesh.h"

#include <algorithm>
#include <cmath>

namespace ls::gfx {

namespace {

constexpr float kPi = 3.14159265358979f;

// The corners run counter-clockwise seen from the side that cross(u, v) points to, so the order of
// u and v decides which way the quad faces. They must not be parallel or zero, or the normal
// cannot be normalised. The texture's v runs from 1 at the origin's edge to 0 at the far one.
void add_quad(MeshData& m, glm::vec3 origin, glm::vec3 u, glm::vec3 v) {
    glm::vec3 n = glm::normalize(glm::cross(u, v));
    auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({origin, n, {0, 1}});
    m.vertices.push_back({origin + u, n, {1, 1}});
    m.vertices.push_back({origin + u + v, n, {1, 0}});
    m.vertices.push_back({origin + v, n, {0, 0}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Faces share no vertices, since each corner needs three different normals: 24 vertices, 12
// triangles.
MeshData box() {
    MeshData m;
    const float h = 0.5f;
    // Each face: a corner, then two edges whose cross product points outwards.
    add_quad(m, {h, -h, h}, {0, 0, -1}, {0, 1, 0});   // +X
    add_quad(m, {-h, -h, -h}, {0, 0, 1}, {0, 1, 0});  // -X
    add_quad(m, {-h, h, h}, {1, 0, 0}, {0, 0, -1});   // +Y
    add_quad(m, {-h, -h, -h}, {1, 0, 0}, {0, 0, 1});  // -Y
    add_quad(m, {-h, -h, h}, {1, 0, 0}, {0, 1, 0});   // +Z
    add_quad(m, {h, -h, -h}, {-1, 0, 0}, {0, 1, 0});  // -Z
    return m;
}

/// A surface of revolution around +Y from a profile of (radius, height) points, bottom to top.
void lathe(MeshData& m, const std::vector<glm::vec2>& profile,
           const std::vector<glm::vec2>& normals, int segments, float v0, float v1) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    const int rings = static_cast<int>(profile.size());
    for (int r = 0; r < rings; ++r) {
        // A profile of one point would divide by zero, so it takes v0.
        float v = v0 + (v1 - v0) * (rings > 1 ? float(r) / float(rings - 1) : 0.f);
        // The seam has two vertices at the same place, with u 0 and u 1; sharing one would squeeze
        // the whole texture backwards into the last segment.
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * float(s) / float(segments);
            float c = std::cos(a), sn = std::sin(a);
            glm::vec3 p{profile[r].x * sn, profile[r].y, profile[r].x * c};
            glm::vec3 n{normals[r].x * sn, normals[r].y, normals[r].x * c};
            float len = glm::length(n);
            // Normals may come in at any length; a zero one becomes straight up instead of a
            // division by zero.
            m.vertices.push_back(
                {p, len > 0 ? n / len : glm::vec3(0, 1, 0), {float(s) / float(segments), 1 - v}});
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // a and b are the same column on this ring and the next one up, so the winding faces
            // outwards only while the profile runs bottom to top. Where a ring shrinks to a pole,
            // one triangle of each cell has practically no area.
            uint32_t a = base + uint32_t(r) * row + uint32_t(s);
            uint32_t b = a + row;
            m.indices.insert(m.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
}

// Has its own rim vertices with a vertical normal, so the edge against a cylinder's side stays
// sharp.
void disc(MeshData& m, float y, float radius, bool up, int segments) {
    auto centre = static_cast<uint32_t>(m.vertices.size());
    glm::vec3 n{0, up ? 1.f : -1.f, 0};
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * float(s) / float(segments);
        float c = std::cos(a), sn = std::sin(a);
        m.vertices.push_back(
            {{radius * sn, y, radius * c}, n, {0.5f + 0.5f * sn, 0.5f + 0.5f * c}});
    }
    for (int s = 0; s < segments; ++s) {
        uint32_t a = centre + 1 + uint32_t(s);
        // Seen from below the rim runs the other way round, so the lower disc swaps two corners to
        // stay counter-clockwise.
        if (up)
            m.indices.insert(m.indices.end(), {centre, a, a + 1});
        else
            m.indices.insert(m.indices.end(), {centre, a + 1, a});
    }
}

/// A unit-diameter sphere, or a capsule of unit height whose caps are `cap` high (0.5: a sphere).
MeshData sphere_or_capsule(float cap, int segments) {
    MeshData m;
    const float r = 0.5f;
    // For a cap of 0.25 the bottom one spans -0.5 to -0.25 and the top one 0.25 to 0.5. Both caps
    // include their equator, and the band lathe() puts between those two rings is the cylinder;
    // for a sphere it has no height.
    const float half_cylinder = 0.5f - cap;
    // 24 segments give 6 steps from pole to equator; the floor of 3 keeps a coarse shape round in
    // profile.
    const int half_rings = std::max(3, segments / 4);
    std::vector<glm::vec2> prof, norm;
    for (int i = 0; i <= half_rings; ++i) {  // bottom cap, south pole to equator
        float a = -kPi / 2 + (kPi / 2) * float(i) / float(half_rings);
        prof.push_back({r * std::cos(a), cap * 2 * r * std::sin(a) - half_cylinder});
        norm.push_back({std::cos(a), std::sin(a)});
    }
    for (int i = 0; i <= half_rings; ++i) {  // top cap, equator to north pole
        float a = (kPi / 2) * float(i) / float(half_rings);
        prof.push_back({r * std::cos(a), cap * 2 * r * std::sin(a) + half_cylinder});
        norm.push_back({std::cos(a), std::sin(a)});
    }
    lathe(m, prof, norm, segments, 0, 1);
    return m;
}

MeshData cylinder(int segments) {
    MeshData m;
    lathe(m, {{0.5f, -0.5f}, {0.5f, 0.5f}}, {{1, 0}, {1, 0}}, segments, 0, 1);
    disc(m, 0.5f, 0.5f, true, segments);
    disc(m, -0.5f, 0.5f, false, segments);
    return m;
}

// 10 x 10 cells by default, so a large stretched floor still has vertices inside the view.
MeshData plane(int n = 10) {
    MeshData m;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            m.vertices.push_back({{-0.5f + float(x) / n, 0, -0.5f + float(z) / n},
                                  {0, 1, 0},
                                  {float(x) / n, float(z) / n}});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // b is the vertex one row further along +Z; going a, b, b + 1 makes the triangle face
            // +Y. The default 10 cells a side give 121 vertices and 200 triangles.
            uint32_t a = uint32_t(z * (n + 1) + x), b = a + uint32_t(n + 1);
            m.indices.insert(m.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    return m;
}

MeshData quad() {
    MeshData m;
    // The first edge runs along -X so that the cross product gives a normal of -Z.
    add_quad(m, {0.5f, -0.5f, 0}, {-1, 0, 0}, {0, 1, 0});
    return m;
}

// The radius grows from 0 to the farthest vertex, about 0.866 for the box. Planes and quads skip
// the baking and keep the default white.
void finish(MeshData& m, Primitive shape) {
    for (auto& v : m.vertices)
        m.bounding_radius = std::max(m.bounding_radius, glm::length(v.position));
    // Flat shapes lie on something or face the camera: nothing hides them.
    if (shape != Primitive::Plane && shape != Primitive::Quad) bake_ambient_occlusion(m);
}

}  // namespace

// The plane has its own path because make_primitive() ignores the segment count for it; it must
// therefore call finish() itself.
MeshData make_coarse_primitive(Primitive shape, float aspect) {
    if (shape != Primitive::Plane) return make_primitive(shape, 12, aspect);
    MeshData m = plane(1);
    finish(m, shape);
    return m;
}

MeshData make_primitive(Primitive shape, int segments, float aspect) {
    segments = std::max(6, segments);
    MeshData m;
    switch (shape) {
        case Primitive::Box:
            m = box();
            break;
        case Primitive::Sphere:
            m = sphere_or_capsule(0.5f, segments);
            break;
        case Primitive::Capsule:
            // With aspect 2 the caps are 0.25 high, and a stretch to twice the height makes them
            // 0.5, equal to the radius. An aspect below 1 counts as 1 and gives the sphere's 0.5.
            m = sphere_or_capsule(0.5f / std::max(aspect, 1.0f), segments);
            break;
        case Primitive::Cylinder:
            m = cylinder(segments);
            break;
        case Primitive::Plane:
            m = plane();
            break;
        case Primitive::Quad:
        case Primitive::Count:
            m = quad();
            break;
    }
    finish(m, shape);
    return m;
}

void bake_ambient_occlusion(MeshData& m) {
    for (Vertex& v : m.vertices) {
        float height = std::clamp(v.position.y + 0.5f, 0.0f, 1.0f);  // 0 at the foot
        float side = 0.62f + 0.38f * std::sqrt(height);
        float facing = v.normal.y;  // up: open sky; down: towards the ground
        // Both branches give side at facing 0, so a curved surface shows no step where it turns
        // from up to down.
        float ao = facing >= 0 ? side + (1 - side) * facing : side * (1 + 0.3f * facing);
        v.color = glm::vec4(glm::vec3(std::clamp(ao, 0.0f, 1.0f)), 1);
    }
}

}  // namespace ls::gfx
