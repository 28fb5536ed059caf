// ModelPart: the mesh a renderer takes from a node of a model, named "model/node" in data:
//
//   { "type": "MeshRenderer", "fields": { "model": "soldier/Chest", "materials": ["ActorPainted"] }
//   }
//
// The node's mesh and its descendants' are drawn in the renderer's object frame, instead of
// the primitive `mesh`.
#pragma once

#include <memory>
#include <string>

namespace ls {

class Model;
struct ModelMesh;

struct ModelPart {
    std::string model;  ///< file name under data/models/, without extension
    std::string node;   ///< node name inside it
    std::shared_ptr<const Model> source;
    const ModelMesh* mesh = nullptr;  ///< null: no model, draw the primitive

    bool empty() const { return mesh == nullptr; }
    /// "model/node", or "" when unset.
    std::string text() const { return model.empty() ? "" : model + "/" + node; }
};

/// Points `part` at node `node` of model `model` under `data_dir`; throws std::runtime_error
/// saying which of the two is missing.
void resolve_model_part(ModelPart& part, const std::string& data_dir, const std::string& model,
                        const std::string& node);

}  // namespace ls
