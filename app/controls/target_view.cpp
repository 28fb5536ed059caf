/*
 * Moves the follow camera to the first active entry of the level's enemy list once its target is
 * gone or inactive; when no entry is active, the old target stays.
 */
#include "controls/target_view.h"

#include "cameras/SmoothFollowCamera.h"
#include "mission/Levels.h"
#include "platform/reflection.h"
#include "platform/scene_object.h"

namespace ls {

void TargetView::on_frame() {
    if (!follow) return;
    SceneObject* now = follow->target.get();
    if (now && now->active_in_hierarchy()) return;
    Levels* levels = Levels::Instance.get();
    if (!levels) return;
    for (auto& enemy : levels->EnemyArray)
        if (enemy && enemy->active_in_hierarchy()) {
            follow->target = enemy;
            return;
        }
}

void TargetView::reflect(TypeBuilder<TargetView>& t) {
    t.field("follow", &TargetView::follow);
}

}  // namespace ls
