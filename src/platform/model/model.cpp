/*
 * Looks up nodes by name and merges a node's subtree into one mesh, kept in parts_ so that later
 * asks return the same pointer. The merge relies on parents standing before their children in
 * nodes.
 */
#include "platform/model/model.h"

#include <algorithm>

namespace ls {

const ModelNode* Model::find(const std::string& n) const {
    // When names repeat, the first in node order wins.
    for (const ModelNode& node : nodes)
        if (node.name == n) return &node;
    return nullptr;
}

namespace {

void append(ModelMesh& out, const ModelMesh& m, const glm::mat4& pose) {
    // The indices of m count from its own first vertex: with 24 vertices already in out, its index
    // 5 becomes 29.
    auto base = uint32_t(out.positions.size());
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale.
    glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(pose)));
    for (size_t i = 0; i < m.positions.size(); ++i) {
        glm::vec3 p = glm::vec3(pose * glm::vec4(m.positions[i], 1));
        out.positions.push_back(p);
        out.normals.push_back(glm::normalize(normal * m.normals[i]));
        out.uvs.push_back(m.uvs[i]);
        out.colors.push_back(m.colors[i]);
        out.bounding_radius = std::max(out.bounding_radius, glm::length(p));
    }
    for (uint32_t i : m.indices) out.indices.push_back(base + i);
}

}  // namespace

const ModelMesh* Model::part(const std::string& n) const {
    if (auto it = parts_.find(n); it != parts_.end()) return it->second.get();
    const ModelNode* root = find(n);
    if (!root) return nullptr;
    auto merged = std::make_unique<ModelMesh>();
    // Poses relative to the root; parents come before children, so one pass does.
    const int root_index = int(root - nodes.data());
    std::vector<glm::mat4> pose(nodes.size());
    std::vector<bool> inside(nodes.size(), false);
    for (size_t i = size_t(root_index); i < nodes.size(); ++i) {
        const ModelNode& node = nodes[i];
        // The root's own local is left out, which puts the result in the root's frame.
        if (int(i) == root_index)
            pose[i] = glm::mat4(1);
        else if (node.parent >= 0 && inside[size_t(node.parent)])
            pose[i] = pose[size_t(node.parent)] * node.local;
        else
            continue;
        inside[i] = true;
        if (node.mesh >= 0) append(*merged, meshes[size_t(node.mesh)], pose[i]);
    }
    return (parts_[n] = std::move(merged)).get();
}

}  // namespace ls
