// Material: how a renderer's surface looks (shader kind, main texture and colour, named float and
// colour properties). Materials are shared assets: changing one changes every object that uses
// it, unless a renderer asked for its own instance (Renderer::material()).
//
//   { "type": "Material", "name": "Sky_City", "fields": { "shader": "Skybox",
//     "mainTexture": "SkyGradient", "color": [1, 1, 1, 1],
//     "floats": { "_Rotation": 0 }, "colors": { "_EmissionColor": [0, 0, 0, 1] } } }
#pragma once

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>

#include "platform/asset.h"
#include "platform/color.h"
#include "platform/enum_table.h"
#include "platform/reflection.h"
#include "platform/texture.h"

namespace ls {

/// A procedural surface the desktop renderer paints and lays in world space instead of the main
/// texture (the main colour tints it). Keep in step with gfx::Surface.
enum class MaterialSurface {
    None,
    Sand,
    Asphalt,
    Pavement,
    Plaster,
    Brick,
    Wood,
    Metal,
    Foliage,
    Water
};
template <>
const EnumTable<MaterialSurface>& enum_table<MaterialSurface>();

/// A surface description shared by the renderers that list it.
class Material : public Asset {
  public:
    /// Shader kind the renderer uses: "Standard" (lit), "Unlit", "Transparent" (honours the
    /// colour's alpha), "Skybox", "Particle", "Fog" (a camera pass), or a kind the renderer knows.
    std::string shader = "Standard";
    /// Main texture; empty draws the colour alone.
    std::shared_ptr<Texture> main_texture;
    /// Main colour (tint); its alpha fades "Transparent" surfaces.
    Color color = Color::white();
    /// Main texture placement. [texture widths]
    glm::vec2 main_texture_offset{0, 0};
    glm::vec2 main_texture_scale{1, 1};
    /// "Sand", "Asphalt", "Pavement", "Plaster", "Brick", "Wood", "Metal", "Foliage", "Water"
    /// (walls with windows and doors for "Plaster" and "Brick"). [default: None]
    MaterialSurface surface = MaterialSurface::None;
    /// Whether "_EmissionColor" lights the surface.
    bool emission = false;
    /// Named float and colour properties ("_Rotation", "_EmissionColor", "_FogColor"...).
    std::map<std::string, float> floats;
    std::map<std::string, Color> colors;

    /// A property's value, or `fallback` when the material has none of that name.
    float get_float(const std::string& name, float fallback = 0) const;
    void set_float(const std::string& name, float value);
    bool has_float(const std::string& name) const { return floats.count(name) > 0; }
    Color get_color(const std::string& name, Color fallback = Color::black()) const;
    void set_color(const std::string& name, Color value);
    bool has_color(const std::string& name) const { return colors.count(name) > 0; }
    /// The main texture, colour and texture offset, counted in revision().
    void set_main_texture(std::shared_ptr<Texture> t);
    void set_main_color(Color c);
    void set_main_texture_offset(glm::vec2 o);

    /// A copy that belongs to one renderer; `instance_of()` names the shared material.
    std::shared_ptr<Material> make_instance() const;
    /// Whether this is a renderer's own copy.
    bool is_instance() const { return !instance_of_.empty(); }
    const std::string& instance_of() const { return instance_of_; }
    /// Bumped on every change through the setters, so a renderer knows to refresh.
    uint64_t revision() const { return revision_; }

    static void reflect(TypeBuilder<Material>& t);

  private:
    std::string instance_of_;
    uint64_t revision_ = 0;
};

}  // namespace ls
