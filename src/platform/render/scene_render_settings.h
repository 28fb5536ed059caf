// SceneRenderSettings: a scene's fog, ambient light and sky, applied when it is created.
//
//   { "type": "SceneRenderSettings", "fields": { "sky": "Sky_City", "fog": true,
//     "fogColor": [0.7, 0.75, 0.8, 1], "fogStart": 40, "fogEnd": 400 } }
#pragma once

#include <memory>

#include "platform/component.h"
#include "platform/render/render_settings.h"

namespace ls {

template <class T>
struct TypeBuilder;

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

    /// Replaces the world's render settings with these.
    void on_create() override;
    static void reflect(TypeBuilder<SceneRenderSettings>& t);
};

}  // namespace ls
