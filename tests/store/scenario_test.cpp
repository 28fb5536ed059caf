/*
 * Runs the game binary headless on a scenario script with preferences kept in memory, and passes
 * when the exit code is 0.
 */
#include <gtest/gtest.h>

#include "support/harness.h"

namespace ls::test {
namespace {

TEST(StoreScenario, AWeaponBoughtWithExactlyItsPriceIsAnOwnedModelInTheCharacterStore) {
    std::string scenario = std::string(LONGSHOT_STORE_SCENARIOS) + "/weapon_then_character.txt";
    std::string out;
    EXPECT_EQ(run_binary("--headless --prefs :memory: --script " + scenario, &out), 0) << out;
}

}  // namespace
}  // namespace ls::test
