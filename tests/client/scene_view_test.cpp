// What the scene's rendering data turns into for the renderer: the cameras that can be seen,
// the scope's view, materials honoured as their shader says, bones, light, fog, sky, particles.
#include <gtest/gtest.h>

#include <cmath>

#include "client/scene_view.h"
#include "platform/render/camera.h"
#include "support/harness.h"

namespace ls {
namespace {

const char* kScene = R"({ "name": "v",
  "assets": [
    { "name": "Glass", "type": "Material", "fields": { "shader": "Transparent", "color": [1, 1, 1, 0.5] } },
    { "name": "Paint", "type": "Material", "fields": { "color": [1, 0, 0, 0.5], "emission": true,
                                                        "colors": { "_EmissionColor": [0, 0.5, 0, 1] } } },
    { "name": "SkyMat", "type": "Material", "fields": { "shader": "Skybox", "floats": { "_Rotation": 40 } } }
  ],
  "objects": [
    { "name": "Look", "components": [ { "type": "SceneRenderSettings", "fields": {
        "sky": "SkyMat", "fog": true, "fogStart": 5, "fogEnd": 50 } } ] },
    { "name": "Sun", "rotation": [90, 0, 0], "components": [ { "type": "Light" } ] },
    { "name": "Wide", "tag": "MainCamera", "position": [0, 2, 0], "components": [
        { "type": "Camera", "fields": { "fieldOfView": 50, "depth": 0 } } ] },
    { "name": "Overlay", "position": [0, 9, 0], "components": [
        { "type": "Camera", "fields": { "depth": 1, "clear": "DepthOnly" } } ] },
    { "name": "Window", "position": [0, 1, 10], "components": [
        { "type": "MeshRenderer", "fields": { "mesh": "Quad", "materials": ["Glass"] } } ] },
    { "name": "Car", "position": [3, 0, 10], "components": [
        { "type": "MeshRenderer", "fields": { "mesh": "Box", "size": [2, 1, 4], "offset": [0, 0.5, 0],
                                              "materials": ["Paint"] } } ] },
    { "name": "Dome", "components": [
        { "type": "MeshRenderer", "fields": { "mesh": "Sphere", "materials": ["SkyMat"] } } ] },
    { "name": "Man", "children": [ { "name": "Spine", "position": [0, 1, 0] }, { "name": "Head", "position": [0, 2, 0] } ],
      "components": [ { "type": "SkinnedMeshRenderer", "fields": { "mesh": "Capsule",
          "bones": ["Spine", "Head"], "boneSizes": [[0.4, 0.8, 0.3]] } } ] },
    { "name": "Puff", "position": [0, 1, 20], "components": [
        { "type": "ParticleEffect", "fields": { "preset": "Explosion" } } ] }
  ] })";

TEST(SceneView, CamerasMaterialsBonesLightFogSkyAndParticles) {
    test::Harness h;
    h.load(kScene);
    h.step(2);
    SceneFrame s = build_scene_frame(h.world(), {});
    // The depth-only overlay draws over the main camera: both passes, the overlay last.
    ASSERT_EQ(s.passes.size(), 2u);
    EXPECT_EQ(s.passes[0].camera.clear, gfx::CameraView::Clear::Color);
    EXPECT_TRUE(s.passes[0].sky);
    EXPECT_EQ(s.passes[1].camera.clear, gfx::CameraView::Clear::Depth);
    EXPECT_FLOAT_EQ(s.passes[0].camera.fov_y, 50);
    EXPECT_NEAR(s.frame.lighting.direction.y, -1, 1e-4);  // the sun points down
    EXPECT_TRUE(s.frame.fog.enabled);
    EXPECT_FLOAT_EQ(s.frame.fog.end, 50);
    EXPECT_FLOAT_EQ(s.frame.sky.rotation, 40);

    int quads = 0, boxes = 0, capsules = 0, spheres = 0;
    for (const gfx::DrawItem& d : s.frame.items) {
        if (d.shape == gfx::Primitive::Box) {
            ++boxes;
            EXPECT_FLOAT_EQ(d.color.a, 1);  // a standard surface ignores the alpha
            EXPECT_FLOAT_EQ(d.emission.g, 0.5f);
            EXPECT_NEAR(d.model[3].y, 0.5f, 1e-4);                     // the offset
            EXPECT_NEAR(glm::length(glm::vec3(d.model[2])), 4, 1e-4);  // the size
        }
        if (d.shape == gfx::Primitive::Capsule) ++capsules;
        if (d.shape == gfx::Primitive::Sphere) ++spheres;
        if (d.shape == gfx::Primitive::Quad) {
            ++quads;
            if (!d.unlit) {
                EXPECT_FLOAT_EQ(d.color.a, 0.5f);  // the glass blends
            }
        }
    }
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(capsules, 2);  // one per bone
    EXPECT_EQ(spheres, 0);   // a sky material is not drawn on a mesh
    EXPECT_GT(quads, 1);     // the glass and the explosion's particles

    // Drawn last and clearing everything, the wide camera hides the overlay: one pass.
    h.get<Camera>("/Wide").depth = 2;
    h.at("/Overlay").get_component<Camera>()->clear = CameraClear::SolidColor;
    EXPECT_EQ(build_scene_frame(h.world(), {}).passes.size(), 1u);
}

