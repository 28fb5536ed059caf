#include "platform/platform_types.h"

#include "platform/reflection.h"
#include "platform/scene_event.h"

namespace ls {

void register_platform_types(TypeRegistry& r) {
    r.add<SceneEvent>("SceneEvent");
}

}  // namespace ls
