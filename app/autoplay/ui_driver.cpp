/*
 * Finds buttons by their click binding, filters them down to one a pointer would really hit, and
 * drives it through the world's input. A lookup narrows in stages: bound gathers the matches,
 * reachable takes the first that passes can_press, and click hands that one to press. Input takes
 * effect only through step_, so press and tap_back run frames themselves before returning.
 */
#include "autoplay/ui_driver.h"

#include "platform/canvas_group.h"
#include "platform/rect.h"
#include "platform/rect_transform.h"
#include "platform/reflection.h"
#include "platform/ui_button.h"
#include "platform/ui_system.h"
#include "platform/world.h"

namespace ls::autoplay {

namespace {

// With no arg set, a binding matches whatever argument it carries; with one set, the binding must
// hold an int of the same value.
bool binds(const Binding& b, const ButtonAction& a) {
    if (b.kind != Binding::Kind::Call || !b.handler || b.handler->name != a.handler) return false;
    Component* target = b.target.get();
    if (!target || target->type().name != a.type) return false;
    if (!a.arg) return true;
    const int* given = std::get_if<int>(&b.arg);
    return given && *given == *a.arg;
}

bool in_kept_object(const SceneObject& o) {
    const SceneObject* top = &o;
    while (top->parent()) top = top->parent();
    return top->kept_across_loads();
}

bool bound_to(const Button& button, const ButtonAction& a) {
    for (const Binding& b : button.on_click)
        if (binds(b, a)) return true;
    return false;
}

}  // namespace

// Splits at the first dot: "Shop.Open" gives type "Shop" and handler "Open", while text without a
// dot becomes the type with an empty handler.
ButtonAction action(const std::string& ref_text) {
    auto dot = ref_text.find('.');
    return {ref_text.substr(0, dot), dot == std::string::npos ? "" : ref_text.substr(dot + 1), {}};
}

UiDriver::UiDriver(World& world, std::function<void()> step)
    : world_(world), step_(std::move(step)) {}

// Read from the world's button registry: only enabled buttons on active objects can be pressed.
std::vector<Button*> UiDriver::bound(const ButtonAction& a, const SceneObject* root) const {
    std::vector<Button*> out;
    for (Button* b : world_.registry<Button>().items()) {
        const SceneObject& o = b->object();
        if (!b->is_active_and_enabled() || in_kept_object(o)) continue;
        if ((!root || o.is_child_of(*root)) && bound_to(*b, a)) out.push_back(b);
    }
    return out;
}

bool UiDriver::can_press(Button& b) const {
    SceneObject& o = b.object();
    if (!o.active_in_hierarchy() || !b.is_interactable() || !groups_interactable(o)) return false;
    auto* rect = o.get_component<AnchoredRect>();
    UiSystem* ui = world_.system<UiSystem>();
    // The hit test at the centre must return this very button, so one covered there by another
    // selectable is refused.
    return rect && ui && ui->selectable_at(rect->rect().center()) == &b;
}

Button* UiDriver::reachable(const ButtonAction& a, const SceneObject* root) const {
    for (Button* b : bound(a, root))
        if (can_press(*b)) return b;
    return nullptr;
}

void UiDriver::press(Button& b) {
    // The rect is used unchecked, so the button needs an AnchoredRect, which can_press confirms.
    // Down and up are both set before the single step.
    glm::vec2 c = b.object().get_component<AnchoredRect>()->rect().center();
    Input& in = world_.input();
    in.set_pointer(from_top_left(c, world_.device().screen_size().y));
    in.set_pointer_button(0, true);
    in.set_pointer_button(0, false);
    step_();
}

bool UiDriver::click(const ButtonAction& a, const SceneObject* root) {
    Button* b = reachable(a, root);
    if (!b) return false;
    press(*b);
    return true;
}

void UiDriver::tap_back() {
    world_.input().set_back(true);
    step_();
    world_.input().set_back(false);
    step_();
}

}  // namespace ls::autoplay
