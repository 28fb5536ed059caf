/*
 * Ties lights to the world's registry while they are enabled, and to the field and kind names used
 * in data.
 */
#include "platform/render/light.h"

#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

template <>
const EnumTable<LightKind>& enum_table<LightKind>() {
    // These strings are the spellings data uses, so renaming one breaks existing scenes.
    static const EnumTable<LightKind> t{
        {{"Directional", LightKind::Directional}, {"Point", LightKind::Point}}};
    return t;
}

void Light::reflect(TypeBuilder<Light>& t) {
    t.field("kind", &Light::kind)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range);
}

void Light::on_enable() {
    world().registry<Light>().add(this);
}

void Light::on_disable() {
    world().registry<Light>().remove(this);
}

}  // namespace ls
