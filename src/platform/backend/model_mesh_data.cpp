/*
 * Zips a model's attribute arrays by position index, so normals, uvs and colours must be at least
 * as long as positions.
 */
#include "platform/backend/model_mesh_data.h"

namespace ls::gfx {

MeshData mesh_data_of(const ModelMesh& m) {
    MeshData out;
    out.vertices.reserve(m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i)
        out.vertices.push_back({m.positions[i], m.normals[i], m.uvs[i], m.colors[i]});
    out.indices = m.indices;
    out.bounding_radius = m.bounding_radius;
    return out;
}

}  // namespace ls::gfx
