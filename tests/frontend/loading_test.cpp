#include "frontend/Loading.h"

#include "frontend_fixture.h"
#include "platform/rect_transform.h"
#include "platform/ui_image.h"

namespace ls {
namespace {

constexpr const char* kScene = R"({
    "assets": [ { "type": "Sprite", "name": "plain_title", "fields": { "nativeWidth": 300, "nativeHeight": 60 } },
                { "type": "Sprite", "name": "ad_title", "fields": { "nativeWidth": 420, "nativeHeight": 90 } } ],
    "objects": [
    { "name": "Loading", "components": [ { "type": "Loading", "fields": {
        "LoadingObj": "/Loading/Overlay", "LoadingTitile": "/Loading/Overlay/Title#Image",
        "LoadingAd": "ad_title", "LoadingBar": "/Loading/Overlay/Bar#Image" } } ],
      "children": [ { "name": "Overlay", "active": false, "children": [
        { "name": "Bar", "components": [ { "type": "AnchoredRect", "fields": { "sizeDelta": [400, 16] } },
                                        { "type": "Image", "fields": { "fillAmount": 0 } } ] },
        { "name": "Title", "components": [ { "type": "AnchoredRect", "fields": { "sizeDelta": [300, 60] } },
                                          { "type": "Image", "fields": { "sprite": "plain_title" } } ] } ] } ] } ] })";

struct LoadingScreen : test::FrontendTest {
    Loading& enter() {
        load_as(4, kScene);
        h.step();
        return h.get<Loading>("/Loading");
    }
    Image& title() { return h.get<Image>("/Loading/Overlay/Title"); }
};

TEST_F(LoadingScreen, RegistersBeforeItsFirstFrame) {
    Loading& l = enter();
    EXPECT_EQ(Loading::instance.get(), &l);
}

TEST_F(LoadingScreen, OnlineShowsTheAdTitleAtItsNativeSize) {
    h.world().device().force_reachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    enter().LoadingScreen(2, 2);
    EXPECT_TRUE(active("/Loading/Overlay"));
    ASSERT_TRUE(title().sprite);
    EXPECT_EQ(title().sprite->name(), "ad_title");
    EXPECT_EQ(h.get<AnchoredRect>("/Loading/Overlay/Title").size(), glm::vec2(420, 90));
}

TEST_F(LoadingScreen, OfflineLeavesTheAuthoredTitleAndANetworkChangeLaterDoesNotSwitchIt) {
    h.world().device().force_reachability(NetworkReachability::NotReachable);
    enter().LoadingScreen(2, 2);
    h.world().device().force_reachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    h.seconds(1);
    EXPECT_EQ(title().sprite->name(), "plain_title");
    EXPECT_EQ(h.get<AnchoredRect>("/Loading/Overlay/Title").size(), glm::vec2(300, 60));
}

TEST_F(LoadingScreen, LoadsTheTargetTwoSecondsPlusTheCallersTime) {
    struct Case {
        float time_to_load;
        float total;
    };
    for (Case c : {Case{2, 4}, Case{5, 7}, Case{0, 2}}) {
        SCOPED_TRACE(c.time_to_load);
        enter().LoadingScreen(2, c.time_to_load);
        h.seconds(c.total - 0.05f);
        EXPECT_EQ(scene(), 4);
        h.seconds(0.1f);
        EXPECT_EQ(scene(), 2);
    }
}

TEST_F(LoadingScreen, TheBarFollowsTheStepsAndIsFullWhenTheTargetIsRequested) {
    // Two seconds to the interstitial and two of the caller's: a quarter per second.
    Loading& l = enter();
    l.LoadingScreen(2, 2);
    Image& bar = h.get<Image>("/Loading/Overlay/Bar");
    EXPECT_NEAR(bar.fill(), 0, 0.03f);
    struct Case {
        float after, fill;
    };
    for (Case c : {Case{1, 0.25f}, Case{1, 0.5f}, Case{1.5f, 0.875f}}) {
        h.seconds(c.after);
        EXPECT_NEAR(bar.fill(), c.fill, 0.03f) << "after another " << c.after << " s";
        EXPECT_NEAR(l.Progress(), bar.fill(), 1e-6f);
    }
    h.world().time().set_scale(0);
    h.seconds(1);
    EXPECT_NEAR(bar.fill(), 0.875f, 0.03f) << "frozen time holds the bar";
    h.world().time().set_scale(1);
    h.seconds(0.45f);
    EXPECT_EQ(scene(), 4);
    EXPECT_GT(bar.fill(), 0.95f);
}

TEST_F(LoadingScreen, WaitsInScaledTime) {
    enter().LoadingScreen(2, 0);
    h.world().time().set_scale(0);
    h.seconds(5);
    EXPECT_EQ(scene(), 4);
    h.world().time().set_scale(1);
    h.seconds(2.05f);
    EXPECT_EQ(scene(), 2);
}

}  // namespace
}  // namespace ls
