// Scope: the player's rifle scope. Scoped, the aiming camera's view narrows to the field of view
// of the current zoom step and sways gently; the client draws the scope mask and crosshair.
//   { "type": "Scope", "fields": { "camera": "/Player/AimCamera",
//     "zoomFieldsOfView": [24, 12, 6], "sway": 0.2, "swayPeriod": 4 } }
// The scene's scope control binds its click to "Scope.Toggle"; the window's right button and
// scope key call set_scoped, the wheel zoom_in / zoom_out.
#pragma once

#include <glm/glm.hpp>

#include <vector>

#include "platform/binding.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class World;

class Scope : public Component {
  public:
    /// The aiming camera's object (none: this object).
    Ref<SceneObject> camera;
    /// Field of view of each zoom step, widest first; scoping starts at the first.
    /// [degrees, 1-179; at least one step]
    std::vector<float> zoom_fields_of_view{24, 12, 6};
    /// Largest sway while scoped at the first zoom step, with a weapon of `stabilityReference`.
    /// [degrees, >= 0]
    float sway = 0.2f;
    /// Time of one sway figure. [scaled seconds, > 0]
    float sway_period = 4;
    /// Multiplies the sway at each zoom step (a closer view shows the hold's wobble more); a
    /// step past the list takes its last value, an empty list 1. [each >= 0]
    std::vector<float> sway_by_step;
    /// Stability of each weapon of the store, by its index (the equipped one is read on
    /// scoping); the sway goes as stabilityReference / stability. Empty: no weapon effect.
    std::vector<float> stability_by_weapon;
    float stability_reference = 60;
    /// How long a held breath steadies the view, and how far. [scaled seconds; share of sway]
    float breath_hold = 4;
    float breath_steady = 0.15f;
    /// After the breath runs out: the sway this much stronger, easing back over `gasp_time`.
    /// [share of sway; scaled seconds]
    float gasp_sway = 2;
    float gasp_time = 1.5f;
    /// Time to fill an empty breath again once released (and any gasp is over). [scaled s]
    float breath_recover = 3;
    /// The scene's fire control: the window's fire inputs (left button while scoped, fire key,
    /// controller trigger) click it while it is active and interactable. None: the mission's
    /// `shoot` control of its level set-up (Levels), when there is one.
    Ref<SceneObject> fire_control;
    /// Run with the new state (bool) whenever scoping starts or stops.
    Bindings on_scope_changed;

    bool scoped() const { return scoped_; }
    /// Starts or stops scoping; starting returns to the first zoom step.
    void set_scoped(bool on);
    void toggle() { set_scoped(!scoped_); }
    /// Zoom step now (0 = widest). [0, step_count)
    int zoom_step() const { return step_; }
    int step_count() const { return int(zoom_fields_of_view.size()); }
    /// Moves by `steps` zoom steps (positive: closer), clamped; scoping first if needed.
    void zoom(int steps);
    void zoom_in() { zoom(1); }
    void zoom_out() { zoom(-1); }
    /// The scoped field of view, or 0 while not scoped. [degrees]
    float field_of_view() const;
    /// Aim offset of the sway now, yaw and pitch. [degrees; zero while not scoped]
    glm::vec2 sway_offset() const { return sway_now_; }
    /// The object whose camera is zoomed.
    SceneObject* camera_object() const;
    /// Breath left for holding, 1 full to 0 spent (the breath meter). [0-1]
    float breath() const { return breath_; }
    /// The breath is held and steadying the view now.
    bool holding_breath() const { return holding_; }
    /// Gasping after the breath ran out (it cannot be held again until this ends).
    bool gasping() const { return gasp_left_ > 0; }
    /// The sway's size now, degrees (zoom, weapon and breath included).
    float sway_amplitude() const;

    void on_create() override;
    void on_enable() override;
    void on_disable() override;
    void on_frame() override;
    static void reflect(TypeBuilder<Scope>& t);

  private:
    void update_breath(float dt, bool want_hold);
    float weapon_factor() const;
    bool scoped_ = false;
    int step_ = 0;
    float scoped_for_ = 0;  // scaled seconds since scoping started
    glm::vec2 sway_now_{0};
    float breath_ = 1;
    bool holding_ = false;
    float gasp_left_ = 0;
    float breath_factor_ = 1;  // eased share of the sway the breath leaves
    float weapon_factor_ = 1;
};

/// The first active, enabled scope of the current world that is scoped, or null.
Scope* active_scope();

/// Whether the world's mission is taking aim: the game runs and a scope's fire control (or the
/// level set-up's `shoot` control) shows. Then a controller's A fires and its d-pad zooms;
/// otherwise they drive the menus' focus.
bool mission_takes_aim(World& w);

}  // namespace ls
