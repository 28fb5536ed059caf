// SceneRenderSettings: a scene's fog, ambient light and sky, applied when it is created.
//
//   { "type": "SceneRenderSettings", "fields": { "sky": "Sky_City", "fog": true,
//     "fogColor": [0.7, 0.75, 0.8, 1], "fogStart": 40, "fogEnd": 400,
//     "sun": { "direction": [-0.4, -0.8, 0.45], "color": [1, 0.95, 0.86, 1], "intensity": 1.2 },
//     "ambientSky": [0.5, 0.55, 0.65, 1], "ambientGround": [0.3, 0.27, 0.22, 1],
//     "skyZenith": [0.25, 0.45, 0.75, 1] } }
// The sun, the hemisphere colours and the zenith are optional; the sky's horizon is the fog colour.
#pragma once

#include <memory>

#include "platform/component.h"
#include "platform/render/render_settings.h"

namespace ls {

template <class T>
struct TypeBuilder;

/// A sun that the data may leave out.
struct SunSetting {
    bool given = false;
    Sun value;
};
/// A colour that the data may leave out.
struct ColorSetting {
    bool given = false;
    Color value;
};

/// Scene data spells a sun as { "direction", "color", "intensity" }, each checked; a colour
/// setting as a colour or null.
template <>
struct CodecFor<SunSetting> {
    static const CodecOps& ops();
};
template <>
struct CodecFor<ColorSetting> {
    static const CodecOps& ops();
};

/// Render settings authored in a scene.
class SceneRenderSettings : public Component {
  public:
    // The same meaning as the fields of RenderSettings.
    bool fog = false;
    Color fog_color = RenderSettings{}.fog_color;
    float fog_start = RenderSettings{}.fog_start;
    float fog_end = RenderSettings{}.fog_end;
    Color ambient = RenderSettings{}.ambient;
    std::shared_ptr<Material> sky;
    /// Each used only when the data gives it (see RenderSettings).
    SunSetting sun;
    ColorSetting ambient_sky, ambient_ground, sky_zenith;

    /// Replaces the world's render settings with these.
    void on_create() override;
    static void reflect(TypeBuilder<SceneRenderSettings>& t);
};

}  // namespace ls
