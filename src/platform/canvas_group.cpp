#include "platform/canvas_group.h"

#include <algorithm>

#include "platform/reflection.h"
#include "platform/scene_object.h"

namespace ls {

namespace {

template <class F>
bool all_groups(const SceneObject& o, F&& pass) {
    // In place, not through get_components: the UI asks this of every widget every frame.
    for (const SceneObject* p = &o; p; p = p->parent())
        for (size_t i = 0; i < p->component_count(); ++i) {
            auto* g = dynamic_cast<OpacityGroup*>(p->component(i));
            if (g && !g->is_destroyed() && g->enabled() && !pass(*g)) return false;
        }
    return true;
}

}  // namespace

float group_alpha(const SceneObject& o) {
    float a = 1;
    all_groups(o, [&](const OpacityGroup& g) {
        a *= std::clamp(g.alpha, 0.0f, 1.0f);
        return true;
    });
    return a;
}

bool groups_interactable(const SceneObject& o) {
    return all_groups(o, [](const OpacityGroup& g) { return g.interactable; });
}

bool groups_block_raycasts(const SceneObject& o) {
    return all_groups(o, [](const OpacityGroup& g) { return g.blocks_raycasts; });
}

void OpacityGroup::reflect(TypeBuilder<OpacityGroup>& t) {
    t.field("alpha", &OpacityGroup::alpha)
        .field("interactable", &OpacityGroup::interactable)
        .field("blocksRaycasts", &OpacityGroup::blocks_raycasts);
}

}  // namespace ls
