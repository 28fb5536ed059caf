// Writes a generated model as glTF 2.0 (a .gltf with its .bin beside it).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

#include "mesh_kit.h"

namespace modelgen {

/// One node of the written model, its pose relative to its parent in the world's axes
/// (+X right, +Y up, +Z forward); the writer turns them into glTF's (+X left).
struct OutNode {
    std::string name;
    int parent = -1;
    glm::vec3 translation{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
    PartMesh mesh;  ///< in this node's own frame; empty: none
};

/// Writes `nodes` to `path` (ending in .gltf) and its buffer beside it; throws on failure.
void write_gltf(const std::string& path, const std::vector<OutNode>& nodes);

/// The generator's mark in asset.generator: a file without it was made by hand and is kept.
extern const char* const kGeneratorMark;

}  // namespace modelgen
