// Every shader of the renderer builds on OpenGL ES 3.0 too, so a phone port keeps them, and a
// frame drawn there shows the same shapes.
#include <gtest/gtest.h>

#include <SDL.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <memory>

#include "platform/backend/gl.h"
#include "platform/backend/image.h"
#include "platform/backend/scene_renderer.h"
#include "platform/backend/shader.h"
#include "platform/backend/window.h"

namespace ls::gfx {
namespace {

TEST(Gles, TheRendererBuildsAndDrawsOnAnEs3Context) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (auto why = start_video()) GTEST_SKIP() << *why;
    WindowConfig c;
    c.width = 160;
    c.height = 120;
    c.gles = true;
    std::unique_ptr<Window> w;
    try {
        w = std::make_unique<Window>(c);
    } catch (const DisplayError& e) {
        GTEST_SKIP() << "no OpenGL ES 3.0 here: " << e.what();
    }
    ASSERT_TRUE(context_is_es()) << w->gl_description();
    auto renderer = std::make_unique<SceneRenderer>();  // throws the log of a shader that fails
    SceneRenderer& r = *renderer;
    RenderFrame f;
    f.camera.position = {0, 0, 0};
    f.camera.view = view_from_pose(f.camera.position, glm::quat(1, 0, 0, 0));
    f.sky.enabled = true;
    f.fog = {true, 5, 50, Color::white()};
    f.screen_fog = {true, Color::white(), 40, 90};
    DrawItem d;
    d.model = glm::translate(glm::mat4(1), {0, 0, 4});
    d.color = Color::red();
    f.items.push_back(d);
    r.draw(f, {160, 120});
    r.draw_scope_mask({80, 60}, 50, {160, 120});
    Image img = read_framebuffer(160, 120);
    const uint8_t* centre = &img.pixels[(60 * 160 + 80) * 4];
    EXPECT_GT(centre[0], 150);
    EXPECT_LT(centre[1], 60);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    renderer.reset();  // while its context lives
    w.reset();
    SDL_Quit();
}

}  // namespace
}  // namespace ls::gfx
