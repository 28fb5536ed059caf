/*
 * Turns entry into a tagged volume into a level result on the shared game manager, and does
 * nothing while there is none.
 */
#include "actors/CheckTriggers.h"

#include "actors/actor_tags.h"
#include "mission/gameManager.h"
#include "platform/physics/collider.h"
#include "platform/scene_object.h"

namespace ls {

void CheckTriggers::on_trigger_enter(Collider& other) {
    gameManager* gm = gameManager::instance.get();
    if (!gm) return;
    SceneObject& volume = other.object();
    if (volume.compare_tag(tags::LevelComplete)) {
        // Level 0 does not complete: its volume is just switched off. A negative number does
        // neither.
        if (gm->LevelNumber >= 1)
            gm->OnLevelComplete();
        else if (gm->LevelNumber == 0)
            volume.set_active(false);
    }
    if (volume.compare_tag(tags::LevelFail)) gm->OnLevelFail();
}

}  // namespace ls