TEST(SceneView, ScopedTheScopesCameraAloneViewsAtItsFieldOfView) {
    test::Harness h;
    h.load(kScene);
    h.step();
    ViewEffects e;
    e.scope_camera = &h.at("/Wide");
    e.field_of_view = 6;
    SceneFrame s = build_scene_frame(h.world(), e);
    ASSERT_EQ(s.passes.size(), 1u);
    EXPECT_FLOAT_EQ(s.passes[0].camera.fov_y, 6);
    EXPECT_EQ(s.passes[0].camera.position, glm::vec3(0, 2, 0));
}

TEST(SceneView, WithoutACameraADarkDefaultView) {
    test::Harness h;
    h.load(R"({ "name": "e", "objects": [ { "name": "Nothing" } ] })");
    SceneFrame s = build_scene_frame(h.world(), {});
    ASSERT_EQ(s.passes.size(), 1u);
    EXPECT_FALSE(s.passes[0].sky);
    EXPECT_LT(s.passes[0].camera.background.r, 0.2f);
}

// A soldier's shadow lies on the floor under his hips, not on his own legs, and a drone's fades
// with its height; without ground under it nothing is drawn.
const char* kShadows = R"({ "name": "s", "objects": [
    { "name": "Cam", "tag": "MainCamera", "position": [0, 2, -10], "components": [ { "type": "Camera" } ] },
    { "name": "Floor", "position": [0, -0.5, 0], "components": [
        { "type": "BoxCollider", "fields": { "size": [40, 1, 40] } } ] },
    { "name": "Soldier", "position": [0, 0, 0], "components": [
        { "type": "BlobShadow", "fields": { "follow": "Hips", "size": [1, 2] } } ],
      "children": [
        { "name": "Hips", "position": [2, 1, 0] },
        { "name": "Legs", "position": [2, 0.45, 0], "components": [
            { "type": "BoxCollider", "fields": { "size": [0.5, 0.9, 0.5] } } ] } ] },
    { "name": "Drone", "position": [-4, 6, 0], "components": [
        { "type": "BlobShadow", "fields": { "opacity": 0.4, "fadeHeight": 8 } } ] },
    { "name": "Overboard", "position": [60, 1, 0], "components": [ { "type": "BlobShadow" } ] } ] })";

