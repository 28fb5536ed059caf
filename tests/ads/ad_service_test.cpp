/*
 * Runs MobAdsNetwork against a simulated ad network and checks start-up, consent, banners,
 * interstitials and rewarded ads through the requests made, the log and the view states. A typical
 * test calls start() to load the scene, then start_up() to initialize the SDK, changing the
 * network settings or service fields between the two. Device reachability and the simulated
 * latency, fill and outcome decide how a request ends. The service and its ad views are reached
 * through static members, so table tests call fresh() to get a new world for each case.
 */
#include <gtest/gtest.h>

#include <optional>

#include "ads/MobAdsNetwork.h"
#include "game_setup.h"
#include "platform/settings.h"
#include "platform/simulated_ads.h"
#include "script_runner.h"
#include "support/harness.h"

namespace ls {
namespace {

// The banner id is left out on purpose, since one test checks that it then comes from the
// settings. The two inactive objects are the panels that rewarded requests switch on.
constexpr const char* kScene = R"({ "objects": [
  { "name": "AdService", "components": [ { "type": "MobAdsNetwork",
      "fields": { "InterstitialIds": ["A", "B", "C"], "PackageName": "org.test.game" } } ] },
  { "name": "CheckInternet", "active": false },
  { "name": "Permission", "active": false } ] })";

class AdService : public ::testing::Test {
  protected:
    // Held by pointer so that fresh() can destroy one world and build another within a single
    // test.
    std::unique_ptr<test::Harness> harness_ = std::make_unique<test::Harness>();
    test::Harness& h() { return *harness_; }
    /// A new world, online, for the next case of a table.
    void fresh() {
        // The old world must go before the new one is built; plain assignment would construct the
        // new harness first and let both exist at once around the service's static members.
        harness_.reset();
        harness_ = std::make_unique<test::Harness>();
        go_online();
    }

