/*
 * Runs the demo while the saved Demo value is zero. Starting shows the controls and begins the
 * wait for the tap button; reaching the goal begins a second wait that ends in the pop-up with
 * time stopped. Next and Retry save 1 or 0 and reload the same scene, where on_start() reads that
 * value.
 */
#include "mission/DemoController.h"

#include "game_core/progress_keys.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

Instance<DemoController> DemoController::instance;

namespace {
constexpr float kTapButtonDelay = 3.0f;
constexpr float kGoalToCompleteDelay = 1.0f;

void reload_with_demo(int demo) {
    // DemoComplete() leaves the time scale at 0, so it is restored before the reload.
    time().set_scale(1);
    // Must be saved before the load, because the reloaded scene decides by it.
    prefs().set_int(progress_keys::Demo, demo);
    world().load_scene(world().scene_index());
}
}  // namespace

void DemoController::on_start() {
    time().set_scale(1);
    // Set before the early return, so the controller can be found even when the demo is already
    // done.
    instance = this;
    if (prefs().get_int(progress_keys::Demo) != 0) return;
    if (Hud) Hud->set_active(true);
    start_sequence(WaitForBtn());
}

Sequence DemoController::WaitForBtn() {
    co_await wait(kTapButtonDelay);
    if (TapBtn) TapBtn->set_active(true);
}

void DemoController::HereYouGoCall() {
    start_sequence(HereYouGoWait());
}

Sequence DemoController::HereYouGoWait() {
    co_await wait(kGoalToCompleteDelay);
    DemoComplete();
}

void DemoController::DemoComplete() {
    if (Hud) Hud->set_active(false);
    if (DemoConmpletePop) DemoConmpletePop->set_active(true);
    time().set_scale(0);
}

void DemoController::NextBtn() {
    reload_with_demo(1);
}

void DemoController::RetryBtn() {
    reload_with_demo(0);
}

void DemoController::reflect(TypeBuilder<DemoController>& t) {
    t.field("Hud", &DemoController::Hud)
        .field("TapBtn", &DemoController::TapBtn)
        .field("DemoConmpletePop", &DemoController::DemoConmpletePop)
        .handler("HereYouGoCall", &DemoController::HereYouGoCall)
        .handler("DemoComplete", &DemoController::DemoComplete)
        .handler("NextBtn", &DemoController::NextBtn)
        .handler("RetryBtn", &DemoController::RetryBtn);
}

}  // namespace ls
