// The GL renderer draws what the frame says: shapes where the camera sees them, lit from the
// light's side, shadowed by what stands between them and the sun, fogged with distance,
// transparent ones blended, the scope's view inside its eyepiece only, and nothing outside the
// view; a whole frame at each tier's render scale stretched to the window.
#include <gtest/gtest.h>

#include <SDL.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/backend/gl.h"
#include "platform/backend/image.h"
#include "platform/backend/scene_renderer.h"
#include "platform/backend/window.h"
#include "platform/model/model.h"
#include "platform/texture.h"

namespace ls::gfx {
namespace {

constexpr int kW = 320, kH = 240;

class RendererTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // No X server needed: SDL's offscreen driver gives an EGL context through epoxy.
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (auto why = start_video()) GTEST_SKIP() << *why;
        WindowConfig c;
        c.width = kW;
        c.height = kH;
        c.vsync = false;
        window_ = new Window(c);
        renderer_ = new SceneRenderer();
    }
    static void TearDownTestSuite() {
        delete renderer_;
        delete window_;
        renderer_ = nullptr;
        window_ = nullptr;
        SDL_Quit();
    }
    void SetUp() override {
        if (!window_) GTEST_SKIP();
    }

    /// A camera at the origin looking along +Z, no sky, black background.
    static RenderFrame frame() {
        RenderFrame f;
        f.camera.position = {0, 0, 0};
        f.camera.view = view_from_pose(f.camera.position, glm::quat(1, 0, 0, 0));
        f.camera.background = Color::black();
        f.lighting.direction = {0, 0, 1};  // shines along +Z: lights faces looking at the camera
        f.lighting.ambient = f.lighting.ambient_ground = {0.1f, 0.1f, 0.1f, 1};
        return f;
    }
    static DrawItem item(Primitive s, glm::vec3 at, Color c, float scale = 1) {
        DrawItem d;
        d.shape = s;
        d.model = glm::scale(glm::translate(glm::mat4(1), at), glm::vec3(scale));
        d.color = c;
        return d;
    }
    static Image draw(const RenderFrame& f) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer_->draw(f, {kW, kH});
        return read_framebuffer(kW, kH);
    }

  public:
    static glm::ivec3 px(const Image& img, int x, int y) {
        const uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }

  protected:
    static Window* window_;
    static SceneRenderer* renderer_;
};

Window* RendererTest::window_ = nullptr;
SceneRenderer* RendererTest::renderer_ = nullptr;

TEST_F(RendererTest, EveryShapeShowsWhereTheCameraLooksAndRightIsRight) {
    for (Primitive s : {Primitive::Box, Primitive::Sphere, Primitive::Capsule, Primitive::Cylinder,
                        Primitive::Quad}) {
        RenderFrame f = frame();
        f.items.push_back(item(s, {1.5f, 0, 6}, Color::red()));  // right of the view's centre
        Image img = draw(f);
        glm::ivec3 right = px(img, kW / 2 + 52, kH / 2), left = px(img, kW / 2 - 52, kH / 2);
        EXPECT_GT(right.x, 150) << "shape " << int(s);
        EXPECT_LT(right.y, 40) << "shape " << int(s);
        EXPECT_EQ(left, glm::ivec3(0)) << "shape " << int(s);
        EXPECT_EQ(renderer_->stats().drawn, 1);
    }
}

TEST_F(RendererTest, ThePlaneIsAFloorSeenFromAbove) {
    RenderFrame f = frame();
    f.camera.position = {0, 2, 0};
    f.camera.view = view_from_pose(f.camera.position, glm::quat(1, 0, 0, 0));
    f.lighting.direction = {0, -1, 0};
    f.items.push_back(item(Primitive::Plane, {0, 0, 20}, Color::white(), 40));  // 40 x 40
    Image img = draw(f);
    EXPECT_GT(px(img, kW / 2, kH - 10).x, 200);     // below the horizon: floor
    EXPECT_EQ(px(img, kW / 2, 10), glm::ivec3(0));  // above: nothing
}

