#include "platform/ui_system.h"

#include <algorithm>

#include "platform/canvas_group.h"
#include "platform/rect_transform.h"
#include "platform/ui_button.h"
#include "platform/ui_canvas.h"
#include "platform/ui_graphic.h"
#include "platform/ui_slider.h"
#include "platform/ui_toggle.h"
#include "platform/world.h"

namespace ls {

namespace {

bool takes_hits(const SceneObject& o) {
    // Walked in place: this runs for every widget every frame.
    for (size_t i = 0; i < o.component_count(); ++i) {
        Component* c = o.component(i);
        if (!c || c->is_destroyed() || !c->enabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c); g && g->raycast_target) return true;
        if (dynamic_cast<Selectable*>(c)) return true;
    }
    return false;
}

/// Whether `r` is its object's widget rectangle (the first one, enabled, on an active object).
bool is_widget(AnchoredRect* r) {
    return r->is_active_and_enabled() && r->object().get_component<AnchoredRect>() == r;
}

bool hit_target(const SceneObject& o, float alpha) {
    return alpha > 0 && takes_hits(o) && groups_block_raycasts(o);
}

}  // namespace

std::vector<UiElement> UiSystem::draw_list() const {
    std::vector<UiElement> out;
    draw_list(out);
    return out;
}

void UiSystem::draw_list(std::vector<UiElement>& out) const {
    out.clear();
    orders_.clear();
    for (AnchoredRect* r : world_.registry<AnchoredRect>().items()) {
        if (!is_widget(r)) continue;
        SceneObject& o = r->object();
        UiElement e;
        e.rect = r;
        e.area = r->rect();
        e.alpha = group_alpha(o);
        e.hit_target = hit_target(o, e.alpha);
        // Insertion keeps scene order among equal sorting orders; most widgets share a canvas,
        // so this is nearly linear, and it needs no scratch memory (stable_sort takes some).
        int order = canvas_sorting_order(o);
        size_t at = out.size();
        out.push_back(e);
        orders_.push_back(order);
        for (; at > 0 && orders_[at - 1] > order; --at) {
            out[at] = out[at - 1];
            orders_[at] = orders_[at - 1];
        }
        out[at] = e;
        orders_[at] = order;
    }
}

// The topmost of the draw list that takes the hit, found without building the list: the
// highest sorting order, and the latest in scene order among equals.
SceneObject* UiSystem::raycast(glm::vec2 p) const {
    SceneObject* top = nullptr;
    int top_order = 0;
    for (AnchoredRect* r : world_.registry<AnchoredRect>().items()) {
        if (!is_widget(r) || !r->rect().contains(p)) continue;
        SceneObject& o = r->object();
        int order = canvas_sorting_order(o);
        if (top && order < top_order) continue;
        if (!hit_target(o, group_alpha(o))) continue;
        top = &o;
        top_order = order;
    }
    return top;
}

Selectable* UiSystem::selectable_at(glm::vec2 p) const {
    for (SceneObject* o = raycast(p); o; o = o->parent())
        for (size_t i = 0; i < o->component_count(); ++i) {
            auto* s = dynamic_cast<Selectable*>(o->component(i));
            if (s && !s->is_destroyed() && s->enabled()) return s;
        }
    return nullptr;
}

void UiSystem::ui() {
    auto queued = std::move(queued_);
    queued_.clear();
    for (auto& fn : queued) fn();

    Input& in = world_.input();
    glm::vec2 p = from_top_left(in.pointer(), world_.device().screen_size().y);
    took_press_ = false;
    if (in.pointer_pressed(0)) {
        Selectable* s = selectable_at(p);
        pressed_ = s && s->is_interactable() ? s : nullptr;
        took_press_ = pressed_ || raycast(p);
    }
    // A pressed slider follows the pointer until the release (that frame's move included).
    if (auto* slider = dynamic_cast<Slider*>(pressed_.get()); slider && slider->is_interactable())
        slider->set_value(slider->value_at(p));
    if (in.pointer_released(0)) {
        Selectable* s = pressed_.get();
        pressed_.reset();
        if (!s || !s->is_interactable() || selectable_at(p) != s) return;
        if (auto* b = dynamic_cast<Button*>(s))
            b->click();
        else if (auto* t = dynamic_cast<Toggle*>(s))
            t->set_is_on(!t->is_on);
    }
}

UiSystem* ui_system() {
    World* w = World::current();
    return w ? w->system<UiSystem>() : nullptr;
}

}  // namespace ls
