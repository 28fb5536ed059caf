/*
 * Checks components that fade models by writing a colour into their materials frame by frame. The
 * scene shares the material Glass between two children of the fading group and a model outside it,
 * which shows whether a fade works on copies and how far it reaches. SetAlpha moves its Offset by
 * 0.2 a second and writes it as alpha, so the cases compare Offset, the materials of the models
 * and the shared asset.
 */
#include <gtest/gtest.h>

#include "fx/SetAlpha.h"
#include "platform/render/mesh_renderer.h"
#include "support/harness.h"

namespace ls {
namespace {

const char* kAssets = R"("assets": [
    { "type": "Material", "name": "Glass", "fields": { "shader": "Transparent",
      "color": [0.2, 0.4, 0.6, 1] } },
    { "type": "Material", "name": "Trim", "fields": { "shader": "Transparent" } } ])";

// The argument is a list of JSON members without the surrounding braces, pasted into the fields of
// SetAlpha.
std::string scene(const std::string& fade_fields) {
    return std::string("{ ") + kAssets + R"(, "objects": [
        { "name": "Group", "components": [ { "type": "SetAlpha", "fields": { )" +
           fade_fields + R"( } } ],
          "children": [
            { "name": "A", "components": [ { "type": "MeshRenderer", "fields": {
                "materials": ["Glass", "Trim"] } } ] },
            { "name": "B", "components": [ { "type": "MeshRenderer", "fields": {
                "materials": ["Glass"] } } ] } ] },
        { "name": "Extra", "components": [ { "type": "MeshRenderer", "fields": {
            "materials": ["Glass", "Trim"] } } ] } ] })";
}

struct Fading : ::testing::Test {
    test::Harness h;
    MeshRenderer& renderer(const std::string& path) { return h.get<MeshRenderer>(path); }
    float alpha(const std::string& path, size_t slot) {
        return renderer(path).shared_material(slot)->color.a;
    }
};

TEST_F(Fading, AFadeOutFromOneReachesZeroAfterFiveSecondsAndStays) {
    h.load(scene(R"("fadeType": "FadeOut", "Offset": 1,
                    "Color_RunTime": [1, 0.5, 0.25, 1])"));
    // 2.5 s at 0.2 a second takes the offset from 1 to 0.5.
    h.seconds(2.5f);
    EXPECT_NEAR(h.get<SetAlpha>("/Group").Offset, 0.5f, 0.01f);
    EXPECT_NEAR(alpha("/Group/A", 0), 0.5f, 0.01f);
    h.seconds(2.6f);
    float end = h.get<SetAlpha>("/Group").Offset;
    EXPECT_LE(end, 0.0f);
    // At 60 frames a second one step is 0.2 / 60, about 0.0033. The last step may start just above
    // zero and end below it, so the final value is not clamped to exactly 0.
    EXPECT_GT(end, -0.2f / 60 - 1e-6f) << "at most one frame's step past the bound";
    h.seconds(1);
    EXPECT_EQ(h.get<SetAlpha>("/Group").Offset, end);
    EXPECT_EQ(alpha("/Group/B", 0), end) << "written every frame, also once finished";

    // Red is 0.2 in Glass and 1 in Color_RunTime, so a red of 1 shows where the colour came from.
    Material& first = *renderer("/Group/A").shared_material(0);
    EXPECT_EQ(first.color.r, 1.0f) << "the whole colour is written, not only its alpha";
    EXPECT_TRUE(first.is_instance()) << "each model fades its own copy";
    // The asset is looked up by name to get the original that the models were given, not a model's
    // own copy.
    auto shared = std::dynamic_pointer_cast<Material>(h.world().assets().find("Glass"));
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->color.a, 1.0f) << "the shared material is left alone";
    EXPECT_EQ(alpha("/Group/A", 1), 1.0f) << "only the first material of a child fades";
    EXPECT_EQ(alpha("/Extra", 0), 1.0f) << "not an extra model unless asked";
}

TEST_F(Fading, ExtraModelsFadeEveryMaterialAndAnUnknownFadeTypeWritesNothing) {
    h.load(scene(R"("fadeType": "FadeIn", "Offset": 0, "extraMeshes": "HaveExtraMeshes",
                    "customMeshes": [ { "CustomMesh": "/Extra#MeshRenderer" } ])"));
    h.seconds(1);
    // A fade in from 0 reaches 0.2 after 1 s. Both slots of the extra model are checked because a
    // child of the group fades only its first.
    EXPECT_NEAR(alpha("/Extra", 0), 0.2f, 0.01f);
    EXPECT_NEAR(alpha("/Extra", 1), 0.2f, 0.01f);
    EXPECT_EQ(h.get<SetAlpha>("/Group").customMeshes[0].CustomMeshMaterials.size(), 2u);

    test::Harness other;
    // Status 2 is neither FadeIn nor FadeOut. Had the offset been written at all, the alpha would
    // read 0.5 instead of the authored 1.
    other.load(scene(R"("fadeType": 2, "Offset": 0.5)"));
    other.seconds(1);
    EXPECT_EQ(other.get<SetAlpha>("/Group").Offset, 0.5f);
    EXPECT_EQ(other.get<MeshRenderer>("/Group/A").shared_material(0)->color.a, 1.0f);
}

TEST_F(Fading, MaterialAlphaWritesWhiteWithHalfTheGameClock) {
    h.load(std::string("{ ") + kAssets + R"(, "objects": [
        { "name": "Enemy", "components": [
            { "type": "SkinnedMeshRenderer", "fields": { "materials": ["Glass"] } },
            { "type": "MaterialAlpha" } ] } ] })");
    h.seconds(1);
    // Asking for the base type Renderer finds the skinned renderer of this object. The reference
    // is kept across the next 2 s, when the alpha is about 1.5.
    Material& m = *h.at("/Enemy").get_component<Renderer>()->shared_material(0);
    EXPECT_NEAR(m.color.a, 0.5f, 0.01f);
    EXPECT_EQ(m.color.r, 1.0f) << "the model's own tint is replaced by white";
    h.seconds(2);
    EXPECT_GT(m.color.a, 1.0f) << "keeps growing past opaque";
}

}  // namespace
}  // namespace ls