TEST_F(RendererTest, AStretchedCapsuleKeepsRoundCapsAndItsExtent) {
    RenderFrame f = frame();
    DrawItem d = item(Primitive::Capsule, {0, 0, 10}, Color::red());
    d.model = glm::scale(d.model, {1, 4, 1});  // 1 wide, 4 tall
    f.items.push_back(d);
    Image img = draw(f);
    // 10 units away the view is 11.5 units high: 4 units are about 83 pixels.
    int top = -1, bottom = -1;
    for (int y = 0; y < kH; ++y)
        if (px(img, kW / 2, y).x > 20) {
            if (top < 0) top = y;
            bottom = y;
        }
    EXPECT_NEAR(bottom - top, 83, 4);
    // One radius below the top the cap has reached the body's width (a stretched sphere would
    // be two thirds as wide there), and just below the top it is round.
    auto width = [&](int y) {
        int w = 0;
        for (int x = 0; x < kW; ++x) w += px(img, x, y).x > 20;
        return w;
    };
    EXPECT_GE(width(top + 11), 19);
    EXPECT_NEAR(width(top + 3), 14, 2);
    EXPECT_NEAR(width(kH / 2), 21, 3);
}

TEST_F(RendererTest, FacesTurnedFromTheLightGetOnlyAmbient) {
    RenderFrame f = frame();
    f.items.push_back(item(Primitive::Box, {0, 0, 5}, Color::white()));
    glm::ivec3 lit = px(draw(f), kW / 2, kH / 2);
    f.lighting.direction = {0, 0, -1};
    glm::ivec3 unlit = px(draw(f), kW / 2, kH / 2);
    f.lighting.intensity = 0;
    glm::ivec3 ambient_only = px(draw(f), kW / 2, kH / 2);
    EXPECT_GT(lit.x, 205);  // white in full light, under the tone map's shoulder
    EXPECT_EQ(unlit, ambient_only);
    EXPECT_LT(unlit.x, lit.x / 2);
    EXPECT_GT(unlit.x, 0);
}

TEST_F(RendererTest, LinearFogTurnsFarShapesToTheFogColour) {
    RenderFrame f = frame();
    f.fog = {true, 5, 25, {0, 0, 1, 1}};
    f.items.push_back(item(Primitive::Box, {-1.2f, 0, 4}, Color::red()));  // before the start
    f.items.push_back(item(Primitive::Box, {1.2f * 4, 0, 15 * 4}, Color::red(), 4));  // beyond end
    Image img = draw(f);
    glm::ivec3 near_px = px(img, kW / 2 - 60, kH / 2), far_px = px(img, kW / 2 + 15, kH / 2);
    EXPECT_GT(near_px.x, 200);
    EXPECT_LT(near_px.z, 30);
    EXPECT_LT(far_px.x, 10);
    EXPECT_GT(far_px.z, 240);
}

TEST_F(RendererTest, TransparentShapesBlendOverWhatIsBehind) {
    RenderFrame f = frame();
    f.items.push_back(item(Primitive::Box, {0, 0, 8}, Color::red(), 4));
    const glm::ivec3 behind = px(draw(f), kW / 2, kH / 2);
    f.items.push_back(item(Primitive::Quad, {0, 0, 4}, {0, 1, 0, 0.5f}, 2));
    glm::ivec3 c = px(draw(f), kW / 2, kH / 2);
    EXPECT_GT(behind.x, 180);
    EXPECT_NEAR(c.x, behind.x / 2, 10);  // half of the red behind shows through
    EXPECT_NEAR(c.y, 128, 20);
}

TEST_F(RendererTest, ShapesOutsideTheViewAreNotDrawn) {
    RenderFrame f = frame();
    for (int i = 0; i < 50; ++i)
        f.items.push_back(item(Primitive::Sphere, {0, 0, -5.f - i}, Color::red()));
    f.items.push_back(item(Primitive::Sphere, {0, 0, 5}, Color::red()));
    f.items.push_back(item(Primitive::Sphere, {0, 0, 2000}, Color::red()));  // past the far plane
    draw(f);
    EXPECT_EQ(renderer_->stats().submitted, 52);
    EXPECT_EQ(renderer_->stats().drawn, 1);
}

