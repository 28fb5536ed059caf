/*
 * Fits the panel's anchors to the safe area, once at creation and again on each change event
 * received while enabled. on_create caches the rect that RefreshPanel writes to, so it has to run
 * before a refresh can take effect.
 */
#include "frontend/SafeAreaPanel.h"

#include "frontend/SafeAreaDetection.h"
#include "platform/rect_transform.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void SafeAreaPanel::on_create() {
    _anchoredRect = get_component<AnchoredRect>();
    RefreshPanel(device().safe_area());
}

void SafeAreaPanel::on_enable() {
    Ref<SafeAreaPanel> self(this);
    // The handler holds a Ref instead of a bare this, so it does nothing once the reference is
    // empty.
    subscription_ = SafeAreaDetection::OnSafeAreaChanged.subscribe([self](Rect area) {
        if (SafeAreaPanel* panel = self.get()) panel->RefreshPanel(area);
    });
}

void SafeAreaPanel::on_disable() {
    SafeAreaDetection::OnSafeAreaChanged.unsubscribe(subscription_);
    subscription_ = 0;
}

void SafeAreaPanel::RefreshPanel(Rect safeArea) {
    AnchoredRect* rect = _anchoredRect.get();
    glm::vec2 screen = device().screen_size();
    if (!rect || screen.x <= 0 || screen.y <= 0) return;
    // Anchors are fractions of the screen: on a 2400-pixel-high screen, a safe area from y 120 to
    // 2280 gives 0.05 and 0.95.
    rect->anchor_min = safeArea.min() / screen;
    rect->anchor_max = safeArea.max() / screen;
}

void SafeAreaPanel::reflect(TypeBuilder<SafeAreaPanel>& t) {
    t.field("_anchoredRect", &SafeAreaPanel::_anchoredRect);
}

}  // namespace ls
