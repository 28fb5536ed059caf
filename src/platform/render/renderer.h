// Renderer: the drawing data shared by plain and skinned models: a primitive mesh, its size and
// offset, and a list of materials. Nothing is drawn here; the desktop client draws this data.
#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/enum_table.h"
#include "platform/model/model_part.h"
#include "platform/render/material.h"

namespace ls {

/// The meshes a renderer can draw, each centred on the origin with unit size.
enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane, Quad };
template <>
const EnumTable<PrimitiveMesh>& enum_table<PrimitiveMesh>();

/// Base of MeshRenderer and SkinnedMeshRenderer (each its own kind to get_component).
class Renderer : public Component {
  public:
    /// The mesh drawn. [default: Box]
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    /// Mesh extent along x, y, z, in the object's local space. [world units]
    glm::vec3 size{1, 1, 1};
    /// Mesh centre relative to the object. [world units]
    glm::vec3 offset{0, 0, 0};
    /// A model's node drawn instead of `mesh`, scaled by `size`. [default: none]
    ModelPart model;

    /// Number of material slots.
    size_t material_count() const { return materials_.size(); }
    /// The material in slot `i` as it is now (shared, or this renderer's instance once it asked
    /// for one); null when out of range.
    Material* shared_material(size_t i = 0) const;
    std::shared_ptr<Material> shared_material_ptr(size_t i = 0) const;
    /// Puts a (shared) material into slot `i`, growing the list as needed.
    void set_shared_material(size_t i, std::shared_ptr<Material> m);
    /// This renderer's own copy of slot `i`, made on first ask; changing it leaves the shared
    /// material and every other object alone. Null when out of range.
    Material* material(size_t i = 0);
    /// Own copies of every slot (made as needed), in slot order (null for an empty slot).
    std::vector<Material*> materials();
    /// Whether slot `i` holds this renderer's own copy.
    bool is_instanced(size_t i) const { return i < instanced_.size() && instanced_[i]; }

    /// Registers the fields shared by every renderer type.
    template <class T>
    static void reflect_renderer(TypeBuilder<T>& t) {
        t.field("mesh", &Renderer::mesh)
            .field("size", &Renderer::size)
            .field("offset", &Renderer::offset)
            .field("model", &Renderer::model)
            .field("materials", &Renderer::materials_);
    }

  protected:
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> instanced_;
};

}  // namespace ls
