/*
 * Swaps the scenery behind a menu and sways its camera. on_create records the camera's starting
 * yaw, on_start makes the first choice through Show, and on_frame works out the yaw afresh from
 * that start and the total time, so rounding does not pile up in the angle.
 */
#include "frontend/MenuBackdrop.h"

#include <cmath>
#include <numbers>

#include "game_core/progress_keys.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void MenuBackdrop::reflect(TypeBuilder<MenuBackdrop>& t) {
    // Scene data says "followMode" for the member follow_mode; the other names match.
    t.field("view", &MenuBackdrop::view)
        .field("scenery", &MenuBackdrop::scenery)
        .field("followMode", &MenuBackdrop::follow_mode)
        .field("swing", &MenuBackdrop::swing)
        .field("period", &MenuBackdrop::period)
        .handler("Show", &MenuBackdrop::Show);
}

void MenuBackdrop::on_create() {
    // Nobody walks in a menu: no navigation mesh to build for the scenery.
    for (auto& s : scenery)
        if (s)
            for (NavMeshSurface* surface : s->get_components_in_children<NavMeshSurface>(true))
                surface->set_enabled(false);
    if (view) start_yaw_ = view->transform().local_euler_angles().y;
}

void MenuBackdrop::on_start() {
    Show(follow_mode ? prefs().get_int(progress_keys::SceneNumber) : 0);
}

void MenuBackdrop::Show(int mode) {
    if (mode < 0 || mode >= int(scenery.size())) mode = 0;
    for (int i = 0; i < int(scenery.size()); ++i)
        if (scenery[i]) scenery[i]->set_active(i == mode);
}

void MenuBackdrop::on_frame() {
    if (!view || period <= 0) return;
    // Unscaled time keeps the view turning whatever the time scale is.
    turned_for_ += time().unscaled_delta();
    glm::vec3 e = view->transform().local_euler_angles();
    // With swing 12 and period 50 the yaw is 12 degrees past the start at 12.5 s, back at 25 s and
    // 12 degrees the other way at 37.5 s.
    e.y = start_yaw_ + swing * float(std::sin(turned_for_ * 2 * std::numbers::pi / period));
    view->transform().set_local_euler_angles(e);
}

}  // namespace ls
