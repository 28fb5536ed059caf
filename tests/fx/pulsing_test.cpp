/*
 * Checks components that make colours, light and opacity swing back and forth with time, and the
 * checks that report bad data for such objects. The running cases load a scene, advance to a time
 * where the swing has a known value and compare the result within a tolerance. The last case never
 * runs its scene: it builds the objects from JSON and hands them to the registered scene checks,
 * comparing the exact messages.
 */
#include <gtest/gtest.h>

#include "fx/flasher.h"
#include "game_setup.h"
#include "platform/canvas_group.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene_loader.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "support/harness.h"

namespace ls {
namespace {

const char* kAssets = R"("assets": [
    { "type": "Material", "name": "Paint", "fields": { "color": [0, 0, 1, 1] } },
    { "type": "Material", "name": "Body" },
    { "type": "Material", "name": "Glow", "fields": { "emission": true } } ])";

// All four channels must be within the tolerance, so a wrong alpha fails as well.
bool near(const Color& a, const Color& b, float tol = 1e-3f) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol &&
           std::abs(a.a - b.a) < tol;
}

// The speed is passed as text because it is pasted into the JSON as a number. One object carries
// every kind of part the flasher drives, so a single moment can be compared across all of them.
std::string flashing(const std::string& speed) {
    return std::string("{ ") + kAssets + R"(, "objects": [
        { "name": "Marker", "components": [
            { "type": "flasher", "fields": { "speed": )" +
           speed + R"(, "col1": [0, 1, 0, 1], "col2": [1, 1, 1, 0] } },
            { "type": "Image" }, { "type": "Text" }, { "type": "OpacityGroup" },
            { "type": "Light" },
            { "type": "MeshRenderer", "fields": { "materials": ["Paint"] } } ] } ] })";
}

TEST(Flasher, EveryPartFollowsOneFractionAndSpeedZeroHoldsTheFirstEnds) {
    struct Case {
        const char* speed;
        float seconds;
        float f;
    };
    // The fraction is time times speed, folded back at 1. At speed 0.5, 0.5 s gives 0.25, while
    // 3.5 s gives 1.75, which on the way back is 2 - 1.75 = 0.25 again.
    for (Case c : {Case{"0", 3.3f, 0}, Case{"0.5", 0.5f, 0.25f}, Case{"0.5", 3.5f, 0.25f}}) {
        SCOPED_TRACE(std::string(c.speed) + " at " + std::to_string(c.seconds));
        test::Harness h;
        h.load(flashing(c.speed));
        h.seconds(c.seconds);
        SceneObject& o = h.at("/Marker");
        Color green{0, 1, 0, 1}, clear_white{1, 1, 1, 0};
        // At a fraction of 0.25 the mix of the two colours is (0.25, 1, 0.25, 0.75): alpha falls
        // while red and blue rise.
        EXPECT_TRUE(near(o.get_component<Image>()->color, green.lerp(clear_white, c.f)));
        EXPECT_TRUE(near(o.get_component<Text>()->color, green.lerp(clear_white, c.f)));
        // Each part maps the same fraction to its own range: light from 0 to 2 and opacity from
        // 0.4 to 1. For 0.25 that is 0.5 and 0.55.
        EXPECT_NEAR(o.get_component<Light>()->intensity, 2 * c.f, 1e-3);
        EXPECT_NEAR(o.get_component<OpacityGroup>()->alpha, 0.4f + 0.6f * c.f, 1e-3);
        EXPECT_TRUE(near(o.get_component<MeshRenderer>()->shared_material(0)->color,
                         flasher::kModelFrom.lerp(flasher::kModelTo, c.f)));
    }
}

