// SurfaceKind: names what an object and everything under it is made of, so a bullet's impact
// looks and sounds like that surface. The nearest one up from the hit collider counts; an
// environment's root carries its default.
//   { "type": "SurfaceKind", "fields": { "surface": "Wood" } }
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/component.h"

namespace ls {

template <class T>
struct TypeBuilder;

class SurfaceKind : public Component {
  public:
    /// The engine's kinds of struck material, the same the impact clips are made for.
    Surface surface = Surface::Sand;

    /// The surface of `o`: its own or its nearest ancestor's SurfaceKind, else `fallback`.
    static Surface of(const SceneObject& o, Surface fallback);
    static void reflect(TypeBuilder<SurfaceKind>& t);
};

}  // namespace ls
