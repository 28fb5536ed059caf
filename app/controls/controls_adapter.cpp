/*
 * Fills in the aiming controls that a loaded scene lacks. It gathers the active set-ups, makes
 * sure a Scope exists, then hangs a toggle on each set-up's `scope` button and gives its `swipe`
 * control an aim. Controls are found by field name through the type registry, so a set-up without
 * one is passed over.
 */
#include "controls/controls_adapter.h"

#include "controls/control_requests.h"
#include "controls/scope.h"
#include "controls/swipe_aim.h"
#include "platform/reflection.h"
#include "platform/render/camera.h"
#include "platform/ui_button.h"
#include "platform/world.h"

namespace ls {

namespace {

SceneObject* control_of(Component& levels, const char* name) {
    const FieldInfo* f = levels.type().field(name);
    return f && f->object ? f->object(&levels) : nullptr;
}

}  // namespace

void ControlsAdapter::scene_loaded() {
    std::vector<Component*> setups;
    world_.for_each_object([&](SceneObject& o) {
        for (size_t i = 0; i < o.component_count(); ++i)
            if (Component* c = o.component(i);
                c->type_name() == setup_type && o.active_in_hierarchy())
                setups.push_back(c);
    });
    Camera* camera = Camera::main();
    if (setups.empty() || !camera) return;
    SceneObject& eye = camera->object();

    Scope* scope = world_.find_component<Scope>();
    if (!scope) {
        scope = eye.add_component<Scope>();
        float fov = camera->field_of_view;
        // A 60 degree camera gets steps of 24, 12 and 6 degrees.
        scope->zoom_fields_of_view = {fov / 2.5f, fov / 5, fov / 10};
        scope->on_create();  // the steps changed after creation: check them again
    }
    // Read once before the loop, so an aim added for one set-up does not keep the next from
    // getting its own.
    bool has_aim = !world_.find_components<SwipeAim>(true).empty();
    Ref<Scope> ref(scope);
    for (Component* levels : setups) {
        if (SceneObject* control = control_of(*levels, "scope"))
            if (Button* b = control->get_component<Button>(); b && b->on_click.empty())
                b->add_listener([ref] {
                    // The button may outlive the scope, so the reference is tested at each click.
                    if (ref) ref->toggle();
                });
        if (SceneObject* swipe = control_of(*levels, "swipe"); swipe && !has_aim) {
            // The swipe control may be inactive now (the tutorial shows first): the aim starts
            // with it.
            auto* aim = swipe->add_component<SwipeAim>();
            aim->pitch_target = &eye;
            // A camera without a parent takes both the turn and the tilt.
            aim->yaw_target = eye.parent() ? eye.parent() : &eye;
        }
    }
}

void install_control_services(World& world) {
    world.add_system(std::make_unique<ControlsAdapter>(world));
    world.add_system(std::make_unique<ControlRequests>(world));
}

}  // namespace ls
