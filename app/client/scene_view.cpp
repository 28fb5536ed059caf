#include "client/scene_view.h"

#include "platform/world.h"

namespace ls {

gfx::RenderFrame build_render_frame(World&, glm::ivec2, const ViewEffects& effects) {
    gfx::RenderFrame f;
    f.camera.position = glm::vec3(0, 1, -10);
    if (effects.field_of_view > 0) f.camera.fov_y = effects.field_of_view;
    f.camera.view = gfx::view_from_pose(f.camera.position, glm::quat(1, 0, 0, 0));
    f.camera.background = {0.08f, 0.09f, 0.11f, 1};
    return f;
}

}  // namespace ls
