// Stars of a win against the level's budgets, and the budget table's checks.
#include <gtest/gtest.h>

#include "mission/MissionStars.h"

namespace ls {
namespace {

TEST(MissionStars, OneForTheWinOneForEachBudgetKeptAndThreeWhenEveryShotHit) {
    const MissionStars::Budget b{30, 2};
    struct Case {
        float seconds;
        int shots;
        bool every_shot_hit;
        int stars;
    };
    const Case cases[] = {
        {40, 3, false, 1},  // over both budgets
        {30, 3, false, 2},  // in time, exactly at the limit
        {40, 2, false, 2},  // within the bullets
        {10, 1, false, 3},  // both
        {90, 5, true, 3},   // slow and many bullets, but not one missed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s, " << c.shots << " shots");
        EXPECT_EQ(MissionStars::stars_for(b, c.seconds, c.shots, c.every_shot_hit), c.stars);
    }
    EXPECT_EQ(MissionStars::time_label(65.34f), "BEST 1:05.3");
    EXPECT_EQ(MissionStars::stars_label(2), "STARS 2 / 3");
}

TEST(MissionStars, ABudgetTableOfTheWrongLengthOrWithEmptyBudgetsIsNamedEntryByEntry) {
    MissionStars s;
    s.budgets.assign(30, {20, 1});
    EXPECT_TRUE(s.problems().empty());
    s.budgets[4] = {0, 1};
    s.budgets[7] = {20, 0};
    s.budgets.pop_back();
    const std::vector<std::string> want = {"budgets has 29 entries (needs 30: ten per mode)",
                                           "budgets[4].seconds is 0 (needs > 0)",
                                           "budgets[7].bullets is 0 (needs >= 1)"};
    EXPECT_EQ(s.problems(), want);
}

}  // namespace
}  // namespace ls
