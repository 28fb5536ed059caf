/*
 * Checks the analytics events sent by AnalyticsReporter directly and by ReportEvents through its
 * button handlers. Each case runs in a new harness, so the world's Analytics system holds only the
 * events of that case. An event is reduced to its name and single parameter, then compared with
 * the expected text.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ads/AnalyticsReporter.h"
#include "ads/ReportEvents.h"
#include "platform/analytics.h"
#include "platform/reflection.h"
#include "support/harness.h"

namespace ls {
namespace {

struct Sent {
    std::string name, key, value;
    bool operator==(const Sent&) const = default;
};
// Lets gtest print both sides of a failed comparison as readable text.
std::ostream& operator<<(std::ostream& os, const Sent& s) {
    return os << s.name << " {" << s.key << ": " << s.value << "}";
}

/// The only event sent so far, as name, key and value.
Sent only_event(Analytics& a) {
    // EXPECT is used because ASSERT needs a function returning void. The check on the next line
    // therefore has to stop before back() is called on an empty list.
    EXPECT_EQ(a.events().size(), 1u);
    if (a.events().empty()) return {};
    const AnalyticsEvent& e = a.events().back();
    EXPECT_EQ(e.params.size(), 1u);
    return {e.name, e.params.begin()->first, e.params.begin()->second};
}

TEST(AnalyticsReporter, EachReportSendsOneFlushedEventNamedAfterItsScreen) {
    struct Case {
        const char* name;
        // Stored as a function so that it runs only once the harness of its case exists.
        std::function<void()> report;
        Sent sent;
        bool logs;
    };
    const Case cases[] = {
        {"game event",
         [] {
             AnalyticsReporter::EventReport(analyticsScenes::GamePlay,
                                            analyticsGameEvents::LevelCompleted, "=3");
         },
         {"GamePlay", "LevelCompleted", "=3"},
         true},
        {"ad event",
         [] {
             AnalyticsReporter::EventReportAds(analyticsScenes::GamePlay,
                                               analyticsAdsEvents::Interstitial, "Level_Failed");
         },
         {"GamePlay", "Interstitial", "Level_Failed"},
         true},
        {"two arguments: None, no log line",
         [] {
             AnalyticsReporter::EventReport(analyticsScenes::MainMenu,
                                            analyticsGameEvents::QuitedGame);
         },
         {"MainMenu", "QuitedGame", "None"},
         false},
    };
    for (const Case& c : cases) {
        // The start-up setting changes which line is logged, while the event sent must be the same
        // either way.
        for (bool on_startup : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (on_startup ? "" : ", not on start-up"));
            test::Harness h;
            Analytics& a = *h.world().system<Analytics>();
            a.set_initialize_on_startup(on_startup);
            c.report();
            EXPECT_EQ(only_event(a), c.sent);
            EXPECT_EQ(a.pending(), 0u) << "flushed";
            std::vector<std::string> lines;
            if (c.logs)
                lines = {on_startup ? "Initialize on Startup" : "Not Initialize on Startup"};
            // The whole log is compared, so a case that expects no line fails on an unexpected
            // one.
            EXPECT_EQ(h.log(), lines);
        }
    }
}

TEST(ReportEvents, ButtonsReportTheHeldLevelNumber) {
    struct Case {
        const char* handler;
        Sent sent;
    };
    // "0" is the level number held before any level has been clicked; the main menu's play button
    // reports "None" because it carries no level.
    const Case cases[] = {
        {"PlayClicked", {"MainMenu", "PlayButtonClicked", "None"}},
        {"PauseClicked", {"GamePlay", "PauseClicked", "0"}},
        {"ResumeClicked", {"GamePlay", "ResumedFromPause", "0"}},
        {"Levelfailed", {"GamePlay", "LevelFailed", "0"}},
        {"LevelCleared", {"GamePlay", "LevelCompleted", "0"}},
        {"GameplayStarted", {"GamePlay", "GamePlayStartWithLevel", "0"}},
        {"GameQuited", {"GamePlay", "QuitedGame", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        test::Harness h;
        h.load(
            R"({ "objects": [ { "name": "R", "components": [ { "type": "ReportEvents" } ] } ] })");
        ReportEvents& r = h.get<ReportEvents>("/R");
        // Handlers are looked up by name through reflection, so renaming one breaks its case when
        // the test runs, not when it is compiled.
        r.type().handler(c.handler)->call(r, Value{});
        EXPECT_EQ(only_event(*h.world().system<Analytics>()), c.sent);
    }
}

TEST(ReportEvents, ALevelClickSetsTheNumberOfLaterReports) {
    test::Harness h;
    h.load(R"({ "objects": [ { "name": "R", "components": [ { "type": "ReportEvents" } ] } ] })");
    ReportEvents& r = h.get<ReportEvents>("/R");
    // The click sends its own event and also stores 7, which the next report then carries.
    r.LevelClicked(7);
    r.GameplayStarted();
    const auto& events = h.world().system<Analytics>()->events();
    // Must be an ASSERT, because the lines below index into the list.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "LevelsSelection");
    EXPECT_EQ(events[0].params.at("LevelsSelected"), "7");
    EXPECT_EQ(events[1].params.at("GamePlayStartWithLevel"), "7");
}

}  // namespace
}  // namespace ls