TEST_F(RendererTest, AModelAFewPixelsAcrossIsDrawnFromFewerTrianglesAndStillShows) {
    static const ModelMesh ball = [] {  // outlives the renderer's upload of it
        const MeshData sphere = make_primitive(Primitive::Sphere, 64);
        ModelMesh m;
        for (const Vertex& v : sphere.vertices) {
            m.positions.push_back(v.position);
            m.normals.push_back(v.normal);
            m.uvs.push_back(v.uv);
            m.colors.push_back(v.color);
        }
        m.indices = sphere.indices;
        m.bounding_radius = sphere.bounding_radius;
        return m;
    }();
    const int all = int(ball.indices.size() / 3);
    struct Case {
        float distance;
        bool coarse;  // about 4 pixels in radius far off, a third of the view near
    };
    for (Case c : {Case{6, false}, Case{40, true}}) {
        RenderFrame f = frame();
        DrawItem d = item(Primitive::Box, {0, 0, c.distance}, Color::red(), 1.5f);
        d.mesh = &ball;
        f.items.push_back(d);
        Image img = draw(f);
        EXPECT_GT(px(img, kW / 2, kH / 2).x, 100) << "at " << c.distance;
        if (c.coarse)
            EXPECT_LT(renderer_->stats().triangles * 2, all) << "at " << c.distance;
        else
            EXPECT_EQ(renderer_->stats().triangles, all) << "at " << c.distance;
    }
}

TEST_F(RendererTest, TexturesMultiplyTheColourAndFollowTheirRevision) {
    Texture t;
    t.pattern = TexturePattern::Solid;
    t.color_a = {0, 1, 0, 1};
    t.generate();
    RenderFrame f = frame();
    DrawItem d = item(Primitive::Quad, {0, 0, 2}, Color::white(), 2);
    d.texture = &t;
    d.unlit = true;
    f.items.push_back(d);
    EXPECT_EQ(px(draw(f), kW / 2, kH / 2), glm::ivec3(0, 255, 0));
    t.color_a = {0, 0, 1, 1};
    t.generate();
    EXPECT_EQ(px(draw(f), kW / 2, kH / 2), glm::ivec3(0, 0, 255));
    renderer_->forget_textures();
}

TEST_F(RendererTest, TheSkyFillsTheBackgroundAndTurnsWithItsRotation) {
    RenderFrame f = frame();
    f.sky.enabled = true;
    f.camera.view =
        view_from_pose({0, 0, 0}, glm::angleAxis(glm::radians(-30.f), glm::vec3(1, 0, 0)));
    Image a = draw(f);
    EXPECT_GT(non_uniform_share(a), 0.5);  // a gradient with clouds, not one colour
    glm::ivec3 top = px(a, kW / 2, 2);
    EXPECT_GT(top.z, top.x);  // blue above
    f.sky.rotation = 90;
    EXPECT_GT(difference_share(a, draw(f)), 0.05);
}

/// A box floating over a lit floor, the sun shining down and towards +X: its shadow falls on the
/// floor around (3, 0, 10); the floor around (-4, 0, 10) is in the sun.
RenderFrame shadow_scene(float fov, glm::vec3 eye) {
    RenderFrame f;
    f.camera.position = eye;
    glm::vec3 look = glm::normalize(glm::vec3(0, 0, 10) - eye);
    f.camera.view = view_from_pose(eye, glm::quatLookAtLH(look, glm::vec3(0, 1, 0)));
    f.camera.fov_y = fov;
    f.camera.far_plane = 300;
    f.lighting.direction = {1, -1, 0};
    f.lighting.ambient = f.lighting.ambient_ground = {0.2f, 0.2f, 0.2f, 1};
    DrawItem floor;
    floor.shape = Primitive::Plane;
    floor.model = glm::scale(glm::translate(glm::mat4(1), {0, 0, 10}), {40, 1, 40});
    f.items.push_back(floor);
    DrawItem box;
    box.model = glm::scale(glm::translate(glm::mat4(1), {0, 3, 10}), glm::vec3(2));
    f.items.push_back(box);
    return f;
}

int luma_at(const Image& img, const RenderFrame& f, glm::vec3 world) {
    glm::vec4 clip = SceneRenderer::projection(f.camera, float(kW) / float(kH)) * f.camera.view *
                     glm::vec4(world, 1);
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    int x = int((ndc.x * 0.5f + 0.5f) * float(kW)), y = int((0.5f - ndc.y * 0.5f) * float(kH));
    EXPECT_TRUE(x >= 0 && x < kW && y >= 0 && y < kH) << "the point is outside the view";
    glm::ivec3 p = RendererTest::px(img, std::clamp(x, 0, kW - 1), std::clamp(y, 0, kH - 1));
    return (p.x + p.y + p.z) / 3;
}

