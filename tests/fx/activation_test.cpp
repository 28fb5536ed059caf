/*
 * Checks components that act on scene objects after a delay: switching them on or off, removing
 * them, or freezing the clock those delays run on. Most cases load a small JSON scene, advance the
 * harness and read the object's own active flag just before and just after the moment of change.
 * The last case instead steps once, so that two global instances are set, and then spawns an
 * effect through one of them.
 */
#include <gtest/gtest.h>

#include "fx/EffectsContainer.h"
#include "fx/TagManager.h"
#include "platform/scene_loader.h"
#include "support/harness.h"

namespace ls {
namespace {

struct Activation : ::testing::Test {
    test::Harness h;
    bool active(const std::string& path) { return h.at(path).active_self(); }
};

TEST_F(Activation, AutoActiveChangesItsTargetAfterTheDelayAndHidingCancelsIt) {
    h.load(R"({ "objects": [
        { "name": "Hint", "components": [ { "type": "AutoActive", "fields": {
            "activeStatus": "DeActive", "TargetObj": "/Target", "Delay": 2 } } ] },
        { "name": "Target" } ] })");
    h.seconds(1.9f);
    EXPECT_TRUE(active("/Target"));
    h.seconds(0.2f);
    EXPECT_FALSE(active("/Target")) << "hidden 2 s after the first enabling";

    // The target is shown again by hand, since a second hiding could not be seen on an object that
    // is already hidden. Switching the hint off and on then starts a fresh wait.
    h.at("/Target").set_active(true);
    h.at("/Hint").set_active(false);
    h.at("/Hint").set_active(true);
    h.seconds(1.0f);
    h.at("/Hint").set_active(false);  // hidden half-way: the pending change is dropped
    h.seconds(3.0f);
    EXPECT_TRUE(active("/Target"));

    h.at("/Hint").set_active(true);  // a new full wait
    h.seconds(1.9f);
    EXPECT_TRUE(active("/Target"));
    h.seconds(0.2f);
    EXPECT_FALSE(active("/Target"));
}

TEST_F(Activation, SetActiveStatusHidesAPopupAfterEachShowingAndAShowingRestartsTheWait) {
    h.load(R"({ "objects": [
        { "name": "Popup", "components": [ { "type": "SetActiveStatus", "fields": {
            "activeStatus": "DeActive", "Delay": 3 } } ] } ] })");
    h.seconds(3.1f);
    EXPECT_FALSE(active("/Popup"));

    h.at("/Popup").set_active(true);
    h.seconds(2.0f);
    h.at("/Popup").set_active(false);
    h.at("/Popup").set_active(true);  // shown again: 3 s from now
    // This is 4 s after the first showing but only 2 s after the second. A wait left over from the
    // first showing would have hidden the popup by now.
    h.seconds(2.0f);
    EXPECT_TRUE(active("/Popup"));
    h.seconds(1.1f);
    EXPECT_FALSE(active("/Popup"));
}

// Three components run side by side. The one with status 2, which is neither named status, must
// leave its inactive object alone, and the one with an empty list must not fall back on hiding its
// own object. Both have a delay of 0, so their moment is long past when the 1 s change of the
// first is checked.
TEST_F(Activation, SetActiveStatusMultiObjSetsEveryListedObjectAndIgnoresUnknownStatuses) {
    h.load(R"({ "objects": [
        { "name": "Show", "components": [ { "type": "SetActiveStatusMultiObj", "fields": {
            "activeStatus": "Active", "Delay": 1, "Obj": ["/A", "/B"] } } ] },
        { "name": "Odd", "components": [ { "type": "SetActiveStatusMultiObj", "fields": {
            "activeStatus": 2, "Delay": 0, "Obj": ["/C"] } } ] },
        { "name": "Empty", "components": [ { "type": "SetActiveStatusMultiObj", "fields": {
            "activeStatus": "DeActive", "Delay": 0, "Obj": [] } } ] },
        { "name": "A", "active": false }, { "name": "B", "active": false },
        { "name": "C", "active": false } ] })");
    h.seconds(0.9f);
    EXPECT_FALSE(active("/A"));
    h.seconds(0.2f);
    EXPECT_TRUE(active("/A"));
    EXPECT_TRUE(active("/B"));
    EXPECT_FALSE(active("/C"));
    EXPECT_TRUE(active("/Empty"));
}