TEST(ColorBlinker, GoesGreyToWhiteAndBackInTwoSecondsEach) {
    test::Harness h;
    h.load(std::string("{ ") + kAssets + R"(, "objects": [
        { "name": "Pickup", "components": [
            { "type": "MeshRenderer", "fields": { "materials": ["Body"] } },
            { "type": "ColorBlinker", "fields": { "FadeDuration": 2 } } ] } ] })");
    auto colour = [&] { return h.get<MeshRenderer>("/Pickup").shared_material(0)->color; };
    h.seconds(1);
    // Half of the 2 s fade from 0.5 to 1 gives 0.75.
    EXPECT_TRUE(near(colour(), {0.75f, 0.75f, 0.75f, 1}, 0.01f));
    h.seconds(2);  // 3 s: half-way back from white
    EXPECT_TRUE(near(colour(), {0.75f, 0.75f, 0.75f, 1}, 0.01f));
    h.seconds(0.9f);  // just before 4 s: nearly grey again
    // At 3.9 s the fade back has a twentieth left, which gives 0.5 + 0.5 * 0.05 = 0.525.
    EXPECT_LT(colour().r, 0.53f);
}

TEST(Emission, TheGlowIsOnAfterOddSecondsAndOffAfterEvenOnes) {
    test::Harness h;
    h.load(std::string("{ ") + kAssets + R"(, "objects": [
        { "name": "Button", "components": [
            { "type": "MeshRenderer", "fields": { "materials": ["Body", "Glow"] } },
            { "type": "Emission", "fields": { "meshType": "Mesh", "MaterialNum": 1 } } ] },
        { "name": "Bad", "components": [
            { "type": "SkinnedMeshRenderer", "fields": { "materials": ["Glow"] } },
            { "type": "Emission", "fields": { "MaterialNum": 3 } } ] } ] })");
    // MaterialNum counts from 0, so 1 means the second material, Glow. The first must never
    // receive an emission colour, which is checked at the end.
    auto glow = [&] {
        return h.get<MeshRenderer>("/Button").shared_material(1)->get_color("_EmissionColor");
    };
    std::vector<float> seen;
    h.step(3);  // the first step runs 1 s after the start, just past the whole second
    for (int s = 0; s < 4; ++s) {
        // Samples are taken one second apart, just after each whole second, where the glow is
        // close to an end of its swing. The limits of 0.95 and 0.1 leave room for that small lag.
        h.seconds(1);
        seen.push_back(glow().r);
    }
    EXPECT_GT(seen[0], 0.95f);
    EXPECT_LT(seen[1], 0.1f);
    EXPECT_GT(seen[2], 0.95f);
    EXPECT_LT(seen[3], 0.1f);
    EXPECT_EQ(h.get<MeshRenderer>("/Button").shared_material(0)->colors.count("_EmissionColor"),
              0u);
    // The object keeps its bad index for the whole run, yet the message is logged once and not
    // again on each frame.
    EXPECT_EQ(h.world().log().count(
                  "Emission at /Bad: MaterialNum 3 is not one of the model's 1 materials"),
              1u);
}

TEST(Emission, TheDataCheckNamesAMaterialIndexBeyondTheModel) {
    test::Harness h;
    // With two materials, index 1 is the last valid one, so Ok yields no message. On Sign, which
    // has a single material, the same index is one past the end.
    auto doc = Json::parse(std::string("{ ") + kAssets + R"(, "objects": [
        { "name": "Ok", "components": [
            { "type": "MeshRenderer", "fields": { "materials": ["Body", "Glow"] } },
            { "type": "Emission", "fields": { "meshType": "Mesh", "MaterialNum": 1 } } ] },
        { "name": "Sign", "components": [
            { "type": "SkinnedMeshRenderer", "fields": { "materials": ["Glow"] } },
            { "type": "Emission", "fields": { "MaterialNum": 1 } } ] },
        { "name": "Car", "components": [
            { "type": "MeshRenderer", "fields": { "materials": ["Body"] } },
            { "type": "RandomTexture", "fields": { "textures": [] } } ] } ] })");
    // The roots are only built here, and no step runs, so the messages must come from the checks
    // and not from starting the components.
    auto roots = h.world().loader().build_json(doc, "level.json");
    std::vector<std::string> problems;
    for (auto& check : scene_checks())
        for (auto& p : check("level.json", roots)) problems.push_back(p);
    // Comparing whole vectors fixes the order of the messages too, and fails if any check reports
    // something extra.
    EXPECT_EQ(
        problems,
        (std::vector<std::string>{
            "level.json: /Sign: Emission: MaterialNum 1 is not one of the model's 1 materials",
            "level.json: /Car: RandomTexture: textures is empty"}));
}

}  // namespace
}  // namespace ls
