/*
 * Holds the look of a surface as plain values and counts the changes made to it. The setters write
 * a value and raise the revision, which a renderer can compare with the one it last saw. The
 * fields are public too, and writing one directly leaves the revision as it was.
 */
#include "platform/render/material.h"

namespace ls {

template <>
const EnumTable<MaterialSurface>& enum_table<MaterialSurface>() {
    static const EnumTable<MaterialSurface> t{{{"None", MaterialSurface::None},
                                               {"Sand", MaterialSurface::Sand},
                                               {"Asphalt", MaterialSurface::Asphalt},
                                               {"Pavement", MaterialSurface::Pavement},
                                               {"Plaster", MaterialSurface::Plaster},
                                               {"Brick", MaterialSurface::Brick},
                                               {"Wood", MaterialSurface::Wood},
                                               {"Metal", MaterialSurface::Metal},
                                               {"Foliage", MaterialSurface::Foliage},
                                               {"Water", MaterialSurface::Water}}};
    return t;
}

// Looks the name up with find(), since indexing the map would add an entry and make has_float()
// true.
float Material::get_float(const std::string& name, float fallback) const {
    auto it = floats.find(name);
    return it == floats.end() ? fallback : it->second;
}

// Adds the property when it is new. The revision rises even if the value is the same as before.
void Material::set_float(const std::string& name, float value) {
    floats[name] = value;
    ++revision_;
}

Color Material::get_color(const std::string& name, Color fallback) const {
    auto it = colors.find(name);
    return it == colors.end() ? fallback : it->second;
}

void Material::set_color(const std::string& name, Color value) {
    colors[name] = value;
    ++revision_;
}

void Material::set_main_texture(std::shared_ptr<Texture> t) {
    main_texture = std::move(t);
    ++revision_;
}

void Material::set_main_color(Color c) {
    color = c;
    ++revision_;
}

void Material::set_main_texture_offset(glm::vec2 o) {
    main_texture_offset = o;
    ++revision_;
}

// A copy of a copy still names the first shared material, not the copy between. The property maps
// are duplicated, but both materials point to the same texture. The count restarts at 0, so
// revisions of different materials can't be compared.
std::shared_ptr<Material> Material::make_instance() const {
    auto copy = std::make_shared<Material>(*this);
    copy->instance_of_ = is_instance() ? instance_of_ : name();
    copy->revision_ = 0;
    return copy;
}

void Material::reflect(TypeBuilder<Material>& t) {
    t.field("shader", &Material::shader)
        .field("mainTexture", &Material::main_texture)
        .field("color", &Material::color)
        .field("mainTextureOffset", &Material::main_texture_offset)
        .field("mainTextureScale", &Material::main_texture_scale)
        .field("surface", &Material::surface)
        .field("emission", &Material::emission)
        .field("floats", &Material::floats)
        .field("colors", &Material::colors);
}

}  // namespace ls
