/*
 * Drives the simulated ad network through the public ad interface and checks which events arrive,
 * in what order and when. Tests create ads whose handlers append short strings to a shared list,
 * step the harness world so that load and show times pass, and then take the list and compare it.
 * Calls such as load and show change the state at once, but their events arrive only in a later
 * step, so each check of events follows a step.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform/simulated_ads.h"
#include "support/harness.h"

namespace ls {
namespace {

struct Ads : ::testing::Test {
    // Tests start online and with no latency, so one step is enough to deliver a load; those that
    // study delays set their own.
    Ads() {
        h.world().device().force_reachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        net().config().latency = 0;
    }
    test::Harness h;
    std::vector<std::string> events;
    SimulatedAdNetwork& net() { return *h.world().system<SimulatedAdNetwork>(); }
    AdRequest request() { return AdRequest().add_keyword("game").add_extra("npa", "1"); }

    std::shared_ptr<RewardedAd> rewarded() {
        auto ad = ads_sdk().create_rewarded("sim-test-rewarded");
        auto& e = ad->events;
        e.loaded = [this] { events.push_back("loaded"); };
        e.failed_to_load = [this](const std::string& m) { events.push_back("failed: " + m); };
        e.opening = [this] { events.push_back("opening"); };
        e.failed_to_show = [this](const std::string& m) { events.push_back("show failed: " + m); };
        e.earned_reward = [this](const Reward& r) {
            events.push_back(fmt::format("reward {} {}", r.amount, r.type));
        };
        e.closed = [this] { events.push_back("closed"); };
        return ad;
    }
    // Records no failures: a failed load or show of an interstitial leaves no entry in the list,
    // unlike with a rewarded ad.
    std::shared_ptr<InterstitialAd> interstitial() {
        auto ad = ads_sdk().create_interstitial("sim-test-interstitial-1");
        auto& e = ad->events;
        e.loaded = [this] { events.push_back("loaded"); };
        e.opening = [this] { events.push_back("opening"); };
        e.closed = [this] { events.push_back("closed"); };
        e.left_application = [this] { events.push_back("left"); };
        return ad;
    }
    // Hands over the events so far and leaves the list empty, so the next call returns only what
    // came after this one.
    std::vector<std::string> take() { return std::exchange(events, {}); }
};

using V = std::vector<std::string>;

TEST_F(Ads, ARewardedAdWatchedToTheEndDeliversItsEventsInOrderAndOnlyAfterAFrame) {
    net().config().latency = 0.5f;
    auto ad = rewarded();
    ad->load(request());
    EXPECT_EQ(ad->state(), AdState::Loading);
    ASSERT_EQ(net().requests().size(), 1u);
    const RecordedAdRequest& q = *net().last_request(AdKind::Rewarded);
    EXPECT_EQ(q.unit_id, "sim-test-rewarded");
    EXPECT_EQ(q.request.keywords, V{"game"});
    EXPECT_EQ(q.request.extras.at("npa"), "1");

    // The latency of 0.5 s is bracketed: nothing after 0.45 s, loaded after 0.55 s. The show time
    // below is tested in the same way, with 0.4 and then 0.55 s after the opening step.
    h.seconds(0.45f);
    EXPECT_TRUE(take().empty()) << "not before the latency";
    EXPECT_FALSE(ad->is_loaded());
    h.seconds(0.1f);
    EXPECT_EQ(take(), V{"loaded"});
    EXPECT_TRUE(ad->is_loaded());

    ad->show();
    EXPECT_TRUE(take().empty()) << "show reports nothing inside the call";
    // The network already counts the ad as showing, although its "opening" event waits for the
    // next step.
    EXPECT_EQ(net().showing(), ad.get());
    h.step();
    EXPECT_EQ(take(), V{"opening"});
    h.seconds(0.4f);
    EXPECT_EQ(net().showing(), ad.get()) << "still up before its show time of 0.5 s";
    h.seconds(0.15f);
    // The reward comes before the close. The extra parentheses keep the macro from splitting the
    // braced list at its comma.
    EXPECT_EQ(take(), (V{"reward 1 coins", "closed"}));
    EXPECT_EQ(net().showing(), nullptr);
    EXPECT_FALSE(ad->is_loaded());
}

TEST_F(Ads, OutcomesAndFailuresTakeTheirOwnEventPaths) {
    struct Case {
        const char* name;
        bool fill;
        bool online;
        AdOutcome outcome;
        V events;
    };
    const Case cases[] = {
        {"closed early: no reward",
         true,
         true,
         AdOutcome::CloseEarly,
         {"loaded", "opening", "closed"}},
        {"fail-show: no opening",
         true,
         true,
         AdOutcome::FailShow,
         {"loaded", "show failed: Ad failed to show"}},
        {"fill off", false, true, AdOutcome::Reward, {"failed: No fill"}},
        {"offline", true, false, AdOutcome::Reward, {"failed: Network error"}},
    };
    // The network is shared by the cases, so each sets fill, outcome and reachability anew. One
    // second outlasts the 0.5 s show time, so nothing is left showing for the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        net().config().fill = c.fill;
        net().config().outcome = c.outcome;
        h.world().device().force_reachability(
            c.online ? NetworkReachability::ReachableViaCarrierDataNetwork
                     : NetworkReachability::NotReachable);
        auto ad = rewarded();
        ad->load(request());
        h.step();
        ad->show();  // does nothing unless loaded
        h.seconds(1);
        EXPECT_EQ(take(), c.events);
        EXPECT_EQ(net().showing(), nullptr);
    }
    EXPECT_EQ(net().requests().size(), 4u) << "failed loads are recorded too";
}

TEST_F(Ads, DestroyingReloadingOrUnsubscribingDropsEventsNotYetDelivered) {
    auto destroyed = rewarded();
    destroyed->load(request());
    destroyed->destroy();
    auto reloaded = interstitial();
    reloaded->load(request());
    reloaded->load(request());  // the first load's event is stale
    auto unsubscribed = rewarded();
    unsubscribed->load(request());
    unsubscribed->events = {};
    h.step(2);
    // Four loads give a single "loaded": the destroyed ad reports nothing, the first of the two
    // loads on the reloaded ad is superseded, and the unsubscribed ad has no handlers left to
    // call.
    EXPECT_EQ(take(), V{"loaded"});
    EXPECT_TRUE(unsubscribed->is_loaded()) << "the ad loads, only its handlers are gone";

    reloaded->show();
    h.step();
    EXPECT_EQ(take(), V{"opening"});
    reloaded->destroy();  // while showing: the overlay goes, and no "closed" follows
    EXPECT_EQ(net().showing(), nullptr);
    h.seconds(1);
    EXPECT_TRUE(take().empty());
}

TEST_F(Ads, AnInterstitialIsShownUntilClosedAndATapLeavesTheApplication) {
    net().set_auto_close(false);
    auto ad = interstitial();
    ad->load(request());
    h.step();
    ad->show();
    // Ten times the usual show time, to prove that the ad stays up by itself.
    h.seconds(5);
    EXPECT_EQ(net().showing(), ad.get()) << "no auto close: it waits for the overlay's button";
    // Both calls come before one step, which then delivers "left" and "closed" in the order of the
    // calls.
    net().click_showing();
    net().finish_showing();
    h.step();
    EXPECT_EQ(take(), (V{"loaded", "opening", "left", "closed"}));
}

TEST_F(Ads, InitialisationConsentAndBannersAreObservable) {
    net().config().latency = 0.2f;
    int completed = 0;
    ads_sdk().initialize([&](const AdInitStatus&) { ++completed; });
    // A second call before the first has completed is not dropped: both callbacks run once the 0.2
    // s latency is over.
    ads_sdk().initialize([&](const AdInitStatus&) { ++completed; });
    ads_sdk().set_second_network_consent(false);
    ads_sdk().set_app_pause_on_background(true);
    EXPECT_EQ(net().initialize_calls(), 2);
    // The optional tells a refused consent from one that was never set.
    EXPECT_EQ(net().second_network_consent(), std::optional<bool>(false));
    EXPECT_TRUE(net().app_pause_on_background());
    h.step();
    EXPECT_EQ(completed, 0);
    h.seconds(0.25f);
    EXPECT_EQ(completed, 2);
    EXPECT_TRUE(net().initialized());

    auto banner = ads_sdk().create_banner("sim-test-banner", AdSize::banner(), AdPosition::TopLeft);
    banner->events.opening = [this] { events.push_back("opening"); };
    banner->events.left_application = [this] { events.push_back("left"); };
    banner->events.closed = [this] { events.push_back("closed"); };
    // Hiding comes before loading to show that a finished load does not make a hidden banner
    // visible. The later show takes effect at once, without a step.
    banner->hide();
    banner->load(request());
    h.seconds(0.25f);
    EXPECT_EQ(net().visible_banner(), nullptr) << "loaded but hidden";
    banner->show();
    EXPECT_EQ(net().visible_banner(), banner.get());
    net().click_banner();
    h.step();
    EXPECT_EQ(take(), (V{"opening", "left", "closed"}));
    // Destroying a visible banner also takes effect without a step.
    banner->destroy();
    EXPECT_EQ(net().visible_banner(), nullptr);
}

TEST_F(Ads, AnAdThatOutlivesItsWorldIgnoresCalls) {
    std::shared_ptr<InterstitialAd> kept;
    {
        test::Harness other;
        kept = ads_sdk().create_interstitial("sim-test-interstitial-2");
    }
    // The inner harness and its world are gone while the shared pointer keeps the ad alive, so the
    // outer world is made current again first. The empty request list shows that the ad's calls do
    // not stray to the network of the world that is left.
    h.world().make_current();
    kept->load(request());
    kept->show();
    kept->destroy();
    EXPECT_TRUE(net().requests().empty());
}

}  // namespace
}  // namespace ls
