/*
 * Checks how UpgradePlayerStat turns the saved EquipedItem preference into textures on three
 * shared materials. The tests write the preference first, then load the scene and step it once,
 * and last read the materials back by asset name. The preferences belong to the harness and
 * outlive a scene load, so a value saved for one load is still there for the next.
 */
#include <gtest/gtest.h>

#include "platform/render/material.h"
#include "store/UpgradePlayerStat.h"
#include "support/harness.h"

namespace ls::test {
namespace {

// Three skin sets and three shared materials authored with their own textures.
const char* kScene = R"({ "name": "SkinFixture",
  "assets": [
    { "type": "Texture", "name": "Authored" },
    { "type": "Texture", "name": "Skin0" }, { "type": "Texture", "name": "Helmet0" },
    { "type": "Texture", "name": "Bike0" },
    { "type": "Texture", "name": "Skin1" }, { "type": "Texture", "name": "Helmet1" },
    { "type": "Texture", "name": "Bike1" },
    { "type": "Texture", "name": "Skin2" }, { "type": "Texture", "name": "Helmet2" },
    { "type": "Texture", "name": "Bike2" },
    { "type": "Material", "name": "RiderSkin", "fields": { "mainTexture": "Authored" } },
    { "type": "Material", "name": "RiderHelmet", "fields": { "mainTexture": "Authored" } },
    { "type": "Material", "name": "RiderBike", "fields": { "mainTexture": "Authored" } } ],
  "objects": [
    { "name": "Player", "components": [ { "type": "UpgradePlayerStat", "fields": {
        "SkinMaterial": "RiderSkin", "HelmatMaterial": "RiderHelmet", "BikeMaterial": "RiderBike",
        "playerSkins": [
          { "SkinTexture": "Skin0", "HelmatTexture": "Helmet0", "BikeTexture": "Bike0" },
          { "SkinTexture": "Skin1", "HelmatTexture": "Helmet1", "BikeTexture": "Bike1" },
          { "SkinTexture": "Skin2", "HelmatTexture": "Helmet2", "BikeTexture": "Bike2" } ] } } ] } ] })";

struct PlayerSkin : ::testing::Test {
    Harness h;
    // Looks the material up by asset name instead of through the component's fields, so it sees
    // what any other user of the shared asset would see. The name must exist, as the lookup result
    // is dereferenced; a material without a texture gives "none".
    std::string texture_of(const std::string& material) {
        auto t = h.world().assets().find_as<Material>(material)->main_texture;
        return t ? t->name() : "none";
    }
    // Save preferences before calling this: the component picks its skins during this load and
    // step.
    void start() {
        h.load(kScene);
        h.step();
    }
};

TEST_F(PlayerSkin, TheSelectedModelsSkinsDressTheThreeMaterials) {
    struct Case {
        int saved;  // -1: never saved
        const char* skin;
        const char* helmet;
        const char* bike;
    };
    // The unsaved case has to run first. Once a later pass has saved an index, the same harness
    // can no longer show what happens without one.
    for (Case c : {Case{-1, "Skin0", "Helmet0", "Bike0"}, Case{2, "Skin2", "Helmet2", "Bike2"},
                   Case{1, "Skin1", "Helmet1", "Bike1"}}) {
        if (c.saved >= 0) h.world().prefs().set_int("EquipedItem", c.saved);
        start();
        // With nothing saved the index reads as 0, which is why the -1 case expects the first skin
        // set.
        EXPECT_EQ(h.get<UpgradePlayerStat>("/Player").UpgradeValue, c.saved < 0 ? 0 : c.saved);
        EXPECT_EQ(texture_of("RiderSkin"), c.skin) << c.saved;
        EXPECT_EQ(texture_of("RiderHelmet"), c.helmet) << c.saved;
        EXPECT_EQ(texture_of("RiderBike"), c.bike) << c.saved;
    }
}

TEST_F(PlayerSkin, ASelectionWithNoSkinsLeavesTheMaterialsAsAuthored) {
    // With three entries the valid indexes are 0 to 2, so 3 is the first one past the end.
    h.world().prefs().set_int("EquipedItem", 3);
    start();
    EXPECT_TRUE(
        h.logged("UpgradePlayerStat: EquipedItem 3 has no playerSkins entry (the scene has 3); "
                 "the materials keep their textures"));
    // No skin set uses the Authored texture, so a write to the material from any set would show
    // here.
    EXPECT_EQ(texture_of("RiderSkin"), "Authored");
    EXPECT_EQ(texture_of("RiderHelmet"), "Authored");
    EXPECT_EQ(texture_of("RiderBike"), "Authored");
}

}  // namespace
}  // namespace ls::test
