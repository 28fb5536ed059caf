/*
 * Checks the pure helpers behind the missions, with no scene or world: the saved-progress key
 * texts, the per-level tables, the clock text, two kinds of rounding and the splitting of text
 * into typing steps. The expected values are literal, so a changed table or key format shows up
 * here first.
 */
#include <gtest/gtest.h>

#include "game_core/progress_keys.h"
#include "mission/level_rules.h"

namespace ls {
namespace {

using namespace level_rules;

TEST(ProgressKeys, RunTimeKeysArePlainDecimalText) {
    EXPECT_EQ(progress_keys::levels_key(2, 5), "levels_2_5");
    EXPECT_EQ(progress_keys::levels_key(0, 10), "levels_0_10");
    EXPECT_EQ(progress_keys::BuyItem_key(0), "BuyItem_0");
    EXPECT_EQ(progress_keys::purchase_mark_key(3), "3");
    // A negative index is not rejected; its minus sign simply becomes part of the key.
    EXPECT_EQ(progress_keys::levels_key(1, -1), "levels_1_-1");
}

TEST(LevelRules, BulletsAndLayoutFollowTheLevelIndex) {
    struct Case {
        int index, bullets;
        bool civilians, vehicle;
    };
    const Case cases[] = {{0, 1, true, false}, {1, 1, true, false}, {2, 1, false, false},
                          {3, 1, true, false}, {4, 1, false, true}, {5, 1, true, false},
                          {6, 1, true, false}, {7, 1, false, true}, {8, 8, false, false},
                          {9, 10, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(bullets_for_level(c.index), c.bullets);
        EXPECT_EQ(has_civilians(c.index), c.civilians);
        EXPECT_EQ(is_vehicle_level(c.index), c.vehicle);
        EXPECT_TRUE(is_level_index(c.index));
    }
    // The valid range is 0 to 9, so both neighbours are refused.
    EXPECT_FALSE(is_level_index(-1));
    EXPECT_FALSE(is_level_index(10));
}

TEST(LevelRules, ClockShowsTwoDigitFieldsWithTheThirdRounded) {
    EXPECT_EQ(clock_text(1, 15, 30.2f), "01:15:30");
    EXPECT_EQ(clock_text(0, 0, 0), "00:00:00");
    EXPECT_EQ(clock_text(0, 9, 89.5f), "00:09:90");  // halves round away from zero
    EXPECT_EQ(clock_text(12, 59, 91.67f), "12:59:92");
    // Two digits is a minimum width: 120 minutes prints in full, while 1.4 rounds to 1 and is
    // padded.
    EXPECT_EQ(clock_text(120, 5, 1.4f), "120:05:01");
}

// Unlike the clock's rounding, 2.5 goes down to 2 here while 1.5 goes up to 2.
TEST(LevelRules, ReviveRoundingSendsHalvesToTheEvenNeighbour) {
    EXPECT_EQ(round_half_even(0.5f), 0);
    EXPECT_EQ(round_half_even(1.5f), 2);
    EXPECT_EQ(round_half_even(2.5f), 2);
    EXPECT_EQ(round_half_even(0.49f), 0);
    EXPECT_EQ(round_half_even(9.98f), 10);
    EXPECT_EQ(round_half_even(-0.4f), 0);
    EXPECT_EQ(round_half_even(-0.6f), -1);
}

TEST(LevelRules, TypingStepsAreUtf16CodeUnits) {
    using V = std::vector<std::string>;
    EXPECT_EQ(typing_steps(""), V{});
    EXPECT_EQ(typing_steps("a\nb"), (V{"a", "\n", "b"}));
    EXPECT_EQ(typing_steps("é€"), (V{"é", "€"})) << "each in the basic plane is one unit";
    EXPECT_EQ(typing_steps("x😀y"), (V{"x", "", "😀", "y"}))
        << "outside the basic plane: two steps, the whole character on the second";
    // The literal is split because a hex escape takes as many hex digits as follow, and b is one.
    EXPECT_EQ(typing_steps("a\xff"
                           "b"),
              (V{"a", "\xEF\xBF\xBD", "b"}))
        << "a stray byte";
    // Each byte of the broken sequence gives its own replacement character, hence two steps.
    EXPECT_EQ(typing_steps("\xE2\x82"), (V{"\xEF\xBF\xBD", "\xEF\xBF\xBD"})) << "cut short";
    EXPECT_EQ(typing_steps("\xC0\x80"), (V{"\xEF\xBF\xBD", "\xEF\xBF\xBD"})) << "overlong";
}

}  // namespace
}  // namespace ls
