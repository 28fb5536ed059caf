// The shipped store templates, driven through their buttons the way a player (or the autoplay
// bot) presses them.
#include <gmock/gmock.h>

#include "game_setup.h"
#include "platform/render/material.h"
#include "platform/scene_loader.h"
#include "script_runner.h"
#include "store/UpgradePlayerStat.h"
#include "store_fixture.h"

namespace ls::test {
namespace {

// Puts shipped templates through the StoreTest helpers: open_template makes one the current scene,
// and play then presses its buttons by path. Several play calls in a test act on the same world
// and preferences, so later scripts see what earlier ones bought.
struct ShippedStores : StoreTest {
    // Wraps the template in a scene with a single object. The given name becomes the root of each
    // path, so scripts must address the template as /name/...
    void open_template(int index, const std::string& tmpl, const std::string& name) {
        open(index, fmt::format(R"({{ "name": "TemplateFixture", "objects": [
            {{ "use": "templates/store/{}", "name": "{}" }} ] }})",
                                tmpl, name));
    }
    /// Runs scenario lines on the harness world; fails the test with the runner's message.
    void play(const std::string& script) {
        // Each call gets its own runner, and the game's commands have to be installed before the
        // text is loaded and run.
        ScriptRunner runner(h.world());
        install_script_commands(runner);
        runner.load_text(script, "store scenario");
        // A fatal assertion leaves just this helper, so the calling test carries on after a failed
        // script.
        ASSERT_EQ(runner.run(), 0) << runner.error();
    }
};

TEST_F(ShippedStores, BuyingWeaponTwoWithExactlyItsPriceOwnsModelTwoInTheCharacterStore) {
    open_template(kMainMenu, "weapon_store.json", "WeaponStore");
    // Reading the price from the label keeps the test in step with the shipped data. The text must
    // start with a number, or std::stoi throws.
    std::string price = h.get<Text>("/WeaponStore/Items/Item2/Price").text;
    prefs().set_int("Cash", std::stoi(price));
    // Two steps lead from item 0 to item 2. Cash equals the price, so the purchase must leave
    // exactly 0.
    play(R"(
click /WeaponStore/Buttons/Next
click /WeaponStore/Buttons/Next
click /WeaponStore/Buttons/Buy
click /WeaponStore/ConfirmBuy/Box/Yes
expect-pref Cash 0
expect-pref BuyItem_2 1
expect-text /WeaponStore/CashBG/Cash $ 0
expect-active /WeaponStore/Buttons/Equip yes
click /WeaponStore/Buttons/Equip
expect-pref EquipeItem 2
)");
    // The first store is gone after this load. What carries the purchase over is the saved
    // BuyItem_2 preference, which both stores use.
    open_template(kCharacterStore, "character_store.json", "CharacterStore");
    play(R"(
click /CharacterStore/Hud/Next
click /CharacterStore/Hud/Next
expect-active /CharacterStore/Hud/Select yes
expect-active /CharacterStore/Hud/Buy no
)");
}

TEST_F(ShippedStores, TheCharacterStoreSellsAModelAndPaysForARewardedVideo) {
    // The template must be loaded before the component can be looked up, so the lambda does both
    // in order. The reference is good while this scene stays loaded.
    auto& store = [&]() -> VehicleSelection& {
        open_template(kCharacterStore, "character_store.json", "CharacterStore");
        return h.get<VehicleSelection>("/CharacterStore");
    }();
    ASSERT_GE(store.Items, 5);
    // With a reward of 0 the cash check after the video would pass even if nothing had been paid.
    ASSERT_NE(store.RewardedCoins, 0);
    // Exactly the price of model 1, so cash is 0 after the purchase and the later balance consists
    // of the reward alone.
    prefs().set_int("Cash", store.ModelSpecs[1].Price);
    play(R"(
click /CharacterStore/Hud/Next
click /CharacterStore/Hud/Buy
click /CharacterStore/ConfirmBuy/Box/Yes
expect-pref Cash 0
expect-pref BuyItem_1 1
expect-active /CharacterStore/Hud/Select yes
)");
    store.RewardSuccessfull();  // what the ad service calls once the video has paid
    EXPECT_EQ(prefs().get_int("Cash"), store.RewardedCoins);
    play(
        "click /CharacterStore/YouAreRewarded/Box/OK\n"
        "expect-active /CharacterStore/Model yes\n");
}

