/*
 * Hands out a renderer's materials, either shared or as copies made on demand. The slots in
 * materials_ are paired by index with flags in instanced_, which may be the shorter list: a
 * missing flag means the slot is still shared. material() sets a flag when it copies and
 * set_shared_material() clears it.
 */
#include "platform/render/renderer.h"

#include "platform/reflection.h"

namespace ls {

template <>
const EnumTable<PrimitiveMesh>& enum_table<PrimitiveMesh>() {
    static const EnumTable<PrimitiveMesh> t{{{"Box", PrimitiveMesh::Box},
                                             {"Sphere", PrimitiveMesh::Sphere},
                                             {"Capsule", PrimitiveMesh::Capsule},
                                             {"Cylinder", PrimitiveMesh::Cylinder},
                                             {"Plane", PrimitiveMesh::Plane},
                                             {"Quad", PrimitiveMesh::Quad}}};
    return t;
}

Material* Renderer::shared_material(size_t i) const {
    return i < materials_.size() ? materials_[i].get() : nullptr;
}

std::shared_ptr<Material> Renderer::shared_material_ptr(size_t i) const {
    return i < materials_.size() ? materials_[i] : nullptr;
}

void Renderer::set_shared_material(size_t i, std::shared_ptr<Material> m) {
    // Slot 3 of a one-slot list grows it to four, with slots 1 and 2 left null.
    if (i >= materials_.size()) materials_.resize(i + 1);
    materials_[i] = std::move(m);
    // Without this reset material() would hand out the new shared material as if it were a private
    // copy.
    if (i < instanced_.size()) instanced_[i] = false;
}

Material* Renderer::material(size_t i) {
    if (i >= materials_.size() || !materials_[i]) return nullptr;
    if (instanced_.size() < materials_.size()) instanced_.resize(materials_.size(), false);
    if (!instanced_[i]) {
        materials_[i] = materials_[i]->make_instance();
        instanced_[i] = true;
    }
    return materials_[i].get();
}

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    for (size_t i = 0; i < materials_.size(); ++i)
        out.push_back(material(i));  // null for an empty slot, so indexes match
    return out;
}

}  // namespace ls
