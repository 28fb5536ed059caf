/*
 * Holds the state of the rifle scope: whether it is up, its zoom step, the breath and the sway.
 * on_create must run before any zooming, since the steps are used as a list that is not empty.
 * Scope changes here go through set_scoped, which resets the step and sway and tells the
 * listeners. Each frame on_frame updates the breath and then the sway built on it. The free
 * functions at the end find scopes through the registry that on_enable and on_disable keep.
 */
#include "controls/scope.h"

#include <algorithm>
#include <cmath>

#include "game_core/progress_keys.h"
#include "platform/prefs_store.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void Scope::reflect(TypeBuilder<Scope>& t) {
    t.field("camera", &Scope::camera)
        .field("zoomFieldsOfView", &Scope::zoom_fields_of_view)
        .field("sway", &Scope::sway)
        .field("swayPeriod", &Scope::sway_period)
        .field("swayByStep", &Scope::sway_by_step)
        .field("stabilityByWeapon", &Scope::stability_by_weapon)
        .field("stabilityReference", &Scope::stability_reference)
        .field("breathHold", &Scope::breath_hold)
        .field("breathSteady", &Scope::breath_steady)
        .field("gaspSway", &Scope::gasp_sway)
        .field("gaspTime", &Scope::gasp_time)
        .field("breathRecover", &Scope::breath_recover)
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
    // Widest first, so a higher step magnifies more: {12, 24} becomes {24, 12}.
    std::sort(zoom_fields_of_view.begin(), zoom_fields_of_view.end(), std::greater<>());
}

void Scope::set_scoped(bool on) {
    // Listeners hear only real changes.
    if (on == scoped_) return;
    scoped_ = on;
    step_ = 0;
    scoped_for_ = 0;
    sway_now_ = {0, 0};
    // Taken once per change, so a weapon switched while scoped counts from the next time the scope
    // goes up.
    weapon_factor_ = weapon_factor();
    invoke_all(on_scope_changed, Value{on});
}

void Scope::zoom(int steps) {
    if (!scoped_) {
        if (steps <= 0) return;
        set_scoped(true);
        // Raising the scope uses up one step: zoom(1) from the hip shows step 0, zoom(2) step 1.
        --steps;
    }
    step_ = std::clamp(step_ + steps, 0, step_count() - 1);
}

float Scope::field_of_view() const {
    // Zero stands for "not scoped"; valid steps are at least 1 degree.
    return scoped_ ? zoom_fields_of_view[size_t(step_)] : 0.0f;
}

SceneObject* Scope::camera_object() const {
    return camera ? camera.get() : &object();
}

void Scope::on_enable() {
    world().registry<Scope>().add(this);
}

void Scope::on_disable() {
    world().registry<Scope>().remove(this);
    set_scoped(false);
}

float Scope::weapon_factor() const {
    if (stability_by_weapon.empty()) return 1;
    int i = std::clamp(prefs().get_int(progress_keys::EquipeItem), 0,
                       int(stability_by_weapon.size()) - 1);
    float stability = stability_by_weapon[size_t(i)];
    // A stability of twice the reference halves the sway; zero or less leaves it unchanged.
    return stability > 0 ? stability_reference / stability : 1;
}

float Scope::sway_amplitude() const {
    if (!scoped_) return 0;
    float by_step = 1;
    // Steps past the end of the list use its last entry.
    if (!sway_by_step.empty())
        by_step = sway_by_step[std::min(size_t(step_), sway_by_step.size() - 1)];
    // The sway grows from nothing over the first second.
    float ease = std::min(scoped_for_, 1.0f);
    return sway * ease * by_step * weapon_factor_ * breath_factor_;
}

// Held, the breath drains and the sway falls to `breath_steady`; spent, a gasp swells it, then
// the breath refills once the control is let go.
void Scope::update_breath(float dt, bool want_hold) {
    gasp_left_ = std::max(0.0f, gasp_left_ - dt);
    holding_ = want_hold && !gasping() && breath_ > 0;
    if (holding_) {
        breath_ = std::max(0.0f, breath_ - dt / std::max(breath_hold, 0.1f));
        // The last of the breath ends the hold and starts the gasp in the same frame.
        if (breath_ <= 0) gasp_left_ = gasp_time, holding_ = false;
    } else if (!gasping() && !want_hold) {
        breath_ = std::min(1.0f, breath_ + dt / std::max(breath_recover, 0.1f));
    }
    float target = holding_ ? breath_steady : 1;
    // With a gasp sway of 2 and half the gasp left, the target is 1.5; it sinks evenly to 1.
    if (gasping()) target = 1 + (gasp_sway - 1) * gasp_left_ / std::max(gasp_time, 0.01f);
    // Closes about 13% of the gap per frame at 60 frames a second; the cap stops a long frame from
    // overshooting.
    breath_factor_ += (target - breath_factor_) * std::min(1.0f, dt * 8);
}

void Scope::on_frame() {
    float dt = time().delta();
    // Runs before the scoped test, so the breath also recovers with the scope down.
    update_breath(dt, scoped_ && input().hold_breath());
    if (!scoped_) return;
    scoped_for_ += dt;
    // A slow figure of eight on game time, so a replay sways the same.
    const float two_pi = 6.2831853f;
    float phase = two_pi * scoped_for_ / std::max(sway_period, 0.1f);
    float amplitude = sway_amplitude();
    // The vertical part swings twice as fast and half as far, which draws the eight.
    sway_now_ = {amplitude * std::sin(phase), amplitude * 0.5f * std::sin(2 * phase)};
}

bool mission_takes_aim(World& w) {
    if (w.time().scale() <= 0) return false;
    static NamedField shoot{"Levels", "shoot"};
    for (Scope* s : w.registry<Scope>().items()) {
        SceneObject* fire = s->fire_control.get();
        if (!fire && shoot.field()) {
            Component* levels = w.find_component(*shoot.type());
            fire = levels && shoot.field()->object ? shoot.field()->object(levels) : nullptr;
        }
        // Returns on the first pass: the first registered scope decides, and with none there is no
        // aim.
        return fire && fire->active_in_hierarchy();
    }
    return false;
}

Scope* active_scope() {
    World* w = World::current();
    if (!w) return nullptr;
    for (Scope* s : w->registry<Scope>().items())
        if (s->scoped() && s->is_active_and_enabled()) return s;
    return nullptr;
}

}  // namespace ls
