// The character store's rewarded-cash offer against the real ad service and the simulated network.
#include "ads/MobAdsNetwork.h"
#include "platform/simulated_ads.h"
#include "store_fixture.h"

namespace ls::test {
namespace {

// Sets the character store beside the ad service on a network whose timing and outcome the test
// controls. Tests open it, ask for a video, accept, and then decide how the ad ends.
struct StoreRewarded : StoreTest {
    SimulatedAdNetwork& net() { return *h.world().system<SimulatedAdNetwork>(); }
    /// The character store with the ad service beside it, started and with a rewarded ad loaded.
    void open_with_ads() {
        // Connection and latency are set before the service starts, so that its first requests
        // already run under them.
        h.world().device().force_reachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        net().config().latency = 0;
        open(kCharacterStore,
             with_objects(
                 character_store_json(five_models()),
                 R"({ "name": "AdService", "components": [ { "type": "MobAdsNetwork" } ] })"));
        // The service's instance exists once open has loaded and stepped the scene, so this call
        // cannot come earlier.
        MobAdsNetwork::instance->InitializeAds();
        // Initialization and ad loading are spread over frames, even with a latency of 0.
        h.step(3);
        ASSERT_TRUE(MobAdsNetwork::instance->initialized);
    }
};

TEST_F(StoreRewarded, AWatchedVideoPaysTheCoinsOnce) {
    // A starting balance other than 0 tells adding from overwriting: 5 + 50 must give 55.
    prefs().set_int("Cash", 5);
    open_with_ads();
    characters().WatchVideo();
    EXPECT_TRUE(shown("/PermissionForAd"));
    EXPECT_FALSE(shown("/CheckInternet")) << "an ad is ready";
    characters().WatchVideo_yes();
    // The ad has to be on screen before it can be finished, and the reward needs further frames
    // after that to reach the store.
    h.step(2);
    net().finish_showing();
    h.step(3);
    EXPECT_EQ(prefs().get_int("Cash"), 55);
    EXPECT_EQ(text("/Cash"), "$ 55");
    EXPECT_TRUE(shown("/Rewarded"));
    EXPECT_FALSE(shown("/PermissionForAd"));
}

TEST_F(StoreRewarded, AVideoThatFailsToShowPointsToTheConnectionAndPaysNothing) {
    open_with_ads();
    // Set after the ad has loaded, so it is the showing that fails and not the loading.
    net().config().outcome = AdOutcome::FailShow;
    characters().WatchVideo();
    characters().WatchVideo_yes();
    h.step(3);
    ASSERT_TRUE(h.logged("RewardedAdFailedToShow event received with message: Ad failed to show"));
    EXPECT_TRUE(shown("/CheckInternet"));
    EXPECT_FALSE(shown("/Gun"));
    EXPECT_EQ(prefs().get_int("Cash"), 0);
}

TEST_F(StoreRewarded, ARewardArrivingAfterTheStoreIsGoneIsDropped) {
    open_with_ads();
    characters().WatchVideo();
    characters().WatchVideo_yes();
    // Proves that the ad is still open when the scene changes below; otherwise no reward would be
    // pending.
    ASSERT_NE(net().showing(), nullptr);
    open(kMainMenu, R"({ "objects": [ { "name": "Elsewhere" } ] })");
    ASSERT_TRUE(MobAdsNetwork::instance) << "the ad service outlives the store";
    net().finish_showing();
    h.step(3);
    // Shows that the ad's closing was really processed, so the unchanged cash means the reward was
    // dropped and not merely late.
    ASSERT_TRUE(h.logged("RewardedAdClosed event received"));
    EXPECT_EQ(prefs().get_int("Cash"), 0);
}

}  // namespace
}  // namespace ls::test
