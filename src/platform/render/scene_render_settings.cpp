/*
 * Reads a scene's look from its data and copies it over the world's render settings when the
 * component is created. The two codecs turn JSON into a value plus a `given` flag, so null or a
 * left-out key stays apart from a real value. The flags then decide in on_create() which fallbacks
 * apply. Fields must be loaded before on_create() runs, since later changes to the component are
 * not copied.
 */
#include "platform/render/scene_render_settings.h"

#include "platform/codecs.h"

#include <cmath>

namespace ls {

namespace {

Json color_json(const Color& c) {
    return Json::array({c.r, c.g, c.b, c.a});
}

void load_color_setting(ColorSetting& m, const Json& j, const LoadContext& c) {
    if (j.is_null()) {
        m.given = false;
        return;
    }
    m.value = detail::parse_color(j, c);
    m.given = true;
}

/// { "direction": [x, y, z], "color": [r, g, b, a], "intensity": 1 }, each checked.
void load_sun_setting(SunSetting& m, const Json& j, const LoadContext& c) {
    if (j.is_null()) {
        m.given = false;
        return;
    }
    if (!j.is_object()) detail::bad_type(c, "an object with direction, color and intensity", j);
    // Starts from the default sun, so a key left out keeps its default, and `m` is untouched until
    // every check has passed.
    Sun sun;
    for (auto it = j.begin(); it != j.end(); ++it) {
        LoadContext at = c.with_field(c.field + "." + it.key());
        if (it.key() == "direction")
            read_value(sun.direction, it.value(), at);
        else if (it.key() == "color")
            sun.color = detail::parse_color(it.value(), at);
        else if (it.key() == "intensity")
            sun.intensity = detail::as_float(it.value(), at);
        else
            at.fail("unknown key (expected direction, color or intensity)");
    }
    const glm::vec3 d = sun.direction;
    // One NaN or infinite part spoils the sum, so a single test covers all three. The length test
    // keeps normalize() below from dividing by nearly zero.
    if (!std::isfinite(d.x + d.y + d.z) || glm::length(d) < 1e-4f || d.y >= 0)
        c.with_field(c.field + ".direction").fail("the sun must shine downwards (y < 0)");
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(sun.intensity >= 0 && sun.intensity <= 10))
        c.with_field(c.field + ".intensity").fail("must be 0-10");
    sun.direction = glm::normalize(d);
    m = {true, sun};
}

Json sun_setting_json(const SunSetting& m) {
    if (!m.given) return Json();
    const glm::vec3& d = m.value.direction;
    // The direction written is the normalized one: [0, -2, 0] in the data comes back as [0, -1,
    // 0].
    return Json{{"direction", {d.x, d.y, d.z}},
                {"color", color_json(m.value.color)},
                {"intensity", m.value.intensity}};
}

}  // namespace

const CodecOps& CodecFor<ColorSetting>::ops() {
    static const CodecOps ops{"colour", false,
                              [](void* m, const Json& j, const LoadContext& c) {
                                  load_color_setting(*static_cast<ColorSetting*>(m), j, c);
                              },
                              [](const void* m, Json& out) {
                                  const auto& setting = *static_cast<const ColorSetting*>(m);
                                  out = setting.given ? color_json(setting.value) : Json();
                              }};
    return ops;
}

const CodecOps& CodecFor<SunSetting>::ops() {
    static const CodecOps ops{"sun", false,
                              [](void* m, const Json& j, const LoadContext& c) {
                                  load_sun_setting(*static_cast<SunSetting*>(m), j, c);
                              },
                              [](const void* m, Json& out) {
                                  out = sun_setting_json(*static_cast<const SunSetting*>(m));
                              }};
    return ops;
}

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
    // One given colour is enough to turn the hemisphere on; the other side then falls back to
    // `ambient`.
    s.has_hemisphere = ambient_sky.given || ambient_ground.given;
    s.ambient_sky = ambient_sky.given ? ambient_sky.value : ambient;
    s.ambient_ground = ambient_ground.given ? ambient_ground.value : ambient;
    // The zenith alone decides; the horizon follows the fog colour, even with fog off.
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
