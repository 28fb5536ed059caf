/*
 * Drives playerStoreManager on the small weapon store fixture by calling its button methods, then
 * checks visible objects, labels and saved preferences. BtnController moves along the row or
 * starts a purchase or equip, YNButton answers the confirmation, and OKButton closes the message
 * about missing cash. Ownership, the equipped item and cash live in preferences, so tests save
 * those before opening the store. Item i costs 100 * i unless a test passes its own prices.
 */
#include "platform/audio/audio_source.h"
#include "store_fixture.h"

namespace ls::test {
namespace {

using WeaponStore = StoreTest;

TEST_F(WeaponStore, AFreshInstallOpensOnItemZeroOwnedAndEquipped) {
    open_weapons();
    EXPECT_EQ(prefs().get_int("BuyItem_0"), 1);
    EXPECT_TRUE(shown("/Items/Item0"));
    EXPECT_TRUE(shown("/Models/Model0"));
    for (int i = 1; i < 5; ++i) {
        EXPECT_FALSE(shown(fmt::format("/Items/Item{}", i))) << i;
        EXPECT_FALSE(shown(fmt::format("/Models/Model{}", i))) << i;
    }
    EXPECT_TRUE(shown("/Selected"));
    EXPECT_FALSE(shown("/Select"));
    EXPECT_FALSE(shown("/Buy"));
    EXPECT_FALSE(shown("/Video"));
    EXPECT_FALSE(shown("/Prev"));
    EXPECT_TRUE(shown("/Next"));
    EXPECT_EQ(text("/Cash"), "0");
    // Item 0 shows as equipped although nothing was saved: a missing key reads as 0, which is also
    // its index. Starting the store saves ownership of item 0 but not an equipped item.
    EXPECT_FALSE(prefs().has_key("EquipeItem"));
}

TEST_F(WeaponStore, StartShowsTheSavedCashAsABareNumberAndRestoresTheTimeScale) {
    prefs().set_int("Cash", 750);
    // Stands for arriving from a paused game; the store must set the scale back to 1 itself.
    h.world().time().set_scale(0);
    open_weapons();
    EXPECT_EQ(text("/Cash"), "750");
    EXPECT_EQ(h.world().time().scale(), 1.0f);
}

TEST_F(WeaponStore, SteppingShowsOneItemWithItsPropertiesAndPrice) {
    open_weapons();
    weapons().BtnController("Next");
    weapons().BtnController("Next");
    EXPECT_EQ(weapons().arrayIndex, 2);
    EXPECT_TRUE(shown("/Items/Item2"));
    EXPECT_FALSE(shown("/Items/Item0"));
    EXPECT_FALSE(shown("/Models/Model1"));
    EXPECT_TRUE(shown("/Models/Model2"));
    // The fixture's values are 10, 20 and 30 times the index, so item 2 gives 20, 40 and 60.
    EXPECT_EQ(h.get<Slider>("/First").value, 20);
    EXPECT_EQ(h.get<Slider>("/Second").value, 40);
    EXPECT_EQ(h.get<Slider>("/Third").value, 60);
    EXPECT_EQ(weapons().ItemPrice, 200);
    // The label's own enabled flag is checked, because the store hides an owned item's price by
    // disabling the text and not its object.
    EXPECT_TRUE(h.get<Text>("/Items/Item2/Price").enabled());
    EXPECT_TRUE(shown("/Items/Item2/Tag"));
    EXPECT_TRUE(shown("/Buy"));
    EXPECT_FALSE(shown("/Select"));
    EXPECT_FALSE(shown("/Selected"));
    EXPECT_TRUE(shown("/Prev"));
}

TEST_F(WeaponStore, TheEndsOfTheRowOnlyClickAndHideTheirStepButton) {
    open_weapons();
    weapons().BtnController("Previous");
    EXPECT_EQ(weapons().arrayIndex, 0);
    EXPECT_FALSE(shown("/Prev"));
    // Four steps reach the last item and the other two must change nothing, so the index stops at
    // 4 and does not wrap to 0.
    for (int i = 0; i < 6; ++i) weapons().BtnController("Next");
    EXPECT_EQ(weapons().arrayIndex, 4);
    EXPECT_FALSE(shown("/Next"));
    EXPECT_TRUE(shown("/Items/Item4"));
    EXPECT_TRUE(shown("/Prev"));
}

// One row of the purchase table. When nothing is bought, balance_after equals cash.
struct PurchaseCase {
    int cash;
    bool bought;
    int balance_after;
};

class WeaponPurchase : public StoreTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(WeaponPurchase, BuyThenYesPaysOnlyWhenTheCashCoversThePrice) {
    const PurchaseCase& c = GetParam();
    prefs().set_int("Cash", c.cash);
    open_weapons();
    weapons().BtnController("Next");
    weapons().BtnController("Next");  // item 2, price 200
    weapons().BtnController("Buy");
    EXPECT_EQ(shown("/ConfirmBuy"), c.bought);
    EXPECT_EQ(shown("/NEC"), !c.bought);
    // This flag records that a purchase is waiting for an answer, and it must stay false after a
    // refusal.
    EXPECT_EQ(weapons().confirmation, c.bought);
    // Pressed in the refused cases too, although no confirmation is open. With 199 in cash and a
    // price of 200, Yes must then neither pay nor save anything.
    weapons().YNButton("Yes");
    EXPECT_FALSE(shown("/ConfirmBuy"));
    EXPECT_EQ(prefs().get_int("Cash"), c.balance_after);
    EXPECT_EQ(prefs().get_int("BuyItem_2"), c.bought ? 1 : 0);
    if (c.bought) {
        // A purchase rewrites the label with "$ " in front, while the label set at start is the
        // bare number. A refused purchase leaves the bare form, as the other branch checks.
        EXPECT_EQ(text("/Cash"), fmt::format("$ {}", c.balance_after));
        EXPECT_FALSE(h.get<Text>("/Items/Item2/Price").enabled());
        EXPECT_FALSE(shown("/Items/Item2/Tag"));
        EXPECT_FALSE(shown("/Buy"));
        EXPECT_TRUE(shown("/Select"));
        EXPECT_FALSE(shown("/Selected"));
        EXPECT_EQ(prefs().get_int("EquipeItem"), 0) << "a purchase does not equip";
    } else {
        EXPECT_EQ(text("/Cash"), std::to_string(c.cash));
        // The value check above also passes for a saved 0, so this makes sure the key was not
        // written.
        EXPECT_FALSE(prefs().has_key("BuyItem_2"));
        weapons().OKButton();
        EXPECT_FALSE(shown("/NEC"));
        EXPECT_TRUE(shown("/Buy"));
    }
}

// Covers both sides of the limit: 200 is just enough and leaves 0, 199 is one short, and 350
// leaves 150.
INSTANTIATE_TEST_SUITE_P(Cash, WeaponPurchase,
                         ::testing::Values(PurchaseCase{200, true, 0}, PurchaseCase{350, true, 150},
                                           PurchaseCase{199, false, 199},
                                           PurchaseCase{0, false, 0}));

TEST_F(WeaponStore, NoClosesTheConfirmationWithoutBuying) {
    // More than enough for item 1, so the confirmation does open and No is what prevents the
    // purchase.
    prefs().set_int("Cash", 1000);
    open_weapons();
    weapons().BtnController("Next");
    weapons().BtnController("Buy");
    weapons().YNButton("No");
    EXPECT_FALSE(shown("/ConfirmBuy"));
    EXPECT_EQ(prefs().get_int("Cash"), 1000);
    EXPECT_FALSE(prefs().has_key("BuyItem_1"));
}

TEST_F(WeaponStore, EquippingMovesTheEquippedMarkBetweenOwnedItems) {
    // Saved directly, so the item is owned without going through a purchase.
    prefs().set_int("BuyItem_1", 1);
    open_weapons();
    weapons().BtnController("Next");
    EXPECT_TRUE(shown("/Select"));
    EXPECT_FALSE(h.get<Text>("/Items/Item1/Price").enabled());
    EXPECT_FALSE(shown("/Items/Item1/Tag"));
    weapons().BtnController("Equipe");
    // Equipping writes the index under two keys, and both must agree.
    EXPECT_EQ(prefs().get_int("EquipeItem"), 1);
    EXPECT_EQ(prefs().get_int("CurrentItem"), 1);
    EXPECT_TRUE(shown("/Selected"));
    EXPECT_FALSE(shown("/Select"));
    weapons().BtnController("Previous");
    EXPECT_TRUE(shown("/Select")) << "item 0 is owned but no longer equipped";
    EXPECT_FALSE(shown("/Selected"));
}

TEST_F(WeaponStore, AnItemBoughtInTheCharacterStoreShowsAsOwned) {
    prefs().set_int("BuyItem_3", 1);  // what the character store saves for its model 3
    open_weapons();
    for (int i = 0; i < 3; ++i) weapons().BtnController("Next");
    EXPECT_FALSE(shown("/Buy"));
    EXPECT_TRUE(shown("/Select"));
    EXPECT_FALSE(shown("/Items/Item3/Tag"));
}

// The override adds a starting index that the fixture does not set. Price, tag and Buy button must
// be right from the start, since no step button is pressed to refresh them.
TEST_F(WeaponStore, AStoreOpenedOnAnUnownedItemShowsItsPriceAndSellsIt) {
    prefs().set_int("Cash", 300);
    open_weapons(five_prices(), Json::object({{"arrayIndex", 3}}));
    EXPECT_TRUE(shown("/Items/Item3"));
    EXPECT_TRUE(shown("/Buy"));
    EXPECT_TRUE(shown("/Items/Item3/Tag"));
    EXPECT_FALSE(shown("/Select"));
    EXPECT_FALSE(shown("/Selected"));
    EXPECT_EQ(weapons().ItemPrice, 300);
    weapons().BtnController("Buy");
    weapons().YNButton("Yes");
    EXPECT_EQ(prefs().get_int("Cash"), 0);
    EXPECT_EQ(prefs().get_int("BuyItem_3"), 1);
}

TEST_F(WeaponStore, APriceThatIsNotANumberIsNeverAffordable) {
    // Far more than 1 or 1500, the two ways "1,500" might be read as a number, so the refusal must
    // come from the text itself and not from too little cash.
    prefs().set_int("Cash", 100000);
    open_weapons({"0", "1,500", " 250 "});
    weapons().BtnController("Next");
    EXPECT_TRUE(
        h.logged("playerStoreManager: item 1 (Item1) has the price \"1,500\", not a whole "
                 "number; it cannot be bought"));
    weapons().BtnController("Buy");
    EXPECT_TRUE(shown("/NEC"));
    EXPECT_FALSE(shown("/ConfirmBuy"));
    weapons().YNButton("Yes");
    EXPECT_EQ(prefs().get_int("Cash"), 100000);
    EXPECT_FALSE(prefs().has_key("BuyItem_1"));
    weapons().OKButton();
    weapons().BtnController("Next");  // blanks around a number are still a number
    EXPECT_EQ(weapons().ItemPrice, 250);
    weapons().BtnController("Buy");
    EXPECT_TRUE(shown("/ConfirmBuy"));
}

TEST_F(WeaponStore, BackAndProceedLoadTheirScenesByName) {
    struct Case {
        const char* button;
        const char* scene;
    };
    for (Case c : {Case{"Back", "02_MainMenu"}, Case{"Proceed", "02-selection"}}) {
        // Opened anew on each pass, because the button pressed in the pass before has left the
        // store.
        open_weapons();
        weapons().BtnController(c.button);
        // The scene change asked for by the button is carried out by this step.
        h.step();
        EXPECT_EQ(h.world().scene_name(), c.scene) << c.button;
    }
}

TEST_F(WeaponStore, EveryButtonClicksOnlyWhileSoundIsOn) {
    for (int sound : {1, 0}) {
        prefs().set_int("Sound", sound);
        open_weapons();
        // Each opening brings a new audio source, so the count starts from 0 for both settings.
        // Fetch it after opening.
        AudioSource& click = h.get<AudioSource>("/Click");
        weapons().BtnController("Next");
        weapons().BtnController("Buy");
        weapons().OKButton();
        weapons().YNButton("No");
        weapons().BtnController("Equipe");
        // Each of the five calls plays one click, even where it changes nothing else, such as
        // Equipe on an item that is not owned.
        EXPECT_EQ(click.play_count(), sound ? 5u : 0u) << "Sound " << sound;
    }
}

}  // namespace
}  // namespace ls::test
