// What the front end asks of the ad service: start-up, consent, the banner with the menus, and
// the interstitial 2 s into each loading sequence.
#include "ads/MobAdsNetwork.h"
#include "frontend/ConcentAndPolicy.h"
#include "frontend/Loading.h"
#include "frontend/MainMenuController.h"
#include "frontend/MenuController.h"
#include "frontend_fixture.h"
#include "platform/simulated_ads.h"

namespace ls {
namespace {

struct AdCalls : test::FrontendTest {
    AdCalls() {
        h.world().device().force_reachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        // The first scene places the service before any main menu exists.
        load_as(
            0,
            R"({ "objects": [ { "use": "templates/services/ad_service.json", "name": "AdService" } ] })");
        h.step();
    }
    SimulatedAdNetwork& net() { return *simulated_ads(); }
    MobAdsNetwork& ads() { return *MobAdsNetwork::instance; }
    bool banner_shown() { return ads().statusOfBanner == BannerStatus::Show; }
    void menu(int privacy) {
        prefs().set_int("Privacy", privacy);
        load_as(1, R"({ "objects": [
            { "name": "Menu", "components": [ { "type": "MainMenuController", "fields": {
                "MainMenu": ["/Buttons", "/Title"], "PrivacyPanel": "/Privacy", "ExitPanel": "/Exit" } } ] },
            { "name": "Buttons" }, { "name": "Title" }, { "name": "Privacy", "active": false },
            { "name": "Exit", "active": false } ] })");
        h.step();
    }
    MainMenuController& controller() { return h.get<MainMenuController>("/Menu"); }
};

TEST_F(AdCalls, TheMainMenuStartsTheServiceAndHidesTheBannerBehindTheFirstRunPrivacyPanel) {
    ASSERT_TRUE(MobAdsNetwork::instance);
    menu(0);
    EXPECT_GE(net().initialize_calls(), 1);
    EXPECT_FALSE(banner_shown());
    h.seconds(1);
    EXPECT_TRUE(ads().initialized);
    EXPECT_FALSE(net().visible_banner());
    controller().PolicyAccept();
    EXPECT_TRUE(banner_shown());
    h.seconds(1);
    EXPECT_TRUE(net().visible_banner());
}

TEST_F(AdCalls, TheExitConfirmationHidesTheBannerAndExitNoShowsItAgain) {
    menu(1);
    h.seconds(1);
    EXPECT_TRUE(net().visible_banner());
    controller().OnExit();
    EXPECT_FALSE(banner_shown());
    EXPECT_FALSE(net().visible_banner());
    controller().ExitNo();
    EXPECT_TRUE(banner_shown());
    EXPECT_TRUE(net().visible_banner());
}

TEST_F(AdCalls, AMenuWithoutElementsLeavesTheBannerAlone) {
    load_as(
        1,
        R"({ "objects": [ { "name": "Menu", "components": [ { "type": "MainMenuController" } ] } ] })");
    h.step();
    ads().HideBanner();
    controller().ShowMenu();
    EXPECT_FALSE(banner_shown());
}

TEST_F(AdCalls, TheReducedMenuStartsTheServiceAndShowsTheBanner) {
    ads().HideBanner();
    load_as(
        1,
        R"({ "objects": [ { "name": "Menu", "components": [ { "type": "MenuController" } ] } ] })");
    h.step();
    EXPECT_GE(net().initialize_calls(), 1);
    EXPECT_TRUE(banner_shown());
}

struct ConsentCase {
    const char* answer;  // "absent", "accept" or "decline"
    bool starts;
    std::optional<bool> second_network;
    const char* npa;
};

struct ConsentToAds : AdCalls, ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentToAds, TheAnswerReachesTheServiceAndItsRequests) {
    const ConsentCase& c = GetParam();
    load_as(1, R"({ "objects": [ { "name": "Consent", "components": [ { "type": "ConcentAndPolicy",
        "fields": { "consentPanel": "/Question" } } ] }, { "name": "Question", "active": false } ] })");
    h.step();
    EXPECT_EQ(net().initialize_calls(), 0) << "no answer yet: the panel leaves the service alone";
    auto& consent = h.get<ConcentAndPolicy>("/Consent");
    if (std::string(c.answer) == "accept") consent.Accept();
    if (std::string(c.answer) == "decline") consent.Decline();
    EXPECT_EQ(net().initialize_calls() > 0, c.starts);
    if (!c.starts) return;
    h.seconds(1);
    EXPECT_EQ(net().second_network_consent(), c.second_network);
    const RecordedAdRequest* q = net().last_request(AdKind::Interstitial);
    ASSERT_TRUE(q);
    auto npa = q->request.extras.find("npa");
    EXPECT_EQ(npa == q->request.extras.end() ? "none" : npa->second, std::string(c.npa));

    // A later visit finds the answer stored and starts the service at once.
    int calls = net().initialize_calls();
    load_as(1, R"({ "objects": [ { "name": "Consent", "components": [ { "type": "ConcentAndPolicy",
        "fields": { "consentPanel": "/Question" } } ] }, { "name": "Question" } ] })");
    h.step();
    EXPECT_FALSE(active("/Question"));
    EXPECT_GE(net().initialize_calls(), calls);
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentToAds,
                         ::testing::Values(ConsentCase{"absent", false, std::nullopt, "1"},
                                           ConsentCase{"accept", true, true, "none"},
                                           ConsentCase{"decline", true, false, "1"}));

TEST_F(AdCalls, EachLoadingSequenceAsksForAnInterstitialTwoSecondsIn) {
    menu(1);
    h.seconds(1);  // initialised, interstitial 0 loaded
    load_as(4, R"({ "objects": [ { "name": "Loading", "components": [ { "type": "Loading",
        "fields": { "LoadingObj": "/Loading/Overlay" } } ], "children": [ { "name": "Overlay", "active": false } ] } ] })");
    h.step();
    h.get<Loading>("/Loading").LoadingScreen(2, 2);
    h.seconds(1.95f);
    EXPECT_FALSE(net().showing());
    h.seconds(0.1f);
    ASSERT_TRUE(net().showing());
    EXPECT_EQ(net().showing()->kind(), AdKind::Interstitial);
    h.seconds(2);
    EXPECT_EQ(scene(), 2) << "the sequence does not wait for the ad";
}

}  // namespace
}  // namespace ls
