#include "platform/platform_types.h"

#include "platform/reflection.h"
#include "platform/scene_event.h"
#include "platform/texture.h"

namespace ls {

void register_platform_types(TypeRegistry& r) {
    r.add<SceneEvent>("SceneEvent");
    r.add_asset<Texture>("Texture");
    r.add_asset<Sprite>("Sprite");
}

}  // namespace ls
