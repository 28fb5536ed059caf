#include "controls/control_requests.h"

#include "controls/scope.h"
#include "platform/reflection.h"
#include "platform/ui_button.h"
#include "platform/ui_system.h"
#include "platform/world.h"

namespace ls {

namespace {

/// One of the mission's shooting controls (`swipe`, `scope`, `shoot`...) of its level set-up,
/// read through the type registry; null when the scene has none.
SceneObject* mission_control(World& w, const char* name) {
    Component* levels = w.find_component_by_name("Levels");
    const FieldInfo* f = levels ? levels->type().field(name) : nullptr;
    return f && f->object ? f->object(levels) : nullptr;
}

}  // namespace

void ControlRequests::frame_begin() {
    const Input& in = world_.input();
    bool held = in.scope_held() || in.pointer_held(1);
    int zoom = in.wheel();
    bool fire = in.fire_pressed();
    bool edge = held != was_held_;
    was_held_ = held;
    if (!edge && zoom == 0 && !fire) return;
    Scope* scope = world_.find_component<Scope>();
    if (!scope) return;
    // While the mission hides its scope control, the window cannot scope either.
    SceneObject* scope_control = mission_control(world_, "scope");
    bool may_scope = !scope_control || scope_control->active_in_hierarchy();
    if (edge && (may_scope || !held)) scope->set_scoped(held);
    if (zoom && (may_scope || scope->scoped())) scope->zoom(zoom);
    if (!fire) return;
    SceneObject* control =
        scope->fire_control ? scope->fire_control.get() : mission_control(world_, "shoot");
    UiSystem* ui = world_.system<UiSystem>();
    Ref<Button> button = control ? control->get_component<Button>() : nullptr;
    if (!ui || !button || !control->active_in_hierarchy() || !button->is_interactable()) return;
    ui->queue([button] {
        if (button && button->is_interactable()) button->click();
    });
}

}  // namespace ls
