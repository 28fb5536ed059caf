// Model: a glTF model on the CPU, its nodes by name and each node's mesh, ready for a renderer
// to upload or for a test to read; nothing here touches a GPU.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ls {

/// Triangles on the CPU, in the world's axes (+X right, +Y up, +Z forward).
struct ModelMesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;  ///< unit, one per position
    std::vector<glm::vec2> uvs;      ///< one per position ({0, 0} when the file has none)
    std::vector<glm::vec4> colors;   ///< linear RGBA with the baked occlusion; white when none
    std::vector<uint32_t> indices;   ///< triangles, counter-clockwise seen from outside
    /// Radius of the sphere around the origin that holds every position (for culling).
    float bounding_radius = 0;
};

/// One node: its pose relative to its parent and its own mesh.
struct ModelNode {
    std::string name;
    int parent = -1;     ///< index in Model::nodes; -1 for a root
    glm::mat4 local{1};  ///< pose in the parent's frame
    int mesh = -1;       ///< index in Model::meshes; -1: none
};

/// A parsed model file.
class Model {
  public:
    std::string name;
    std::vector<ModelNode> nodes;  ///< parents before their children
    std::vector<ModelMesh> meshes;

    /// The node called `name`, or null.
    const ModelNode* find(const std::string& name) const;
    /// The node's mesh merged with every descendant's, in the node's own frame; built on first
    /// ask and kept (the pointer stays valid as long as the model). Null for an unknown node.
    const ModelMesh* part(const std::string& node) const;

  private:
    mutable std::map<std::string, std::unique_ptr<ModelMesh>> parts_;
};

}  // namespace ls
