// Coarser copies of a mesh for when it covers only a few pixels: vertices that fall in the same
// cell of a grid (and the same part of the texture) become one, and the triangles that shrink to a
// line or a point go. A figure a few pixels tall keeps its outline and shading for a fraction of
// the triangles, which a software renderer pays for one by one.
#pragma once

#include <iterator>

#include "platform/backend/primitive_mesh.h"

namespace ls::gfx {

/// `mesh` with its vertices merged on a grid of `cell` (units of the mesh), their normals,
/// colours and texture coordinates averaged; when `textured`, vertices from far apart in the
/// texture stay apart (untextured, the texture coordinates paint nothing). Triangles that end up
/// on the same corners the same way round are kept once. [cell > 0]
MeshData simplified(const MeshData& mesh, float cell, bool textured = true);

/// The coarse copies of a model: below `pixels` in radius on the target, the one whose grid cell
/// is `share` of the model's bounding radius (a cell then spans at most a pixel and a half).
struct LodLevel {
    float pixels;
    float share;
};
constexpr LodLevel kLodLevels[] = {
    {1.5f, 1.0f}, {3, 0.5f}, {6, 0.25f}, {12, 0.125f}, {24, 0.0625f}};

/// Below this radius on the target [pixels], curved shapes and planes are drawn from their coarse
/// form (make_coarse_primitive): a chord then strays from the true outline by under half a pixel.
constexpr float kCoarseShapePixels = 6;

/// Which of kLodLevels draws a model `pixels` in radius on the target; -1: the model itself.
inline int lod_level(float pixels) {
    for (int i = 0; i < int(std::size(kLodLevels)); ++i)
        if (pixels < kLodLevels[i].pixels) return i;
    return -1;
}

}  // namespace ls::gfx