TEST_F(RendererTest, TheSunsShadowDarkensTheFloorAtMediumAndHighEvenThroughTheScope) {
    struct Case {
        GraphicsTier tier;
        float fov;
        glm::vec3 eye;
    };
    for (Case c :
         {Case{GraphicsTier::Medium, 50, {-2, 14, -6}}, Case{GraphicsTier::High, 50, {-2, 14, -6}},
          Case{GraphicsTier::High, 2, {-8, 60, -120}}}) {  // a scope's narrow view
        renderer_->set_tier(c.tier);
        RenderFrame f = shadow_scene(c.fov, c.eye);
        if (c.fov < 10)
            f.camera.view = view_from_pose(
                c.eye,
                glm::quatLookAtLH(glm::normalize(glm::vec3(2, 0, 10) - c.eye), glm::vec3(0, 1, 0)));
        Image img = draw(f);
        int shade = luma_at(img, f, {3, 0, 10}),
            sun = luma_at(img, f, c.fov < 10 ? glm::vec3(0.5f, 0, 7.5f) : glm::vec3(-4, 0, 10));
        EXPECT_LT(shade + 40, sun) << "tier " << int(c.tier) << ", field of view " << c.fov;
        EXPECT_GT(renderer_->stats().shadow_casters, 0);
    }
    renderer_->set_tier(GraphicsTier::Low);  // low: no shadow map
    RenderFrame f = shadow_scene(50, {-2, 14, -6});
    Image img = draw(f);
    EXPECT_NEAR(luma_at(img, f, {3, 0, 10}), luma_at(img, f, {-4, 0, 10}), 6);
    EXPECT_EQ(renderer_->stats().shadow_casters, 0);
}

TEST_F(RendererTest, ScopedTheViewIsDrawnInsideTheEyepieceAndBlackAround) {
    RenderFrame f = frame();
    f.camera.background = Color::white();
    f.eyepiece = {true, {kW / 2.0f, kH / 2.0f}, 80};
    Image img = draw(f);
    EXPECT_EQ(px(img, kW / 2, kH / 2), glm::ivec3(255));           // inside: the view's own clear
    EXPECT_EQ(px(img, kW / 2 + 100, kH / 2 + 70), glm::ivec3(0));  // in the square's corner
    EXPECT_EQ(px(img, 5, 5), glm::ivec3(0));                       // beside the square
    renderer_->draw_scope_mask({kW / 2.0f, kH / 2.0f}, 80, {kW, kH});
    Image masked = read_framebuffer(kW, kH);
    EXPECT_EQ(px(masked, kW / 2, kH / 2), glm::ivec3(255));  // the centre stays clear
    EXPECT_LT(px(masked, kW / 2 + 75, kH / 2).x, 200);       // the rim darkens the edge
}

/// A whole frame of the window's size, as the client draws it: at each tier's render scale,
/// stretched to the window, with the scope's rim over the finished view.
Image draw_frame(SceneRenderer& r, const RenderFrame& f, bool rim) {
    r.begin_frame({kW, kH});
    r.draw(f, {kW, kH});
    if (rim) r.draw_scope_mask(f.eyepiece.centre, f.eyepiece.radius, {kW, kH});
    r.end_frame();
    return read_framebuffer(kW, kH);
}

TEST_F(RendererTest, AFrameAtEveryRenderScaleFillsTheWindowAndKeepsTheEyepieceInPlace) {
    for (GraphicsTier tier : {GraphicsTier::Low, GraphicsTier::Medium, GraphicsTier::High}) {
        renderer_->set_tier(tier);
        RenderFrame f = frame();
        f.items.push_back(item(Primitive::Box, {-1.2f, 0, 4}, Color::red()));
        Image img = draw_frame(*renderer_, f, false);
        EXPECT_GT(px(img, kW / 2 - 60, kH / 2).x, 60) << "tier " << int(tier);  // the box
        EXPECT_EQ(px(img, kW / 2 + 60, kH / 2), glm::ivec3(0)) << "tier " << int(tier);
        EXPECT_EQ(px(img, kW - 1, kH - 1), glm::ivec3(0)) << "tier " << int(tier);

        RenderFrame scoped = frame();
        scoped.camera.background = Color::white();
        scoped.eyepiece = {true, {kW / 2.0f, kH / 2.0f}, 80};
        Image masked = draw_frame(*renderer_, scoped, true);
        EXPECT_EQ(px(masked, kW / 2, kH / 2), glm::ivec3(255)) << "tier " << int(tier);
        EXPECT_EQ(px(masked, kW / 2 - 60, kH / 2 + 20), glm::ivec3(255)) << "tier " << int(tier);
        EXPECT_LT(px(masked, kW / 2 + 75, kH / 2).x, 200) << "tier " << int(tier);  // the rim
        EXPECT_EQ(px(masked, kW / 2 + 100, kH / 2 + 70), glm::ivec3(0)) << "tier " << int(tier);
        EXPECT_EQ(px(masked, 5, 5), glm::ivec3(0)) << "tier " << int(tier);
    }
    renderer_->set_tier(GraphicsTier::Low);
}

