#include "frontend_fixture.h"

namespace ls {
namespace {

using test::FrontendTest;

constexpr const char* kSwitch = R"({ "objects": [
    { "name": "Switch", "components": [ { "type": "StartOfTheGame",
        "fields": { "ActualGame": "/ActualGame", "DemoGame": "/DemoGame" } } ] },
    { "name": "ActualGame", "active": false },
    { "name": "DemoGame", "active": false } ] })";

struct DemoCase {
    const char* stored;  // nullptr: never written
    bool actual;
    bool demo;
};

TEST_F(FrontendTest, TheDemoKeyPicksTheDemoTheActualGameOrNeither) {
    for (DemoCase c :
         {DemoCase{nullptr, false, true}, DemoCase{"0", false, true}, DemoCase{"1", true, false},
          DemoCase{"2", false, false}, DemoCase{"-1", false, false}}) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        if (c.stored) prefs().set_int("Demo", std::stoi(c.stored));
        load_as(0, kSwitch);
        h.step();
        EXPECT_EQ(active("/ActualGame"), c.actual);
        EXPECT_EQ(active("/DemoGame"), c.demo);
    }
}

}  // namespace
}  // namespace ls
