/*
 * Polls the device's safe area each frame and raises one shared event when it changes. on_create
 * takes the starting value without raising, so subscribers must read the area themselves for their
 * first layout.
 */
#include "frontend/SafeAreaDetection.h"

#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

SafeAreaChanged SafeAreaDetection::OnSafeAreaChanged;

int SafeAreaChanged::subscribe(Handler fn) {
    handlers_.emplace_back(next_id_, std::move(fn));
    // Ids rise and are not reused, so a stale one removes nothing.
    return next_id_++;
}

void SafeAreaChanged::unsubscribe(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void SafeAreaChanged::raise(Rect area) const {
    auto handlers = handlers_;  // a handler may unsubscribe while we call
    // Looping over the copy means a handler removed during this round is still called in it.
    for (auto& [id, fn] : handlers) fn(area);
}

void SafeAreaDetection::on_create() {
    _safeArea = device().safe_area();
}

void SafeAreaDetection::on_frame() {
    Rect area = device().safe_area();
    if (area == _safeArea) return;
    _safeArea = area;
    if (!OnSafeAreaChanged.empty()) OnSafeAreaChanged.raise(area);
}

void SafeAreaDetection::reflect(TypeBuilder<SafeAreaDetection>&) {}

}  // namespace ls