    /// Loads the service (network latency `latency` real seconds) and runs its start.
    void start(float latency = 0) {
        // Latency is set before the scene loads, so it already applies to the first request of the
        // service.
        net().config().latency = latency;
        h().load(kScene);
        h().step();
    }
    /// Starts the SDK while online and lets the first loads finish.
    void start_up() {
        // Three steps are enough only with zero latency; tests with a delay call InitializeAds
        // themselves and wait in seconds. A failed ASSERT here leaves only this helper, and the
        // calling test carries on.
        ads().InitializeAds();
        h().step(3);
        ASSERT_TRUE(ads().initialized);
    }
    SimulatedAdNetwork& net() { return *h().world().system<SimulatedAdNetwork>(); }
    // Usable once the scene is loaded, even before the first step. Going through the static member
    // rather than a scene path keeps it working after another scene has replaced the first.
    MobAdsNetwork& ads() { return *MobAdsNetwork::instance; }
    void go_offline() {
        h().world().device().force_reachability(NetworkReachability::NotReachable);
    }
    void go_online() {
        h().world().device().force_reachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    // Reads the whole request history in order, so failed loads and repeated ids are included.
    std::vector<std::string> units(AdKind kind) {
        std::vector<std::string> out;
        for (auto& q : net().requests())
            if (q.kind == kind) out.push_back(q.unit_id);
        return out;
    }
    std::vector<AdKind> kinds() {
        std::vector<AdKind> out;
        for (auto& q : net().requests()) out.push_back(q.kind);
        return out;
    }
    bool active(const char* path) { return h().at(path).active_self(); }
    // Tests begin online, and those about being offline call go_offline() themselves.
    void SetUp() override { go_online(); }
};

// -- Start-up ------------------------------------------------------------------------------------

TEST_F(AdService, FirstLaunchOfflineStartsWithinFiveRealSecondsOfGoingOnlineEvenWhilePaused) {
    go_offline();
    start(0.2f);
    ads().InitializeAds();
    ads().showBanner();  // a screen's banner is created and fails while offline
    h().seconds(1);
    EXPECT_EQ(net().initialize_calls(), 0);
    EXPECT_TRUE(h().logged("HandleFailedToReceiveAd event received with message: Network error"));
    EXPECT_EQ(kinds(), std::vector<AdKind>{AdKind::Banner});
    // The shared pointer keeps the old view alive after the service replaces it, so its Destroyed
    // state can still be read below.
    std::shared_ptr<BannerView> offline_banner = MobAdsNetwork::bannerView;

    // With game time stopped, only a retry that counts real seconds can still come due.
    h().world().time().set_scale(0);
    go_online();
    h().seconds(3.9f);  // 4.9 s after the first try
    EXPECT_EQ(net().initialize_calls(), 0);
    // 1 + 3.9 + 0.2 = 5.1 s after the first try, just past the five-second retry. The SDK answers
    // 0.2 s after being called, at about 5.2 s, which is why it is not initialized yet.
    h().seconds(0.2f);
    EXPECT_EQ(net().initialize_calls(), 1);
    EXPECT_FALSE(ads().initialized);
    h().seconds(1);
    EXPECT_TRUE(ads().initialized);
    EXPECT_EQ(ads().interstitialCounter, 0);
    // The first banner is the one that failed offline; the other three are the start-up loads in
    // their order.
    EXPECT_EQ(kinds(), (std::vector<AdKind>{AdKind::Banner, AdKind::Interstitial, AdKind::Banner,
                                            AdKind::Rewarded}));
    EXPECT_EQ(units(AdKind::Interstitial), std::vector<std::string>{"A"});
    EXPECT_EQ(offline_banner->state(), AdState::Destroyed);
    EXPECT_EQ(net().visible_banner(), MobAdsNetwork::bannerView.get());
    EXPECT_TRUE(net().app_pause_on_background());
}

TEST_F(AdService, RepeatedCallsOfflineLeaveOneRetryThatSurvivesASceneLoad) {
    go_offline();
    start();
    for (int i = 0; i < 3; ++i) ads().InitializeAds();
    EXPECT_TRUE(ads().initializedCalled);
    h().load(R"({ "objects": [ { "name": "NextScreen" } ] })");
    // The retry at 5 s finds the device still offline and schedules another, so the flag stays
    // set. The next one comes at about 10 s, within the 5 s waited after going online.
    h().seconds(5.1f);
    EXPECT_TRUE(ads().initializedCalled) << "still offline: the next retry waits";
    EXPECT_EQ(net().initialize_calls(), 0);
    go_online();
    h().seconds(5);
    // Three calls to InitializeAds lead to a single SDK call, so they did not each start a retry
    // of their own.
    EXPECT_EQ(net().initialize_calls(), 1);
    EXPECT_FALSE(ads().initializedCalled);
    EXPECT_TRUE(ads().initialized);
}

TEST_F(AdService, ALaterCopyRemovesItselfAndTheFirstKeepsItsState) {
    start();
    start_up();
    // The first service is kept across scene loads, so loading the same scene again briefly gives
    // two.
    h().load(kScene);
    h().step();
    EXPECT_EQ(h().world().find_components<MobAdsNetwork>().size(), 1u);
    EXPECT_TRUE(ads().initialized);
    // Comparing addresses shows that the survivor is the kept object and not the copy from the
    // second load.
    EXPECT_EQ(&ads().object(), h().world().kept_roots().front().get());
}

TEST_F(AdService, StartLogsThePackageNameOrAsksForOne) {
    start();
    EXPECT_TRUE(h().logged("Package Name IS :org.test.game"));
    ads().RateUs();
    EXPECT_EQ(h().world().device().opened_urls(),
              std::vector<std::string>{settings().store_page_url});
    EXPECT_EQ(ads().BannerID, settings().ads.banner_id) << "left empty by the scene";

    fresh();
    h().load(kScene);
    // The name is checked in the first step, not during loading, so it can still be cleared here.
    ads().PackageName.clear();
    h().step();
    EXPECT_TRUE(h().logged("Enter a valid package name in inspector view!"));
}

TEST(AdServiceTemplate, TheShippedServiceTakesItsIdsAndPackageFromTheSettings) {
    test::Harness h(test::Harness::shipped_data());
    h.load(
        R"({ "objects": [ { "use": "templates/services/ad_service.json", "name": "AdService" } ] })");
    ASSERT_TRUE(MobAdsNetwork::instance);
    // Compared before any step, so the ids must already be in place when loading ends.
    const Settings& s = settings();
    EXPECT_EQ(MobAdsNetwork::instance->BannerID, s.ads.banner_id);
    EXPECT_EQ(MobAdsNetwork::instance->RewardedVideoId, s.ads.rewarded_id);
    EXPECT_EQ(MobAdsNetwork::instance->InterstitialIds, s.ads.interstitial_ids);
    EXPECT_EQ(MobAdsNetwork::instance->PackageName, s.application_id);
    h.step();
    EXPECT_TRUE(h.logged("Package Name IS :" + s.application_id));
}

// -- Consent --------------------------------------------------------------------------------------

TEST(AdConsent, EveryRequestCarriesNpaUnlessConsentIsOne) {
    struct Case {
        const char* pref;  // script line, or "" for a first run
        const char* term;
        // Empty means the second network was never told a choice, which differs from being told
        // false.
        std::optional<bool> second_network;
    };
    const Case cases[] = {
        {"", "npa=1", std::nullopt},
        {"set-pref ConsentSet int 0", "npa=1", false},
        {"set-pref ConsentSet int 1", "npa=none", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pref);
        test::Harness hc;
        hc.load(kScene);
        ScriptRunner r(hc.world());
        install_script_commands(r);
        // Each kind ends with two requests, one from start-up and one caused by the call that
        // follows, so the final line checks the consent term on both the first loads and the
        // reloads.
        r.load_text(std::string(c.pref) +
                    "\nads latency 0\n"
                    "call MobAdsNetwork.InitializeAds\nseconds 0.5\n"
                    "call MobAdsNetwork.ShowInterstitial\nseconds 1\n"
                    "call MobAdsNetwork.ShowRewardedVideo\nseconds 1\n"
                    "call MobAdsNetwork.loadBanner\nseconds 0.5\n"
                    "expect-ad-requests interstitial 2\n"
                    "expect-ad-requests rewarded 2\n"
                    "expect-ad-requests banner 2\n"
                    "expect-every-ad-request keyword=game " +
                    c.term + "\n");
        EXPECT_EQ(r.run(), 0) << r.error();
        EXPECT_EQ(hc.world().system<SimulatedAdNetwork>()->second_network_consent(),
                  c.second_network);
    }
}

TEST_F(AdService, AChangeOfConsentAppliesToTheNextLoad) {
    h().world().prefs().set_int("ConsentSet", 0);
    start();
    start_up();
    // The preference changes after start-up. The next banner request is built from the new value,
    // while the second network keeps the answer it got when the SDK started.
    h().world().prefs().set_int("ConsentSet", 1);
    ads().loadBanner();
    EXPECT_EQ(net().last_request(AdKind::Banner)->request.extras.count("npa"), 0u);
    EXPECT_EQ(net().second_network_consent(), false) << "set once, at start-up";
}

// -- Banner ---------------------------------------------------------------------------------------

TEST_F(AdService, ABannerHiddenWhileLoadingStaysHiddenOnceLoaded) {
    start(0.2f);
    ads().InitializeAds();
    // Initialization takes 0.2 s and the banner load another 0.2 s, so at 0.3 s the SDK is ready
    // while the banner is still loading.
    h().seconds(0.3f);
    ASSERT_TRUE(ads().initialized);
    ASSERT_EQ(MobAdsNetwork::bannerView->state(), AdState::Loading);
    ads().HideBanner();
    h().seconds(0.5f);
    EXPECT_TRUE(h().logged("HandleAdLoaded event received"));
    EXPECT_EQ(net().visible_banner(), nullptr);
    ads().showBanner();
    EXPECT_EQ(net().visible_banner(), MobAdsNetwork::bannerView.get());
    // Showing again reuses the hidden view, so no second request is made.
    EXPECT_EQ(units(AdKind::Banner).size(), 1u);
}

TEST_F(AdService, ABannerShownBeforeStartUpIsReplacedAtStartUp) {
    start();
    ads().showBanner();
    h().step(2);
    std::shared_ptr<BannerView> early = MobAdsNetwork::bannerView;
    EXPECT_EQ(early->state(), AdState::Loaded);
    start_up();
    EXPECT_EQ(early->state(), AdState::Destroyed);
    EXPECT_EQ(units(AdKind::Banner).size(), 2u);
}

TEST_F(AdService, WithoutBannersAtStartUpShowBannerCreatesOne) {
    start();
    // Must be set before start_up(), which decides whether to load a banner.
    ads().bannerUsed = false;
    start_up();
    // There is no view to hide yet, but the wish is still recorded in the status.
    ads().HideBanner();
    EXPECT_EQ(MobAdsNetwork::bannerView, nullptr);
    EXPECT_EQ(ads().statusOfBanner, BannerStatus::Hide);
    ads().showBanner();
    h().step(2);
    EXPECT_EQ(units(AdKind::Banner).size(), 1u);
    EXPECT_EQ(net().visible_banner(), MobAdsNetwork::bannerView.get());
}

// -- Interstitials --------------------------------------------------------------------------------

TEST_F(AdService, ShowRequestsAdvanceTheRotation) {
    // The load list starts with the start-up load, if there is one, and grows each time an ad is
    // closed or a request finds nothing loaded. With A, B, C and three requests: A loads at
    // start-up, closing A loads B, closing B loads C, and closing C wraps round to A. With
    // start-up loading off, the first request shows nothing and loads B, the id at index 1; the
    // second shows B, and closing it loads C.
    struct Case {
        const char* name;
        std::vector<std::string> ids;
        bool used;
        int requests;  // show requests, each closed if it showed an ad
        std::vector<std::string> loads;
    };
    const Case cases[] = {
        {"three ids wrap around", {"A", "B", "C"}, true, 3, {"A", "B", "C", "A"}},
        {"a single id reloads itself", {"A"}, true, 2, {"A", "A", "A"}},
        {"unused at start-up, the first request loads id 1", {"A", "B", "C"}, false, 2, {"B", "C"}},
        {"unused at start-up with one id", {"A"}, false, 2, {"A", "A"}},
        {"an empty list loads nothing", {}, true, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        start();
        // The lists and flags replace the scene's values before start_up() reads them.
        ads().InterstitialIds = c.ids;
        ads().intersitialUsed = c.used;
        start_up();
        for (int i = 0; i < c.requests; ++i) {
            ads().ShowInterstitial();
            h().step(2);
            // Nothing shows when the request only started a load or the list is empty.
            if (net().showing()) {
                // Checked before closing, because closing makes the service load the next ad.
                EXPECT_EQ(net().showing()->unit_id(), MobAdsNetwork::interstitial->unit_id());
                net().finish_showing();
                h().step(3);
            }
        }
        EXPECT_EQ(units(AdKind::Interstitial), c.loads);
    }
}

TEST_F(AdService, AFailedInterstitialIsSkippedByTheNextRequest) {
    start();
    net().config().fill = false;
    start_up();
    EXPECT_TRUE(h().logged("HandleInterstitialFailedToLoad event received with message: No fill"));
    EXPECT_FALSE(MobAdsNetwork::interstitial->events.closed) << "handlers are dropped";
    net().config().fill = true;
    // A failed to load, so this request shows nothing and moves on to B. The second request then
    // shows B, and closing it loads C.
    ads().ShowInterstitial();
    h().step(2);
    EXPECT_EQ(net().showing(), nullptr);
    ads().ShowInterstitial();
    h().step(2);
    ASSERT_NE(net().showing(), nullptr);
    EXPECT_EQ(net().showing()->unit_id(), "B");
    EXPECT_TRUE(h().logged("HandleInterstitialOpened event received"));
    net().finish_showing();
    h().step(2);
    EXPECT_TRUE(h().logged("HandleInterstitialClosed event received"));
    EXPECT_EQ(units(AdKind::Interstitial), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(AdService, RequestsBeforeStartUpOrOfflineLoadNothing) {
    start(0.2f);
    ads().ShowInterstitial();
    EXPECT_TRUE(net().requests().empty());
    ads().InitializeAds();
    // At 0.25 s the SDK has been ready for about 0.05 s, and A needs 0.2 s to load.
    h().seconds(0.25f);
    ASSERT_TRUE(ads().initialized);
    ads().ShowInterstitial();  // A is still loading: it counts as not loaded
    EXPECT_EQ(units(AdKind::Interstitial), (std::vector<std::string>{"A", "B"}));
    h().seconds(0.5f);
    go_offline();
    ads().ShowInterstitial();
    h().step();
    ASSERT_NE(net().showing(), nullptr) << "a loaded ad shows offline";
    net().finish_showing();
    h().step(3);
    // Counted after the ad has closed, so anything that closing requested is left out and only the
    // offline request is measured.
    size_t loads = units(AdKind::Interstitial).size();
    ads().ShowInterstitial();
    EXPECT_EQ(units(AdKind::Interstitial).size(), loads);
}

// -- Rewarded ads ---------------------------------------------------------------------------------

struct Calls {
    int success = 0, fail = 0;
};

// ShowRewardedAd only stores the callbacks and opens the permission panel; ShowRewardedVideo then
// plays the ad. The outcome decides the callback: a reward runs success, a failed show runs fail,
// and closing early runs neither.
TEST_F(AdService, AReadyRewardedAdAsksPermissionAndCallsBackByOutcome) {
    struct Case {
        AdOutcome outcome;
        int success, fail;
        const char* line;
    };
    const Case cases[] = {
        {AdOutcome::Reward, 1, 0, "RewardedAdClosed event received"},
        {AdOutcome::CloseEarly, 0, 0, "RewardedAdClosed event received"},
        {AdOutcome::FailShow, 0, 1,
         "RewardedAdFailedToShow event received with message: Ad failed to show"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(enum_table<AdOutcome>().name_of(c.outcome));
        fresh();
        start();
        start_up();
        Calls calls;
        ads().ShowRewardedAd([&] { ++calls.success; }, [&] { ++calls.fail; },
                             &h().at("/CheckInternet"), &h().at("/Permission"));
        EXPECT_TRUE(active("/Permission"));
        EXPECT_FALSE(active("/CheckInternet"));
        // Set after the ad has loaded and before it is shown, since it governs how the showing
        // ends.
        net().config().outcome = c.outcome;
        ads().ShowRewardedVideo();
        h().step(2);
        net().finish_showing();
        h().step(3);
        EXPECT_EQ(calls.success, c.success);
        EXPECT_EQ(calls.fail, c.fail);
        EXPECT_TRUE(h().logged(c.line));
        // One load from start-up and one after the ad has ended, whatever the outcome.
        EXPECT_EQ(units(AdKind::Rewarded).size(), 2u) << "a new ad is loading";
        EXPECT_EQ(h().world().log().count("RewardedAdLoaded event received"), 2u);
    }
}

TEST_F(AdService, NoReadyRewardedAdFailsAtOnce) {
    // The fail callback runs within the call, with no step needed. The load counts follow from the
    // state: none before start-up, as no ad object exists; two when online, the pending load plus
    // a reload; one when offline, the pending load alone.
    struct Case {
        const char* name;
        bool start_up, online, logs;
        size_t loads;  // rewarded loads after the request
    };
    const Case cases[] = {
        {"before start-up: no ad object", false, true, false, 0},
        {"still loading, online: reloads", true, true, true, 2},
        {"still loading, offline", true, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        start();
        if (c.start_up) {
            ads().InitializeAds();
            // Raised only after InitializeAds, so that initialization still finishes within two
            // steps while the loads it triggers wait 30 s.
            net().config().latency = 30;  // the loads made at start-up stay pending
            h().step(2);
        }
        // Switched off after start-up, because the SDK would not start while offline.
        if (!c.online) go_offline();
        Calls calls;
        ads().ShowRewardedAd([&] { ++calls.success; }, [&] { ++calls.fail; },
                             &h().at("/CheckInternet"), &h().at("/Permission"));
        EXPECT_EQ(calls.fail, 1);
        EXPECT_TRUE(active("/CheckInternet"));
        EXPECT_FALSE(active("/Permission")) << "the caller shows it";
        EXPECT_EQ(h().logged("Rewarded ad is not ready yet"), c.logs);
        EXPECT_EQ(units(AdKind::Rewarded).size(), c.loads);
        // A later request to play must also show nothing, since no ad was ready.
        ads().ShowRewardedVideo();
        h().step(2);
        EXPECT_EQ(net().showing(), nullptr);
    }
}

TEST_F(AdService, OnlyTheLastRequestersCallbacksRun) {
    start();
    start_up();
    Calls first, second;
    ads().ShowRewardedAd([&] { ++first.success; }, [&] { ++first.fail; }, {}, {});
    // The second request replaces the stored callbacks of the first. Both pass empty panels, which
    // the service accepts.
    ads().ShowRewardedAd([&] { ++second.success; }, [&] { ++second.fail; }, {}, {});
    ads().ShowRewardedVideoSelection();
    h().step(2);
    net().finish_showing();
    h().step(3);
    // The sum covers both callbacks, so neither success nor fail of the first requester may have
    // run.
    EXPECT_EQ(first.success + first.fail, 0);
    EXPECT_EQ(second.success, 1);
}

TEST_F(AdService, FailedRewardedLoadsRetryEveryFrameWithoutLimit) {
    start();
    net().config().fill = false;
    start_up();
    // Each failure starts a new load that fails in a later frame, so twenty steps bring at least
    // twenty failures. The load begun after the latest failure has no result yet, hence one
    // request more than failures.
    h().step(20);
    size_t failures =
        h().world().log().count("RewardedAdFailedToLoad event received with message: No fill");
    EXPECT_GE(failures, 20u);
    EXPECT_EQ(units(AdKind::Rewarded).size(), failures + 1) << "one load always pending";
}

}  // namespace
}  // namespace ls
