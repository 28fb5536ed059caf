#include "controls/scope.h"

#include <algorithm>
#include <cmath>

#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void Scope::reflect(TypeBuilder<Scope>& t) {
    t.field("camera", &Scope::camera)
        .field("zoomFieldsOfView", &Scope::zoom_fields_of_view)
        .field("sway", &Scope::sway)
        .field("swayPeriod", &Scope::sway_period)
        .field("fireControl", &Scope::fire_control)
        .field("onScopeChanged", &Scope::on_scope_changed)
        .handler("Toggle", &Scope::toggle)
        .handler("SetScoped", &Scope::set_scoped)
        .handler("ZoomIn", &Scope::zoom_in)
        .handler("ZoomOut", &Scope::zoom_out);
}

void Scope::on_create() {
    // A scene with no steps, or out-of-range ones, still gets a usable scope.
    std::erase_if(zoom_fields_of_view, [](float f) { return !(f >= 1 && f <= 179); });
    if (zoom_fields_of_view.empty()) zoom_fields_of_view = {24, 12};
    std::sort(zoom_fields_of_view.begin(), zoom_fields_of_view.end(), std::greater<>());
}

void Scope::set_scoped(bool on) {
    if (on == scoped_) return;
    scoped_ = on;
    step_ = 0;
    scoped_for_ = 0;
    sway_now_ = {0, 0};
    invoke_all(on_scope_changed, Value{on});
}

void Scope::zoom(int steps) {
    if (!scoped_) {
        if (steps <= 0) return;
        set_scoped(true);
        --steps;
    }
    step_ = std::clamp(step_ + steps, 0, step_count() - 1);
}

float Scope::field_of_view() const {
    return scoped_ ? zoom_fields_of_view[size_t(step_)] : 0.0f;
}

SceneObject* Scope::camera_object() const {
    return camera ? camera.get() : &object();
}

void Scope::on_disable() {
    set_scoped(false);
}

void Scope::on_frame() {
    if (!scoped_) return;
    scoped_for_ += time().delta();
    // A slow figure of eight that eases in over the first second, smaller when zoomed closer
    // (the view is magnified, so the same hold wobbles less).
    const float two_pi = 6.2831853f;
    float phase = two_pi * scoped_for_ / std::max(sway_period, 0.1f);
    float ease = std::min(scoped_for_, 1.0f);
    float amplitude = sway * ease * (zoom_fields_of_view[size_t(step_)] / zoom_fields_of_view[0]);
    sway_now_ = {amplitude * std::sin(phase), amplitude * 0.5f * std::sin(2 * phase)};
}

bool mission_takes_aim(World& w) {
    if (w.time().scale() <= 0) return false;
    for (Scope* s : w.find_components<Scope>()) {
        if (!s->enabled() || !s->object().active_in_hierarchy()) continue;
        SceneObject* fire = s->fire_control.get();
        if (!fire) {
            Component* levels = w.find_component_by_name("Levels");
            const FieldInfo* f = levels ? levels->type().field("shoot") : nullptr;
            fire = f && f->object ? f->object(levels) : nullptr;
        }
        return fire && fire->active_in_hierarchy();
    }
    return false;
}

Scope* active_scope() {
    World* w = World::current();
    if (!w) return nullptr;
    for (Scope* s : w->find_components<Scope>())
        if (s->enabled() && s->scoped()) return s;
    return nullptr;
}

}  // namespace ls
