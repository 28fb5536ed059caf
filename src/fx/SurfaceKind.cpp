/*
 * Finds what a struck object is made of by asking it and its ancestors, with the caller's fallback
 * last.
 */
#include "fx/SurfaceKind.h"

#include "platform/reflection.h"
#include "platform/scene_object.h"

namespace ls {

Surface SurfaceKind::of(const SceneObject& o, Surface fallback) {
    auto* k = o.get_component_in_parent<SurfaceKind>();
    return k ? k->surface : fallback;
}

void SurfaceKind::reflect(TypeBuilder<SurfaceKind>& t) {
    t.field("surface", &SurfaceKind::surface);
}

}  // namespace ls
