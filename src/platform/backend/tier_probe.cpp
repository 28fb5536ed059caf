#include "platform/backend/tier_probe.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/backend/gl.h"
#include "platform/backend/scene_renderer.h"

namespace ls::gfx {

namespace {

/// Streets of blocks and people on a paved ground, seen from a post above them.
RenderFrame probe_frame() {
    RenderFrame f;
    f.camera.position = {0, 9, 0};
    f.camera.view =
        view_from_pose(f.camera.position, glm::angleAxis(glm::radians(8.0f), glm::vec3(1, 0, 0)));
    f.camera.fov_y = 40;
    f.camera.far_plane = 800;
    f.sky.enabled = true;
    f.fog = {true, 60, 400, {0.75f, 0.8f, 0.86f, 1}};
    DrawItem ground;
    ground.shape = Primitive::Box;
    ground.model = glm::scale(glm::translate(glm::mat4(1), {0, -0.5f, 100}), {160, 1, 240});
    ground.surface = Surface::Pavement;
    f.items.push_back(ground);
    for (int row = 0; row < 8; ++row)
        for (int side = -1; side <= 1; side += 2) {
            DrawItem block;
            float h = 10.0f + float((row * 7) % 5) * 4;
            block.model = glm::scale(
                glm::translate(glm::mat4(1), {float(side) * 30, h * 0.5f, 20.0f + float(row) * 24}),
                {14, h, 18});
            block.surface = row % 2 ? Surface::Brick : Surface::Plaster;
            f.items.push_back(block);
        }
    for (int i = 0; i < 16; ++i) {
        DrawItem person;
        person.shape = Primitive::Capsule;
        person.model = glm::scale(
            glm::translate(glm::mat4(1), {float(i % 4) * 6 - 9, 0.9f, 30.0f + float(i / 4) * 15}),
            {0.5f, 1.8f, 0.5f});
        person.color = {0.4f, 0.45f, 0.3f, 1};
        f.items.push_back(person);
    }
    return f;
}

}  // namespace

double probe_frame_ms(SceneRenderer& r, glm::ivec2 size) {
    using Clock = std::chrono::steady_clock;
    const GraphicsTier was = r.tier();
    r.set_tier(GraphicsTier::High);
    const RenderFrame f = probe_frame();
    std::vector<double> ms;
    for (int i = 0; i < 4; ++i) {
        auto start = Clock::now();
        r.begin_frame(size);
        r.draw(f, size);
        r.end_frame();
        glFinish();
        if (i > 0)  // the first pays for uploads
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Two of three frames in one tier settle the median's tier: the first start waits less.
        if (ms.size() == 2 && tier_for_probe(ms[0]) == tier_for_probe(ms[1])) break;
    }
    r.set_tier(was);
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

GraphicsTier tier_for_probe(double ms) {
    // The probe's town costs about what a mission's heaviest view does; the medium tier about
    // two thirds of the high one (no smoothing pass).
    if (ms <= 14) return GraphicsTier::High;
    if (ms <= 21) return GraphicsTier::Medium;
    return GraphicsTier::Low;
}

}  // namespace ls::gfx
