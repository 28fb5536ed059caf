#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/analytics.h"
#include "support/harness.h"

namespace ls {
namespace {

TEST(Analytics, FlushAppendsEventsAsJsonLinesAndKeepsThemInMemory) {
    test::TempDir dir;
    std::string file = dir.file("state/longshot/analytics.jsonl");
    test::Harness h;
    {
        Analytics a(h.world(), file, true);
        a.custom_event("GamePlay", {{"LevelCompleted", "=3"}});
        EXPECT_EQ(a.pending(), 1u);
        a.flush();
        a.custom_event("MainMenu", {{"Quote\"d", "None"}});
        EXPECT_EQ(a.events().size(), 2u);
        EXPECT_EQ(a.events()[0].params.at("LevelCompleted"), "=3");
    }  // the second event is flushed at the end
    std::ifstream in(file);
    std::string l1, l2, rest;
    std::getline(in, l1);
    std::getline(in, l2);
    EXPECT_FALSE(std::getline(in, rest));
    EXPECT_EQ(Json::parse(l1), Json::parse(R"({"time":0,"name":"GamePlay",
        "params":{"LevelCompleted":"=3"}})"));
    EXPECT_EQ(Json::parse(l2)["params"]["Quote\"d"], "None");
}

TEST(Analytics, AFileThatCannotBeWrittenIsReportedOnceAndEventsStayInMemory) {
    test::TempDir dir;
    std::string blocker = dir.write("not-a-folder", "");
    test::Harness h;
    Analytics a(h.world(), blocker + "/analytics.jsonl", false);
    a.custom_event("GamePlay", {{"k", "v"}});
    a.flush();
    a.flush();
    a.custom_event("GamePlay", {{"k", "w"}});
    a.flush();
    EXPECT_EQ(a.pending(), 2u);
    size_t reports = 0;
    for (auto& l : h.log()) reports += l.rfind("Analytics: cannot write", 0) == 0;
    EXPECT_EQ(reports, 1u);
}

}  // namespace
}  // namespace ls