TEST_F(RendererTest, EachFrameShowsItsOwnViewThoughTheTargetsTakeTurns) {
    // The offscreen view is drawn into two targets in turn: a frame must never show the last.
    for (GraphicsTier tier : {GraphicsTier::Low, GraphicsTier::High}) {
        renderer_->set_tier(tier);
        for (Color c : {Color::red(), Color{0, 1, 0, 1}, Color{0, 0, 1, 1}, Color::white()}) {
            RenderFrame f = frame();
            f.camera.background = c;
            const glm::ivec3 want(glm::vec3(c.r, c.g, c.b) * 255.0f);
            EXPECT_EQ(px(draw_frame(*renderer_, f, false), kW / 2, kH / 2), want)
                << "tier " << int(tier);
        }
    }
    renderer_->set_tier(GraphicsTier::Low);
}

TEST_F(RendererTest, TheMediumTiersSunMapStandsForTheNextFrameOnlyWhileTheViewStaysPut) {
    renderer_->set_tier(GraphicsTier::Medium);
    const RenderFrame still = shadow_scene(50, {-2, 14, -6});
    RenderFrame moved = shadow_scene(50, {-2.5f, 14, -6});
    struct Step {
        const RenderFrame* frame;
        bool drawn;  // the map drawn anew
    };
    int i = 0;
    for (Step s : {Step{&still, true}, Step{&still, false}, Step{&still, true}, Step{&moved, true},
                   Step{&moved, false}}) {
        Image img = draw_frame(*renderer_, *s.frame, false);
        EXPECT_EQ(renderer_->stats().shadow_casters > 0, s.drawn) << "frame " << i;
        EXPECT_LT(luma_at(img, *s.frame, {3, 0, 10}) + 40, luma_at(img, *s.frame, {-4, 0, 10}))
            << "frame " << i;
        ++i;
    }
    renderer_->set_tier(GraphicsTier::Low);
}

TEST_F(RendererTest, TheSkysHorizonIsTheFogColourAndTheSunShowsWhereTheLightComesFrom) {
    RenderFrame f = frame();
    f.sky.enabled = true;
    f.fog = {true, 10, 100, {0.9f, 0.6f, 0.3f, 1}};
    f.lighting.direction = glm::normalize(glm::vec3(0.2f, -0.25f, -1));  // from ahead, a bit up
    Image img = draw(f);
    glm::ivec3 horizon = px(img, 20, kH / 2);
    EXPECT_NEAR(horizon.x, 0.9 * 255, 8);
    EXPECT_NEAR(horizon.y, 0.6 * 255, 8);
    EXPECT_NEAR(horizon.z, 0.3 * 255, 8);
    glm::vec4 clip = SceneRenderer::projection(f.camera, float(kW) / float(kH)) * f.camera.view *
                     glm::vec4(-f.lighting.direction * 100.0f, 1);
    int sx = int((clip.x / clip.w * 0.5f + 0.5f) * kW),
        sy = int((0.5f - clip.y / clip.w * 0.5f) * kH);
    glm::ivec3 sun = px(img, sx, sy), beside = px(img, sx - 60, sy - 40);
    EXPECT_GT(sun.x + sun.y + sun.z, beside.x + beside.y + beside.z + 60);
}

TEST_F(RendererTest, ScreenFogUsesTheDepthOfEachPixel) {
    RenderFrame f = frame();
    f.screen_fog = {true, {1, 1, 1, 1}, 5, 20};
    f.items.push_back(item(Primitive::Box, {-1.2f, 0, 4}, Color::red()));
    f.items.push_back(item(Primitive::Box, {1.2f * 5, 0, 30}, Color::red(), 5));
    Image img = draw(f);
    EXPECT_GT(px(img, kW / 2 - 60, kH / 2).x, 200);
    EXPECT_LT(px(img, kW / 2 - 60, kH / 2).y, 30);
    EXPECT_GT(px(img, kW / 2 + 20, kH / 2).y, 240);  // far box fully fogged white
}

}  // namespace
}  // namespace ls::gfx