TEST_F(Activation, TheDefaultAutoTimeScaleFreezesEveryDelay) {
    h.load(R"({ "objects": [
        { "name": "Freeze", "components": [ { "type": "AutoTimeScale" } ] },
        { "name": "Hint", "components": [ { "type": "AutoActive", "fields": {
            "activeStatus": "Active", "TargetObj": "/Target", "Delay": 0.5 } } ] },
        { "name": "Fx", "components": [ { "type": "Destroy" } ] },
        { "name": "Target", "active": false } ] })");
    // The harness goes on stepping for 10 s, but with a scale of 0 none of that time counts
    // towards a delay.
    h.seconds(10);
    EXPECT_EQ(h.world().time().scale(), 0.0f);
    EXPECT_FALSE(active("/Target"));
    EXPECT_NE(h.world().find("/Fx"), nullptr);
    h.world().time().set_scale(1);
    // 2.1 s covers both the 0.5 s delay and the 2 s lifetime, counted from the moment the scale is
    // 1 again. The scale must also stay at 1, or neither would run out.
    h.seconds(2.1f);
    EXPECT_TRUE(active("/Target"));
    EXPECT_EQ(h.world().find("/Fx"), nullptr);
}

TEST_F(Activation, LifetimeComponentsRemoveTheirObjectAfterTheirTimeEvenWhenHidden) {
    struct Case {
        const char* type;
        float lifetime;
    };
    for (Case c : {Case{"Destroy", 2.0f}, Case{"AutoDestroy", 3.0f}}) {
        SCOPED_TRACE(c.type);
        test::Harness local;
        local.load(std::string(R"({ "objects": [ { "name": "Fx", "components": [ { "type": ")") +
                   c.type + R"(" } ] } ] })");
        // This step has to come before the hiding, so that the countdown is already running when
        // the object goes inactive.
        local.step();  // started
        local.at("/Fx").set_active(false);
        // The two checks enclose the lifetime: for 2 s they fall at about 1.8 s and 2.1 s.
        local.seconds(c.lifetime - 0.2f);
        EXPECT_NE(local.world().find("/Fx"), nullptr);
        local.seconds(0.3f);
        EXPECT_EQ(local.world().find("/Fx"), nullptr);
    }
}

TEST_F(Activation, RegistriesHoldTheLastStartedInstanceAndTheEffectSpawnsAtThePose) {
    // The template is registered under the same path that the DropedEffect field names, before the
    // effect is first spawned.
    h.world().templates().add(
        "templates/test/drop.json",
        Json::parse(R"({ "name": "Drop", "children": [ { "name": "P" } ] })"));
    h.load(R"({ "objects": [
        { "name": "Tags", "components": [ { "type": "TagManager" } ] },
        { "name": "Effects", "components": [ { "type": "EffectsContainer", "fields": {
            "DropedEffect": "templates/test/drop.json" } } ] } ] })");
    h.step();
    ASSERT_TRUE(TagManager::instance);
    EXPECT_EQ(TagManager::instance->PlayerCollider, "PlayerCollider");
    ASSERT_TRUE(EffectsContainer::instance);

    glm::quat turn = Transform::euler_to_quat({0, 90, 0});
    EffectsContainer::instance->DroppedFx({1, 2, 3}, turn);
    EffectsContainer::instance->DroppedFx({4, 0, 0}, turn);
    // Spawned effects are scene roots, so the template's child P is not counted. The raw pointers
    // are borrowed from the scene and used before it is stepped again.
    auto drops = std::vector<SceneObject*>{};
    for (auto& root : h.world().scene_roots())
        if (root->name() == "Drop") drops.push_back(root.get());
    ASSERT_EQ(drops.size(), 2u);
    // Roots are expected in spawning order, so the first entry belongs to the call with (1, 2, 3).
    glm::vec3 p = drops[0]->transform().position();
    EXPECT_NEAR(glm::distance(p, glm::vec3(1, 2, 3)), 0, 1e-5);
    EXPECT_NEAR(drops[0]->transform().euler_angles().y, 90, 1e-3);
}

}  // namespace
}  // namespace ls
