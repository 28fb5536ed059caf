// A model's CPU mesh as the renderer's interleaved vertex data.
#pragma once

#include "platform/backend/primitive_mesh.h"
#include "platform/model/model.h"

namespace ls::gfx {

/// Interleaves positions, normals, texture coordinates and colours; same triangles.
MeshData mesh_data_of(const ModelMesh& m);

}  // namespace ls::gfx
