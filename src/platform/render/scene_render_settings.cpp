#include "platform/render/scene_render_settings.h"

#include "platform/reflection.h"

namespace ls {

void SceneRenderSettings::on_create() {
    RenderSettings& s = render_settings();
    s.fog = fog;
    s.fog_color = fog_color;
    s.fog_start = fog_start;
    s.fog_end = fog_end;
    s.ambient = ambient;
    s.sky = sky;
}

void SceneRenderSettings::reflect(TypeBuilder<SceneRenderSettings>& t) {
    using S = SceneRenderSettings;
    t.field("fog", &S::fog)
        .field("fogColor", &S::fog_color)
        .field("fogStart", &S::fog_start)
        .field("fogEnd", &S::fog_end)
        .field("ambient", &S::ambient)
        .field("sky", &S::sky);
}

}  // namespace ls
