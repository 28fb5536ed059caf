#include "platform/render/scene_render_settings.h"

#include "platform/reflection.h"

#include <cmath>

namespace ls {

template <>
struct Codec<ColorSetting> {
    static constexpr const char* name = "colour";
    static constexpr bool scalar = false;
    static void load(ColorSetting& m, const Json& j, const LoadContext& c) {
        if (j.is_null()) {
            m.given = false;
            return;
        }
        m.value = detail::parse_color(j, c);
        m.given = true;
    }
    static Json save(const ColorSetting& m) {
        return m.given ? detail::color_json(m.value) : Json();
    }
};

/// { "direction": [x, y, z], "color": [r, g, b, a], "intensity": 1 }, each checked.
template <>
struct Codec<SunSetting> {
    static constexpr const char* name = "sun";
    static constexpr bool scalar = false;
    static void load(SunSetting& m, const Json& j, const LoadContext& c) {
        if (j.is_null()) {
            m.given = false;
            return;
        }
        if (!j.is_object()) detail::bad_type(c, "an object with direction, color and intensity", j);
        Sun sun;
        for (auto it = j.begin(); it != j.end(); ++it) {
            LoadContext at = c.with_field(c.field + "." + it.key());
            if (it.key() == "direction")
                Codec<glm::vec3>::load(sun.direction, it.value(), at);
            else if (it.key() == "color")
                sun.color = detail::parse_color(it.value(), at);
            else if (it.key() == "intensity")
                sun.intensity = detail::as_float(it.value(), at);
            else
                at.fail("unknown key (expected direction, color or intensity)");
        }
        const glm::vec3 d = sun.direction;
        if (!std::isfinite(d.x + d.y + d.z) || glm::length(d) < 1e-4f || d.y >= 0)
            c.with_field(c.field + ".direction").fail("the sun must shine downwards (y < 0)");
        if (!(sun.intensity >= 0 && sun.intensity <= 10))
            c.with_field(c.field + ".intensity").fail("must be 0-10");
        sun.direction = glm::normalize(d);
        m = {true, sun};
    }
    static Json save(const SunSetting& m) {
        if (!m.given) return Json();
        const glm::vec3& d = m.value.direction;
        return Json{{"direction", {d.x, d.y, d.z}},
                    {"color", detail::color_json(m.value.color)},
                    {"intensity", m.value.intensity}};
    }
};

void SceneRenderSettings::on_create() {
    RenderSettings& s = render_settings();
    s.fog = fog;
    s.fog_color = fog_color;
    s.fog_start = fog_start;
    s.fog_end = fog_end;
    s.ambient = ambient;
    s.sky = sky;
    s.has_sun = sun.given;
    s.sun = sun.value;
    s.has_hemisphere = ambient_sky.given || ambient_ground.given;
    s.ambient_sky = ambient_sky.given ? ambient_sky.value : ambient;
    s.ambient_ground = ambient_ground.given ? ambient_ground.value : ambient;
    s.has_sky_colors = sky_zenith.given;
    s.sky_zenith = sky_zenith.value;
    s.sky_horizon = fog_color;
}

void SceneRenderSettings::reflect(TypeBuilder<SceneRenderSettings>& t) {
    using S = SceneRenderSettings;
    t.field("fog", &S::fog)
        .field("fogColor", &S::fog_color)
        .field("fogStart", &S::fog_start)
        .field("fogEnd", &S::fog_end)
        .field("ambient", &S::ambient)
        .field("sky", &S::sky)
        .field("sun", &S::sun)
        .field("ambientSky", &S::ambient_sky)
        .field("ambientGround", &S::ambient_ground)
        .field("skyZenith", &S::sky_zenith);
}

}  // namespace ls
