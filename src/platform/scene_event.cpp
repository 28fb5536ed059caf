/*
 * Names the four handler lists of SceneEvent for scene data, so that each key fills the list of
 * the matching callback.
 */
#include "platform/scene_event.h"

#include "platform/reflection.h"

namespace ls {

void SceneEvent::reflect(TypeBuilder<SceneEvent>& t) {
    t.field("onCreate", &SceneEvent::onCreate)
        .field("onEnable", &SceneEvent::onEnable)
        .field("onStart", &SceneEvent::onStart)
        .field("onDisable", &SceneEvent::onDisable);
}

}  // namespace ls