TEST(SceneView, BlobShadowsLieOnTheGroundUnderTheirAnchorAndFadeWithHeight) {
    test::Harness h;
    h.load(kShadows);
    h.step(1);
    SceneFrame s = build_scene_frame(h.world(), {});
    std::vector<const gfx::DrawItem*> shadows;
    for (const gfx::DrawItem& d : s.frame.items)
        if (d.shape == gfx::Primitive::Plane) shadows.push_back(&d);
    ASSERT_EQ(shadows.size(), 2u);  // none for the one over no ground
    const gfx::DrawItem& soldier = *shadows[0];
    glm::vec3 at(soldier.model[3]);
    EXPECT_NEAR(at.x, 2, 1e-3);       // under the hips, not the object's origin
    EXPECT_NEAR(at.y, 0.03f, 0.01f);  // on the floor, under the legs' collider
    EXPECT_NEAR(glm::length(glm::vec3(soldier.model[2])), 2, 1e-3);  // length along forward
    EXPECT_NEAR(soldier.color.a, 0.45f * (1 - 1.0f / 8), 1e-3);
    EXPECT_LT(soldier.color.r + soldier.color.g + soldier.color.b, 1e-6);
    EXPECT_TRUE(soldier.unlit);
    EXPECT_NE(soldier.texture, nullptr);
    EXPECT_NEAR(shadows[1]->color.a, 0.4f * (1 - 6.0f / 8), 1e-3);
}

// Far off, a walker's ground is not looked for every frame: the shadow must still lie on the
// ground under him, frame after frame, up a step and off the edge of the world.
const char* kFarWalker = R"({ "name": "w", "objects": [
    { "name": "Cam", "tag": "MainCamera", "components": [ { "type": "Camera" } ] },
    { "name": "Floor", "position": [0, -0.5, 100], "components": [
        { "type": "BoxCollider", "fields": { "size": [100, 1, 40] } } ] },
    { "name": "Step", "position": [10, 0.5, 100], "components": [
        { "type": "BoxCollider", "fields": { "size": [4, 1, 4] } } ] },
    { "name": "Ramp", "position": [30, 0, 100], "rotation": [0, 0, 10], "components": [
        { "type": "BoxCollider", "fields": { "size": [8, 1, 8] } } ] },
    { "name": "Walker", "position": [0, 1, 100], "components": [ { "type": "BlobShadow" } ] } ] })";

TEST(SceneView, AFarWalkersShadowStaysOnTheGroundUnderHim) {
    test::Harness h;
    h.load(kFarWalker);
    h.step(1);
    SceneObject* walker = h.world().find("/Walker");
    ASSERT_NE(walker, nullptr);
    SceneFrame s;
    struct Case {
        glm::vec3 at;
        float ground;  // top of what is under him; NAN: nothing
    };
    std::vector<Case> cases;
    for (int i = 0; i < 12; ++i) cases.push_back({{0.15f * float(i), 1, 100}, 0});       // flat
    for (int i = 0; i < 6; ++i) cases.push_back({{8.5f + 0.3f * float(i), 2, 100}, 1});  // up
    cases.push_back({{9.5f, 2, 100}, 1});  // standing still
    cases.push_back({{9.5f, 2, 100}, 1});
    cases.push_back({{12.5f, 1, 100}, 0});  // down again, beside the step
    const float slope = std::tan(glm::radians(10.0f)), rise = 0.5f / std::cos(glm::radians(10.0f));
    for (int i = 0; i < 8; ++i) {  // up the ramp
        float x = 29 + 0.2f * float(i);
        cases.push_back({{x, 3, 100}, rise + slope * (x - 30)});
    }
    cases.push_back({{80, 1, 100}, NAN});  // past the edge
    for (const Case& c : cases) {
        walker->transform().set_position(c.at);
        h.step(1);
        build_scene_frame(h.world(), {}, s);
        const gfx::DrawItem* shadow = nullptr;
        for (const gfx::DrawItem& d : s.frame.items)
            if (d.shape == gfx::Primitive::Plane) shadow = &d;
        if (std::isnan(c.ground)) {
            EXPECT_EQ(shadow, nullptr) << c.at.x;
            continue;
        }
        ASSERT_NE(shadow, nullptr) << c.at.x;
        glm::vec3 at(shadow->model[3]);
        EXPECT_NEAR(at.x, c.at.x, 0.01) << c.at.x;  // lifted off a slope along its normal
        EXPECT_NEAR(at.y, c.ground + 0.03f, 2e-3) << c.at.x;
    }
}

}  // namespace
}  // namespace ls
