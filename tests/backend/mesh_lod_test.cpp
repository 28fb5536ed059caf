// The coarse copies of a model keep its shape and its paint for a fraction of the triangles.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <set>

#include "platform/backend/mesh_lod.h"

namespace ls::gfx {
namespace {

void expect_valid_triangles(const MeshData& m) {
    ASSERT_EQ(m.indices.size() % 3, 0u);
    std::set<std::array<uint32_t, 3>> seen;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        std::array<uint32_t, 3> tri{m.indices[t], m.indices[t + 1], m.indices[t + 2]};
        ASSERT_LT(*std::max_element(tri.begin(), tri.end()), m.vertices.size());
        EXPECT_TRUE(tri[0] != tri[1] && tri[1] != tri[2] && tri[0] != tri[2])
            << "triangle " << t / 3 << " is a line or a point";
        std::rotate(tri.begin(), std::min_element(tri.begin(), tri.end()), tri.end());
        EXPECT_TRUE(seen.insert(tri).second) << "triangle " << t / 3 << " is drawn twice";
    }
}

TEST(MeshLod, ADenseSphereKeepsItsSurfaceAndOutwardNormalsForFewerTriangles) {
    const MeshData full = make_primitive(Primitive::Sphere, 64);
    const float cell = full.bounding_radius * 0.25f;
    const MeshData coarse = simplified(full, cell);
    expect_valid_triangles(coarse);
    EXPECT_LT(coarse.indices.size() * 2, full.indices.size());
    EXPECT_GT(coarse.indices.size(), 3u * 20);  // still a round body, not a few slivers
    EXPECT_EQ(coarse.bounding_radius, full.bounding_radius);
    for (const Vertex& v : coarse.vertices) {
        EXPECT_NEAR(glm::length(v.position), 0.5f, cell);  // on the unit-diameter sphere
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        EXPECT_GT(glm::dot(v.normal, v.position), 0.0f);
    }
}

TEST(MeshLod, PartsPaintedFromOtherPlacesOfTheTextureAreNotMixed) {
    // Two overlapping quads in one cell, one painted from the texture's lower left corner
    // (a sleeve), the other from its upper right (a face): merging them would paint both with
    // the texel half way between.
    MeshData m;
    for (glm::vec2 uv : {glm::vec2(0.05f), glm::vec2(0.95f)}) {
        const auto base = uint32_t(m.vertices.size());
        for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(0.01f, 0, 0), glm::vec3(0.01f, 0.01f, 0),
                            glm::vec3(0, 0.01f, 0)})
            m.vertices.push_back({p, {0, 0, -1}, uv + glm::vec2(p) * 0.1f});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m.bounding_radius = 0.02f;
    // Untextured, the texture coordinates paint nothing: nothing keeps the quads apart.
    EXPECT_EQ(simplified(m, 1.0f, false).vertices.size(), 1u);
    const MeshData coarse = simplified(m, 1.0f);
    ASSERT_EQ(coarse.vertices.size(), 2u);
    for (const Vertex& v : coarse.vertices)
        EXPECT_TRUE(glm::all(glm::lessThan(v.uv, glm::vec2(0.1f))) ||
                    glm::all(glm::greaterThan(v.uv, glm::vec2(0.9f))))
            << v.uv.x << ", " << v.uv.y;
    EXPECT_TRUE(coarse.indices.empty());  // each quad shrank to a point
}

TEST(MeshLod, CoarseShapesKeepTheirSurfaceAndShadeForFewerTriangles) {
    for (Primitive shape :
         {Primitive::Sphere, Primitive::Capsule, Primitive::Cylinder, Primitive::Plane}) {
        SCOPED_TRACE(int(shape));
        const MeshData full = make_primitive(shape, 24, 3);
        const MeshData coarse = make_coarse_primitive(shape, 3);
        expect_valid_triangles(coarse);
        EXPECT_LE(coarse.indices.size() * 2, full.indices.size());
        EXPECT_NEAR(coarse.bounding_radius, full.bounding_radius, 0.02f * full.bounding_radius);
        // Every corner of the coarse shape is a corner of the full one, facing and shaded alike.
        for (const Vertex& c : coarse.vertices) {
            auto same = [&](const Vertex& f) {
                return glm::length(c.position - f.position) < 1e-5f &&
                       glm::length(c.normal - f.normal) < 1e-5f &&
                       glm::length(c.color - f.color) < 1e-5f;
            };
            EXPECT_TRUE(std::any_of(full.vertices.begin(), full.vertices.end(), same))
                << c.position.x << ", " << c.position.y << ", " << c.position.z;
        }
    }
    // A plane's texture coordinates run linearly: its two triangles span all of them.
    const MeshData plane = make_coarse_primitive(Primitive::Plane);
    EXPECT_EQ(plane.indices.size(), 6u);
    for (const Vertex& v : plane.vertices)
        EXPECT_LT(glm::length(v.uv - (glm::vec2(v.position.x, v.position.z) + 0.5f)), 1e-6f);
}

}  // namespace
}  // namespace ls::gfx
