#include "platform/ui_canvas.h"

#include "platform/reflection.h"
#include "platform/scene_object.h"

namespace ls {

int canvas_sorting_order(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        for (Canvas* c : p->get_components<Canvas>())
            if (c->enabled()) return c->sorting_order;
    return 0;
}

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("sortingOrder", &Canvas::sorting_order);
}

}  // namespace ls
