// Light: a directional light (shining along its object's forward axis) or a point light.
//
//   { "type": "Light", "fields": { "kind": "Directional", "color": [1, 0.96, 0.9, 1],
//     "intensity": 1.1 } }
#pragma once

#include "platform/color.h"
#include "platform/component.h"
#include "platform/enum_table.h"

namespace ls {

template <class T>
struct TypeBuilder;

/// Directional lights shine along +Z of their object; point lights from its position.
enum class LightKind { Directional, Point };
template <>
const EnumTable<LightKind>& enum_table<LightKind>();

/// A light of the scene.
class Light : public Component {
  public:
    /// [default: Directional]
    LightKind kind = LightKind::Directional;
    /// Light colour.
    Color color = Color::white();
    /// Brightness multiplier. [Limit: >= 0; 1 is nominal]
    float intensity = 1;
    /// Reach of a point light. [world units, Limit: > 0]
    float range = 10;

    /// Lists it in the world's registry<Light>() (where the client finds the sun).
    void on_enable() override;
    void on_disable() override;
    static void reflect(TypeBuilder<Light>& t);
};

}  // namespace ls
