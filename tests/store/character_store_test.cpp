/*
 * Plays the character store as a player would: a test prepares the saved values, opens the scene,
 * calls the handlers behind its buttons and checks what is shown, what is saved and which scene
 * follows. The handlers share the current model's index, and buying, rewards and selection all go
 * through the saved values, which outlive the scene. Popups hide the display and the controls
 * until they are closed, and scene changes take effect in a later step.
 */
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/render/material.h"
#include "store_fixture.h"

namespace ls::test {
namespace {

using CharacterStore = StoreTest;

TEST_F(CharacterStore, AFreshInstallOpensOnModelZeroOwnedWithSelectShown) {
    open_characters();
    // Opening the scene is what writes this: nothing was saved before, and model 0 has to be owned
    // for Select to be offered.
    EXPECT_EQ(prefs().get_int("BuyItem_0"), 1);
    EXPECT_TRUE(shown("/Hud/Select"));
    EXPECT_FALSE(shown("/Hud/Buy"));
    EXPECT_FALSE(shown("/Hud/PriceBG"));
    EXPECT_FALSE(shown("/Hud/Play"));
    EXPECT_FALSE(interactable("/Hud/Previous"));
    EXPECT_TRUE(interactable("/Hud/Next"));
    // Shown without a dollar sign at the start; a purchase or a reward rewrites it with one.
    EXPECT_EQ(text("/Cash"), "0");
}

TEST_F(CharacterStore, SteppingShowsThePriceAndTheButtonsOfTheModel) {
    // Makes model 2 owned and leaves model 1 for sale, so two steps show both sets of buttons.
    prefs().set_int("BuyItem_2", 1);
    open_characters();
    characters().Next();
    // The prices in this row are 100 times the index, so model 1 costs 100 and model 4 costs 400.
    EXPECT_EQ(text("/Price"), "100");
    EXPECT_TRUE(shown("/Hud/Buy"));
    EXPECT_TRUE(shown("/Hud/PriceBG"));
    EXPECT_FALSE(shown("/Hud/Select"));
    EXPECT_TRUE(interactable("/Hud/Previous"));
    characters().Next();
    EXPECT_EQ(text("/Price"), "200");
    EXPECT_FALSE(shown("/Hud/Buy")) << "model 2 is owned";
    EXPECT_FALSE(shown("/Hud/PriceBG"));
    EXPECT_TRUE(shown("/Hud/Select"));
}

TEST_F(CharacterStore, TheEndsOfTheRowKeepTheIndexAndDisableTheirStepButton) {
    open_characters();
    characters().Previous();
    EXPECT_EQ(characters().arrayIndex, 0);
    EXPECT_FALSE(interactable("/Hud/Previous"));
    // Five models need four steps to reach index 4; the other three calls must leave it there.
    for (int i = 0; i < 7; ++i) characters().Next();
    EXPECT_EQ(characters().arrayIndex, 4);
    EXPECT_FALSE(interactable("/Hud/Next"));
    EXPECT_TRUE(interactable("/Hud/Previous"));
    EXPECT_TRUE(shown("/Hud/Next")) << "made non-interactable, not hidden";
}

TEST_F(CharacterStore, ABuyWithExactlyThePriceLeavesZeroShownWithTheDollarSign) {
    // Exactly the price of model 3, which checks that having just enough counts as enough.
    prefs().set_int("Cash", 300);
    open_characters();
    for (int i = 0; i < 3; ++i) characters().Next();
    // Buy only asks. The money and the ownership change in Yes, and until then the popup stands in
    // for the controls and the model.
    characters().Buy();
    EXPECT_TRUE(shown("/ConfirmBuy"));
    EXPECT_FALSE(shown("/Hud"));
    EXPECT_FALSE(shown("/Gun"));
    characters().Yes();
    EXPECT_EQ(prefs().get_int("Cash"), 0);
    EXPECT_EQ(text("/Cash"), "$ 0");
    EXPECT_EQ(prefs().get_int("BuyItem_3"), 1);
    // A purchase is saved under two keys, the bare index as well as BuyItem_ with the index.
    EXPECT_EQ(prefs().get_int("3"), 1);
    EXPECT_FALSE(shown("/ConfirmBuy"));
    EXPECT_TRUE(shown("/Hud"));
    EXPECT_TRUE(shown("/Gun"));
    EXPECT_FALSE(shown("/Hud/Buy"));
    EXPECT_FALSE(shown("/Hud/PriceBG"));
    EXPECT_TRUE(shown("/Hud/Select"));
}

TEST_F(CharacterStore, NotEnoughCashShowsTheMessageAndSavesNothing) {
    // One short of model 1's price of 100.
    prefs().set_int("Cash", 99);
    open_characters();
    characters().Next();
    characters().Buy();
    EXPECT_TRUE(shown("/NEC"));
    EXPECT_FALSE(shown("/ConfirmBuy"));
    EXPECT_FALSE(shown("/Gun"));
    characters().OKButton();
    EXPECT_FALSE(shown("/NEC"));
    EXPECT_TRUE(shown("/Hud"));
    EXPECT_TRUE(shown("/Gun"));
    EXPECT_EQ(prefs().get_int("Cash"), 99);
    // Looks for the key itself, since reading a missing number could not be told from a saved
    // zero.
    EXPECT_FALSE(prefs().has_key("BuyItem_1"));
    EXPECT_FALSE(prefs().has_key("1"));
}

TEST_F(CharacterStore, NoCancelsThePurchaseAndBringsTheControlsBack) {
    prefs().set_int("Cash", 1000);
    open_characters();
    characters().Next();
    characters().Buy();
    characters().No();
    EXPECT_FALSE(shown("/ConfirmBuy"));
    EXPECT_TRUE(shown("/Hud"));
    EXPECT_TRUE(shown("/Gun"));
    EXPECT_EQ(prefs().get_int("Cash"), 1000);
}

TEST_F(CharacterStore, AModelBoughtInTheWeaponStoreShowsAsOwned) {
    prefs().set_int("Cash", 1000);
    // Both stores save ownership under the same BuyItem_ keys. Item 2 is bought here for 200, so
    // the character store opened afterwards must offer Select for model 2, and 800 remain.
    open_weapons();
    weapons().BtnController("Next");
    weapons().BtnController("Next");
    weapons().BtnController("Buy");
    weapons().YNButton("Yes");
    open_characters();
    characters().Next();
    characters().Next();
    EXPECT_TRUE(shown("/Hud/Select"));
    EXPECT_FALSE(shown("/Hud/Buy"));
    EXPECT_EQ(prefs().get_int("Cash"), 800);
}

TEST_F(CharacterStore, AStoreOpenedOnAnUnownedModelShowsItsPriceAndBuyButton) {
    // Overrides the starting index. The buttons must be set up for model 4 at opening, before any
    // step has refreshed them, and Next is disabled because 4 is the last index.
    open_characters(five_models(), Json::object({{"arrayIndex", 4}}));
    EXPECT_EQ(text("/Price"), "400");
    EXPECT_TRUE(shown("/Hud/Buy"));
    EXPECT_TRUE(shown("/Hud/PriceBG"));
    EXPECT_FALSE(shown("/Hud/Select"));
    EXPECT_FALSE(interactable("/Hud/Next"));
}

TEST_F(CharacterStore, TheBarsEaseTowardTheRatingsOfTheCurrentModel) {
    open_characters();
    // Model 0's ratings are reached, within float rounding, after a long while.
    h.seconds(30);
    EXPECT_NEAR(h.get<Image>("/Bars/Speed").fill(), 0.40f, 1e-4);
    EXPECT_NEAR(h.get<Image>("/Bars/Grip").fill(), 0.20f, 1e-4);
    // The bars have settled on model 0, so Speed starts at 0.40 and has 0.60 to go, while Brakes
    // goes from 0.30 to 0.90.
    for (int i = 0; i < 4; ++i) characters().Next();  // model 4: 100, 90, 80
    h.seconds(1);
    // Each frame closes 1/60 of the gap: after 60 frames 1 - (59/60)^60 of it is done.
    float done = 1.0f - std::pow(59.0f / 60.0f, 60.0f);
    // About 0.635 of the gap is closed after a second, which puts Speed near 0.78 and Brakes near
    // 0.68.
    EXPECT_NEAR(h.get<Image>("/Bars/Speed").fill(), 0.40f + 0.60f * done, 1e-3);
    EXPECT_NEAR(h.get<Image>("/Bars/Brakes").fill(), 0.30f + 0.60f * done, 1e-3);
    EXPECT_GT(done, 0.6f);
    EXPECT_LT(done, 0.7f);
    h.seconds(30);
    EXPECT_NEAR(h.get<Image>("/Bars/Speed").fill(), 1.0f, 1e-4) << "a rating of 100 fills it";
}

TEST_F(CharacterStore, TheDisplayMaterialWearsTheSkinOfTheCurrentModel) {
    open_characters();
    // The material is a shared asset whose texture is exchanged in place, so one reference serves
    // for the whole test.
    Material& display = *h.world().assets().find_as<Material>("FixtureDisplay");
    characters().Next();
    characters().Next();
    // The skin is checked after a frame, not straight after the buttons.
    h.step();
    EXPECT_EQ(display.main_texture, h.world().assets().find_as<Texture>("FixtureSkin2"));
    characters().Previous();
    h.step();
    EXPECT_EQ(display.main_texture, h.world().assets().find_as<Texture>("FixtureSkin1"));
}

TEST_F(CharacterStore, TheBarsHoldStillWhileTheGameIsFrozen) {
    open_characters();
    float before = h.get<Image>("/Bars/Speed").fill();
    // At scale 0 no game time passes, so the easing has nothing to advance by, however many frames
    // run.
    h.world().time().set_scale(0);
    h.seconds(2);
    EXPECT_EQ(h.get<Image>("/Bars/Speed").fill(), before);
}

TEST_F(CharacterStore, SelectingAnOwnedModelSavesItAndLeavesForward) {
    prefs().set_int("BuyItem_2", 1);
    open_characters();
    characters().Next();
    characters().Next();
    characters().Select();
    EXPECT_EQ(prefs().get_int("EquipedItem"), 2);
    // Model 2's speed rating, saved alongside its index.
    EXPECT_EQ(prefs().get_float("Speed"), 70.0f);
    EXPECT_FALSE(shown("/Gun"));
    EXPECT_TRUE(h.logged("Array Index is 2"));
    // Select requests the next scene; the index is read after a step has carried the change out.
    h.step();
    EXPECT_EQ(h.world().scene_index(), kCharacterStore + 1);
}

TEST_F(CharacterStore, SelectingThroughTheLoadingScreenLeavesSevenSecondsLater) {
    // The loading screen is an object added to the scene beside the override; with the override
    // alone the scene changes at once, as the next test shows.
    open(kCharacterStore,
         with_objects(character_store_json(five_models(), Json::object({{"UseLoading", "yes"}})),
                      R"({ "use": "templates/frontend/loading.json", "name": "Loading" })"));
    characters().Select();
    // The selection is saved right away, not when the wait is over.
    EXPECT_EQ(prefs().get_int("EquipedItem"), 0);
    EXPECT_TRUE(shown("/Loading/Overlay"));
    // 6.9 and 7.1 seconds lie on either side of the seven-second wait, with room for frame
    // rounding.
    h.seconds(6.9f);
    EXPECT_EQ(h.world().scene_index(), kCharacterStore) << "2 s, the interstitial, then 5 s";
    h.seconds(0.2f);
    EXPECT_EQ(h.world().scene_index(), kCharacterStore + 1);
}

TEST_F(CharacterStore, WithoutALoadingScreenSelectLeavesAtOnce) {
    open_characters(five_models(), Json::object({{"UseLoading", "yes"}}));
    characters().Select();
    EXPECT_TRUE(
        h.logged("VehicleSelection: no Loading in this scene; the next scene loads at once"));
    h.step();
    EXPECT_EQ(h.world().scene_index(), kCharacterStore + 1);
}

// Model 1 is not owned, so the equipped index stays 0 and the log names 0 as well. The speed is
// written all the same, as model 1's 55 and not model 0's rating.
TEST_F(CharacterStore, SelectingAnUnownedModelKeepsTheSavedSelectionButSavesItsSpeed) {
    prefs().set_int("EquipedItem", 0);
    open_characters();
    characters().Next();
    characters().Select();
    EXPECT_EQ(prefs().get_int("EquipedItem"), 0);
    EXPECT_EQ(prefs().get_float("Speed"), 55.0f);
    EXPECT_TRUE(h.logged("Array Index is 0"));
}

TEST_F(CharacterStore, BackGoesToThePreviousSceneAndTheBackKeyDoesTheSame) {
    // The scene is opened anew for each way, since the first pass has already left it.
    for (bool by_key : {false, true}) {
        open_characters();
        if (by_key) {
            // Held for one frame and then released, so the key cannot act again in the step that
            // follows.
            h.world().input().set_back(true);
            h.step();
            h.world().input().set_back(false);
        } else {
            characters().Back_Scene();
        }
        h.step();
        EXPECT_EQ(h.world().scene_index(), kCharacterStore - 1) << by_key;
    }
}

TEST_F(CharacterStore, ARewardPaysTheCoinsAndShowsItsPopupEvenWhenItIsZero) {
    // With 50 coins the cash goes from 10 to 60. With 0 it stays at 10, but the popup and the
    // rewritten cash text must appear all the same.
    for (int coins : {50, 0}) {
        prefs().set_int("Cash", 10);
        open_characters(five_models(), Json::object({{"RewardedCoins", coins}}));
        characters().WatchVideo();
        EXPECT_TRUE(shown("/PermissionForAd"));
        EXPECT_FALSE(shown("/Gun"));
        // Called directly in place of a finished video, so the test needs no ad.
        characters().RewardSuccessfull();
        EXPECT_FALSE(shown("/PermissionForAd"));
        EXPECT_TRUE(shown("/Rewarded")) << coins;
        EXPECT_EQ(prefs().get_int("Cash"), 10 + coins);
        EXPECT_EQ(text("/Cash"), fmt::format("$ {}", 10 + coins));
        characters().Ok_Rewardadd();
        EXPECT_FALSE(shown("/Rewarded"));
        EXPECT_TRUE(shown("/Gun"));
        EXPECT_TRUE(shown("/Hud"));
    }
}

TEST_F(CharacterStore, OfflineTheVideoOfferPointsToTheConnection) {
    // Set before the offer is accepted, because WatchVideo_yes has to find the device offline.
    h.world().device().force_reachability(NetworkReachability::NotReachable);
    open_characters();
    characters().WatchVideo();
    characters().WatchVideo_yes();
    EXPECT_TRUE(shown("/CheckInternet"));
    EXPECT_FALSE(shown("/PermissionForAd"));
    characters().Ok_CheckInternet();
    EXPECT_FALSE(shown("/CheckInternet"));
    EXPECT_TRUE(shown("/Gun"));
    EXPECT_EQ(prefs().get_int("Cash"), 0);
}

TEST_F(CharacterStore, AFailedVideoShowsTheConnectionPopupAndNoClosesBoth) {
    open_characters();
    characters().WatchVideo();
    // Unlike the offline case, the offer stays open beneath the connection popup, so both are
    // visible until No closes them together.
    characters().RewardFailed();
    EXPECT_TRUE(shown("/CheckInternet"));
    EXPECT_TRUE(shown("/PermissionForAd"));
    EXPECT_FALSE(shown("/Gun"));
    characters().WatchVideo_No();
    EXPECT_FALSE(shown("/CheckInternet"));
    EXPECT_FALSE(shown("/PermissionForAd"));
    EXPECT_TRUE(shown("/Gun"));
}

TEST_F(CharacterStore, EachButtonPlaysItsCueThroughTheSoundManager) {
    open(kCharacterStore, with_objects(character_store_json(five_models()),
                                       R"({ "use": "templates/services/sound_manager.json" })"));
    // Several buttons share one source, so a test compares the count before and after a call
    // rather than the total.
    auto plays = [&](const char* source) {
        return h.get<AudioSource>(std::string("/SoundManager/Effects/") + source).play_count();
    };
    struct Case {
        const char* name;
        void (VehicleSelection::*handler)();
        const char* source;
    };
    // Select stands last because it asks to leave the scene. No step runs between the calls, so
    // the sources being counted stay in place throughout the loop.
    for (Case c : {Case{"Next", &VehicleSelection::Next, "NextPrevious"},
                   Case{"Previous", &VehicleSelection::Previous, "NextPrevious"},
                   Case{"Buy", &VehicleSelection::Buy, "Button"},
                   Case{"OKButton", &VehicleSelection::OKButton, "Button"},
                   Case{"WatchVideo_No", &VehicleSelection::WatchVideo_No, "Button"},
                   Case{"Select", &VehicleSelection::Select, "Play"}}) {
        uint64_t before = plays(c.source);
        (characters().*c.handler)();
        EXPECT_EQ(plays(c.source), before + 1) << c.name;
    }
}

}  // namespace
}  // namespace ls::test
