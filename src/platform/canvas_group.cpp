#include "platform/canvas_group.h"

#include <algorithm>

#include "platform/reflection.h"
#include "platform/scene_object.h"

namespace ls {

namespace {

template <class F>
bool all_groups(const SceneObject& o, F&& pass) {
    for (const SceneObject* p = &o; p; p = p->parent())
        for (CanvasGroup* g : p->get_components<CanvasGroup>())
            if (g->enabled() && !pass(*g)) return false;
    return true;
}

}  // namespace

float group_alpha(const SceneObject& o) {
    float a = 1;
    all_groups(o, [&](const CanvasGroup& g) {
        a *= std::clamp(g.alpha, 0.0f, 1.0f);
        return true;
    });
    return a;
}

bool groups_interactable(const SceneObject& o) {
    return all_groups(o, [](const CanvasGroup& g) { return g.interactable; });
}

bool groups_block_raycasts(const SceneObject& o) {
    return all_groups(o, [](const CanvasGroup& g) { return g.blocks_raycasts; });
}

void CanvasGroup::reflect(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocks_raycasts);
}

}  // namespace ls
