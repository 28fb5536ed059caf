// Primitive meshes (box, sphere, capsule, cylinder, plane, quad) as vertex and index arrays,
// built on the CPU so they can be checked without a GL context.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace ls::gfx {

/// The shapes every renderer can draw, each centred on the origin with unit extent on every
/// axis: box, sphere, capsule and cylinder along Y, plane on XZ facing +Y, quad on XY facing -Z
/// (towards a camera looking along +Z).
enum class Primitive { Box, Sphere, Capsule, Cylinder, Plane, Quad, Count };

/// One vertex: position, unit normal, texture coordinate, colour. The colour is linear (as glTF's
/// COLOR_0) and multiplies the material's albedo after its sRGB decode; generated meshes bake
/// their ambient occlusion into it. Its alpha is how much the material's texture paints the
/// vertex (0 keeps a rifle's metal under a store skin). Shader locations: 0 position, 1 normal, 2
/// uv, 3 colour.
struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 color{1};
};

/// A mesh on the CPU, ready for upload.
struct MeshData {
    std::vector<Vertex> vertices;   ///< positions in the unit box around the origin
    std::vector<uint32_t> indices;  ///< triangles, counter-clockwise seen from outside
    /// Radius of the sphere around the origin that holds every vertex (for culling).
    float bounding_radius = 0;
};

/// Builds the mesh of `shape`. Curved shapes use `segments` around the axis. [Limit: >= 6]
/// A capsule is made for being stretched `aspect` times taller than wide, so that its caps
/// stay round after the stretch. [aspect >= 1; below 1 it is a sphere]
/// Ambient occlusion is baked into the vertex colours: darker low on the sides and underneath,
/// where a shape meets the ground or its neighbours.
MeshData make_primitive(Primitive shape, int segments = 24, float aspect = 2);

/// `shape` in the fewest triangles that still read a few pixels across: curved shapes in 12
/// segments, a plane as one cell (its texture coordinates are linear, so two triangles map them
/// exactly). Boxes and quads are already as coarse as they get.
MeshData make_coarse_primitive(Primitive shape, float aspect = 2);

/// Darkens each vertex colour by how hidden it is from the sky in a shape standing on the ground
/// (unit extent, origin at the centre): full light on top, less low on the sides, least below.
void bake_ambient_occlusion(MeshData& mesh);

}  // namespace ls::gfx