TEST_F(ShippedStores, NotEnoughCashIsExplainedAndDismissed) {
    open_template(kMainMenu, "weapon_store.json", "WeaponStore");
    // No cash has been saved, so the purchase is refused. The last line asks for an absent key,
    // which is stricter than a value of 0: a refused purchase must not write the preference at
    // all.
    play(R"(
click /WeaponStore/Buttons/Next
click /WeaponStore/Buttons/Buy
expect-active /WeaponStore/NECMessage yes
click /WeaponStore/NECMessage/Box/OK
expect-active /WeaponStore/NECMessage no
expect-pref BuyItem_1 absent
)");
}

TEST_F(ShippedStores, ThePlayerWearsTheSkinOfTheModelSelectedInTheCharacterStore) {
    open_template(kCharacterStore, "character_store.json", "CharacterStore");
    // Copied by value, because the loop below loads other scenes and the store component that
    // holds these specs goes away with the first of them.
    std::vector<SelectedModelCharacteristics> models =
        h.get<VehicleSelection>("/CharacterStore").ModelSpecs;
    for (int selected = 0; selected < static_cast<int>(models.size()); ++selected) {
        prefs().set_int("EquipedItem", selected);
        open_template(5, "player_skin.json", "PlayerSkin");
        auto& skin = h.get<UpgradePlayerStat>("/PlayerSkin");
        ASSERT_EQ(skin.UpgradeValue, selected);
        // The store's models and the player's skin sets are separate lists in separate templates,
        // matched by index alone. Reordering one without the other fails here. Helmet and bike are
        // compared with the player's own list.
        ASSERT_EQ(skin.SkinMaterial->main_texture, models[selected].SkinTexture) << selected;
        EXPECT_EQ(skin.HelmatMaterial->main_texture, skin.playerSkins[selected].HelmatTexture);
        EXPECT_EQ(skin.BikeMaterial->main_texture, skin.playerSkins[selected].BikeTexture);
    }
}

TEST_F(ShippedStores, TheTemplatesPassTheStoreDataChecks) {
    for (auto [tmpl, name] : {std::pair{"weapon_store.json", "WeaponStore"},
                              std::pair{"character_store.json", "CharacterStore"}}) {
        std::string file =
            dir.write(std::string("check_") + name + ".json", fmt::format(R"({{ "objects": [
            {{ "use": "templates/store/{}", "name": "{}" }} ] }})",
                                                                          tmpl, name));
        auto roots = h.world().loader().build_file(file);
        // Every problem becomes a failure of its own, so one run lists them all for both
        // templates.
        for (auto& check : scene_checks())
            for (auto& problem : check(file, roots)) ADD_FAILURE() << problem;
    }
}

TEST_F(ShippedStores, TheDataCheckNamesAShortArrayAndAnUnreadablePrice) {
    // Three prices make three items. The override cuts ThirdValues to two entries, and the label
    // at index 1 holds a word in place of a number, so two problems are expected.
    std::string file = dir.write(
        "bad.json", weapon_store_json({"0", "ten", "20"}, Json::object({{"ThirdValues", {1, 2}}})));
    auto roots = h.world().loader().build_file(file);
    std::vector<std::string> problems;
    for (auto& check : scene_checks())
        for (auto& p : check(file, roots)) problems.push_back(p);
    std::string where = file + ": /Store#playerStoreManager: ";
    // The order in which the checks run does not matter, but an extra problem fails the test as
    // much as a missing one.
    EXPECT_THAT(problems, ::testing::UnorderedElementsAre(
                              where + "ThirdValues has 2 entries for 3 items (itemSwipe)",
                              where + "ItemPrices[1] text \"ten\" is not a whole number"));
}

}  // namespace
}  // namespace ls::test
