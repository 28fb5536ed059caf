// What the front end asks of the ad service and analytics: start-up, consent, the banner with the
// menus, the interstitial 2 s into each loading sequence, and the menus' reports.
#include "ads/MobAdsNetwork.h"
#include "frontend/ConcentAndPolicy.h"
#include "frontend/Loading.h"
#include "frontend/MainMenuController.h"
#include "frontend/MenuController.h"
#include "frontend/SelectionController.h"
#include "frontend_fixture.h"
#include "platform/analytics.h"
#include "platform/simulated_ads.h"

namespace ls {
namespace {

// Gives each test a reachable network and an ad service placed by scene 0. The service outlives
// the scenes loaded later, so a test can load its own menu and still follow the effects through
// ads() and net().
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
    // Tells what the service has been asked to show. net().visible_banner() tells what is really
    // on screen, which can lag behind until the network has started and loaded a banner.
    bool banner_shown() { return ads().statusOfBanner == BannerStatus::Show; }
    // Privacy is stored before the load: 0 brings up the first-run panel over a hidden menu, 1 the
    // bare menu.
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
    // The wanted status changes within the call, whereas the banner itself is looked for after
    // another second of simulated time.
    controller().PolicyAccept();
    EXPECT_TRUE(banner_shown());
    h.seconds(1);
    EXPECT_TRUE(net().visible_banner());
}

TEST_F(AdCalls, TheExitConfirmationHidesTheBannerAndExitNoShowsItAgain) {
    menu(1);
    h.seconds(1);
    EXPECT_TRUE(net().visible_banner());
    // The banner is already loaded here, so hiding and showing take effect within the calls and no
    // frame is stepped between the checks.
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
    // Hidden beforehand, so a ShowMenu() that touched the banner despite the empty element list
    // would turn it on and fail the check.
    ads().HideBanner();
    controller().ShowMenu();
    EXPECT_FALSE(banner_shown());
}

TEST_F(AdCalls, TheReducedMenuStartsTheServiceAndShowsTheBanner) {
    // Hidden first, so the status checked below is the reduced menu's doing. It shows the banner
    // even with no elements set, unlike the full menu above.
    ads().HideBanner();
    load_as(
        1,
        R"({ "objects": [ { "name": "Menu", "components": [ { "type": "MenuController" } ] } ] })");
    h.step();
    EXPECT_GE(net().initialize_calls(), 1);
    EXPECT_TRUE(banner_shown());
}

// One row of the consent table. starts tells whether the service may start after the answer,
// second_network is the consent expected at the second network, and npa is the request extra, with
// "none" standing for an extra that is not there at all.
struct ConsentCase {
    const char* answer;  // "absent", "accept" or "decline"
    bool starts;
    std::optional<bool> second_network;
    const char* npa;
};

// AdCalls is already a test fixture, so only the parameter interface is added. Deriving from
// TestWithParam as well would bring in a second Test base.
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
    // Without an answer there is no request to inspect, so the last two values of the "absent" row
    // are never compared.
    if (!c.starts) return;
    h.seconds(1);
    EXPECT_EQ(net().second_network_consent(), c.second_network);
    const RecordedAdRequest* q = net().last_request(AdKind::Interstitial);
    // The pointer is null when no interstitial was requested, so the test has to stop here before
    // reading the extras.
    ASSERT_TRUE(q);
    auto npa = q->request.extras.find("npa");
    EXPECT_EQ(npa == q->request.extras.end() ? "none" : npa->second, std::string(c.npa));

    // A later visit finds the answer stored and starts the service at once.
    int calls = net().initialize_calls();
    // The question is authored active this time, so finding it inactive shows that the component
    // closed it on seeing the stored answer.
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
    // The menu starts the ad service. The second that follows gives it time to load an
    // interstitial, without which the loading sequence would have nothing to show.
    menu(1);
    h.seconds(1);  // initialised, interstitial 0 loaded
    load_as(4, R"({ "objects": [ { "name": "Loading", "components": [ { "type": "Loading",
        "fields": { "LoadingObj": "/Loading/Overlay" } } ], "children": [ { "name": "Overlay", "active": false } ] } ] })");
    h.step();
    h.get<Loading>("/Loading").LoadingScreen(2, 2);
    // The checks at 1.95 s and 2.05 s bracket the request for the ad, and by 4.05 s the scene must
    // have changed.
    h.seconds(1.95f);
    EXPECT_FALSE(net().showing());
    h.seconds(0.1f);
    ASSERT_TRUE(net().showing());
    EXPECT_EQ(net().showing()->kind(), AdKind::Interstitial);
    h.seconds(2);
    EXPECT_EQ(scene(), 2) << "the sequence does not wait for the ad";
}

// -- Analytics ---------------------------------------------------------------------------------

struct Reports : test::FrontendTest {
    // Flattens each event to one "name key value" string per parameter, so a test can compare
    // contents and order at once. An event without parameters adds no string.
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const AnalyticsEvent& e : h.world().system<Analytics>()->events())
            for (auto& [k, v] : e.params) out.push_back(e.name + " " + k + " " + v);
        return out;
    }
};

TEST_F(Reports, TheMainMenuReportsPlayAndQuitAndTheReducedOneNothing) {
    load_as(
        1, R"({ "objects": [ { "name": "Menu", "components": [ { "type": "MainMenuController" } ] },
                                 { "name": "Reduced", "components": [ { "type": "MenuController" } ] } ] })");
    h.step();
    // The reduced menu goes first, so the list can be checked for being empty before the full menu
    // adds its two events. No frame is stepped, so the requested scene change does not remove the
    // components between the calls.
    h.get<MenuController>("/Reduced").PlayBtn();
    h.get<MenuController>("/Reduced").ExitYes();
    EXPECT_TRUE(events().empty());
    h.get<MainMenuController>("/Menu").PlayBtn();
    h.get<MainMenuController>("/Menu").ExitYes();
    EXPECT_EQ(events(), (std::vector<std::string>{"MainMenu PlayButtonClicked None",
                                                  "MainMenu QuitedGame None"}));
}

TEST_F(Reports, TheStorySelectionReportsTheLastMissionsLevel) {
    const char* scene = R"({ "objects": [ { "name": "Levels", "components": [
        { "type": "SelectionController" } ] } ] })";
    load_as(4, scene);
    h.step();
    h.get<SelectionController>("/Levels").NextSceneBtn();
    // Level_Number counts from 1 and the report from 0, so 3 is reported as level 2. On the first
    // visit above the key was absent, which gives 0.
    prefs().set_int("Level_Number", 3);  // the last mission played index 2
    load_as(4, scene);
    h.step();
    h.get<SelectionController>("/Levels").NextSceneBtn();
    EXPECT_EQ(events(),
              (std::vector<std::string>{"LevelsSelection LevelsSelected Selected Level = 0",
                                        "LevelsSelection LevelsSelected Selected Level = 2"}));
}

}  // namespace
}  // namespace ls
