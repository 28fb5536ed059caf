/*
 * Finds the sorting order of a UI object by climbing from it towards the root; the first enabled
 * Canvas met decides, so a nested canvas overrides an outer one.
 */
#include "platform/ui_canvas.h"

#include "platform/reflection.h"
#include "platform/scene_object.h"

namespace ls {

int canvas_sorting_order(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        for (size_t i = 0; i < p->component_count(); ++i) {
            auto* c = dynamic_cast<Canvas*>(p->component(i));
            if (c && !c->is_destroyed() && c->enabled()) return c->sorting_order;
        }
    return 0;
}

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("sortingOrder", &Canvas::sorting_order);
}

}  // namespace ls
