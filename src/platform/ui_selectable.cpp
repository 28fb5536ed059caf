/*
 * Combines the widget's own switch with its component's, object's and groups' states.
 */
#include "platform/ui_selectable.h"

#include "platform/canvas_group.h"
#include "platform/scene_object.h"

namespace ls {

bool Selectable::is_interactable() const {
    return interactable && is_active_and_enabled() && groups_interactable(object());
}

}  // namespace ls
