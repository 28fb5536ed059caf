/*
 * Runs the store screen around one browse index, arrayIndex. The step handlers move it and switch
 * the panels between owned and for sale, while on_frame eases the rating bars and swaps the skin
 * to follow it. A purchase takes two steps: Buy checks the cash and opens a panel, then Yes pays
 * and records ownership. Select stores the choice that UpgradePlayerStat later reads, then leaves
 * for the next scene. Cash and ownership go through the store helpers, and the buttons reach these
 * methods by the handler names registered in reflect.
 */
#include "store/VehicleSelection.h"

#include <algorithm>

#include "ads/MobAdsNetwork.h"
#include "frontend/Loading.h"
#include "game_core/cue.h"
#include "game_core/objects.h"
#include "game_core/progress_keys.h"
#include "platform/reflection.h"
#include "platform/render/material.h"
#include "platform/texture.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "platform/world.h"
#include "store/store_common.h"

namespace ls {

// Gives reflection the texts for the values of UseLoading. The table is a function-local static,
// so it is built on the first call and the returned reference stays valid.
template <>
const EnumTable<SetLoading>& enum_table<SetLoading>() {
    static const EnumTable<SetLoading> t{{{"yes", SetLoading::yes}, {"no", SetLoading::no}}};
    return t;
}

namespace {

/// Seconds the loading screen waits after its interstitial request when Select leaves.
constexpr float kSelectLoadingTime = 5.0f;

// A label that is unset or already destroyed reads as null and is skipped.
void set_text(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->text = text;
}

// Does nothing when the object is gone or carries no Button.
void set_interactable(const Ref<SceneObject>& object, bool on) {
    if (SceneObject* o = object.get())
        if (Button* b = o->get_component<Button>()) b->set_interactable(on);
}

}  // namespace

void SelectedModelCharacteristics::reflect(FieldBuilder<SelectedModelCharacteristics>& f) {
    f.field("Speed", &SelectedModelCharacteristics::Speed)
        .field("Brakes", &SelectedModelCharacteristics::Brakes)
        .field("RoadGrip", &SelectedModelCharacteristics::RoadGrip)
        .field("Price", &SelectedModelCharacteristics::Price)
        .field("Name", &SelectedModelCharacteristics::Name)
        .field("SkinTexture", &SelectedModelCharacteristics::SkinTexture);
}

// Null when arrayIndex has no entry in ModelSpecs. Next is limited by Items and not by the size of
// this list, so callers must handle null: with Items 5 and 4 specs, index 4 has no model.
const SelectedModelCharacteristics* VehicleSelection::current() const {
    if (arrayIndex < 0 || arrayIndex >= static_cast<int>(ModelSpecs.size())) return nullptr;
    return &ModelSpecs[arrayIndex];
}

// Brings the labels, panels and step buttons in line with arrayIndex, whatever value the scene
// gave it.
void VehicleSelection::on_start() {
    set_text(totalCashText, store::bare_cash(store::cash()));
    time().set_scale(1);
    // Must come before the item_owned check below, so that a store opening on model 0 offers
    // Select and not a price.
    store::mark_owned(0);
    if (Button* p = Play.get()) p->object().set_active(false);
    if (store::item_owned(arrayIndex))
        ShowOwned();
    else
        ShowPriceAndBuy();  // not left to the scene: a store may open on any model
    SetStepButtons();
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) ads->showBanner();
}

void VehicleSelection::on_frame() {
    if (input().back_held()) Back_Scene();
    const SelectedModelCharacteristics* model = current();
    // Same order as specsSlider: speed, brakes, grip. Without a model the targets are 0 and the
    // bars drain.
    float ratings[3] = {model ? model->Speed : 0, model ? model->Brakes : 0,
                        model ? model->RoadGrip : 0};
    // The share of the remaining gap closed this frame. A bar at 0.2 with rating 80 and a delta of
    // 0.02 moves to 0.2 + 0.6 * 0.02 = 0.212. The clamp makes a frame longer than a second land on
    // the target instead of overshooting it.
    float t = std::clamp(time().delta(), 0.0f, 1.0f);
    for (size_t k = 0; k < 3 && k < specsSlider.size(); ++k)
        if (Image* bar = specsSlider[k].get())
            bar->set_fill_amount(bar->fill() + (ratings[k] / 100.0f - bar->fill()) * t);
    // Compared first, so the material is written only when the shown model's texture differs from
    // the current one.
    if (SkinMaterial && model && SkinMaterial->main_texture != model->SkinTexture)
        SkinMaterial->set_main_texture(model->SkinTexture);
}

void VehicleSelection::ShowOwned() {
    set_active(priceBG, false);
    set_active(buyButton, false);
    set_active(selectButton, true);
}

// Without a model the price label keeps its earlier text, but the panels still switch.
void VehicleSelection::ShowPriceAndBuy() {
    if (const SelectedModelCharacteristics* model = current())
        set_text(PriceText, std::to_string(model->Price));
    set_active(buyButton, true);
    set_active(priceBG, true);
    set_active(selectButton, false);
}

// hidePlay counts only for a model that is not owned, because an owned one returns before it is
// read. Previous passes true and Next passes false.
void VehicleSelection::ShowModel(bool hidePlay) {
    if (const SelectedModelCharacteristics* model = current())
        set_text(PriceText, std::to_string(model->Price));
    if (store::item_owned(arrayIndex)) {
        ShowOwned();
        return;
    }
    ShowPriceAndBuy();
    if (hidePlay)
        if (Button* p = Play.get()) p->object().set_active(false);
}

// With Items 5, next is disabled at index 4 and previous at index 0. Next and Previous also check
// the range themselves, so the index holds even if a disabled button's handler is called.
void VehicleSelection::SetStepButtons() {
    set_interactable(nextButton, arrayIndex + 1 != Items);
    set_interactable(previousButton, arrayIndex != 0);
}

void VehicleSelection::Next() {
    if (arrayIndex < Items - 1) {
        ++arrayIndex;
        ShowModel(false);
    }
    SetStepButtons();
    play_cue(SoundsLocation::N_P_BtnSoun);
}

void VehicleSelection::Previous() {
    if (arrayIndex > 0) {
        --arrayIndex;
        ShowModel(true);
    }
    SetStepButtons();
    play_cue(SoundsLocation::N_P_BtnSoun);
}

// Moves no money. Cash equal to the price is enough, and a missing model counts as not affordable,
// which opens NECMessage. The hud and gun hidden here return through ShowControls, called by Yes,
// No and OKButton.
void VehicleSelection::Buy() {
    const SelectedModelCharacteristics* model = current();
    bool affordable = model && store::cash() >= model->Price;
    if (affordable) set_text(ConfirmMessage, store::buy_question(model->Name, model->Price));
    set_active(affordable ? ConfirmBuy : NECMessage, true);
    play_cue(SoundsLocation::ButtonSound);
    set_active(hud, false);
    set_active(gun, false);
}

// Relies on the cash check in Buy, which opens ConfirmBuy only when the balance covers the price:
// 700 in cash and a price of 500 leave 200.
void VehicleSelection::Yes() {
    const SelectedModelCharacteristics* model = current();
    int price = model ? model->Price : 0;
    set_text(PriceText, std::to_string(price));
    int balance = store::cash() - price;
    store::set_cash(balance);
    set_text(totalCashText, store::dollar_cash(balance));
    store::mark_owned(arrayIndex);
    // A separate mark for this index, kept in the preferences beside the ownership that mark_owned
    // records.
    prefs().set_int(progress_keys::purchase_mark_key(arrayIndex), 1);
    set_active(buyButton, false);
    set_active(selectButton, true);
    set_active(ConfirmBuy, false);
    set_active(priceBG, false);
    ShowControls();
    play_cue(SoundsLocation::ButtonSound);
}

void VehicleSelection::No() {
    ShowControls();
    set_active(ConfirmBuy, false);
    play_cue(SoundsLocation::ButtonSound);
}

void VehicleSelection::OKButton() {
    set_active(NECMessage, false);
    ShowControls();
    play_cue(SoundsLocation::ButtonSound);
}

void VehicleSelection::ShowControls() {
    set_active(hud, true);
    set_active(gun, true);
}

// EquipedItem keeps its earlier value when the shown model is not owned.
void VehicleSelection::Select() {
    if (store::item_owned(arrayIndex)) prefs().set_int(progress_keys::EquipedItem, arrayIndex);
    if (const SelectedModelCharacteristics* model = current())
        prefs().set_float(progress_keys::Speed, model->Speed);
    set_active(gun, false);
    // The target is the following entry in the build list: scene 2 leads to scene 3.
    int next = world().scene_index() + 1;
    Loading* loading = Loading::instance.get();
    // The loading screen needs both the setting and a live Loading object. Otherwise the scene is
    // requested directly, with a log line if the setting asked for the screen.
    if (UseLoading == SetLoading::yes && loading) {
        loading->LoadingScreen(next, kSelectLoadingTime);
    } else {
        if (UseLoading == SetLoading::yes)
            log_line("VehicleSelection: no Loading in this scene; the next scene loads at once");
        // Only a request, carried out at the end of the frame, so the cue and log line below still
        // run.
        world().load_scene(next);
    }
    play_cue(SoundsLocation::PlayBtnSoun);
    log_line("Array Index is " + std::to_string(prefs().get_int(progress_keys::EquipedItem)));
}

// From scene 0 this asks for index -1, which is outside the build list: the world writes a
// diagnostic and the store stays open.
void VehicleSelection::Back_Scene() {
    world().load_scene(world().scene_index() - 1);
    play_cue(SoundsLocation::ButtonSound);
}

// Hands the ad service the two outcomes and opens the PermissionForAd panel. WatchVideo_yes makes
// the follow-up call that asks for the video, and WatchVideo_No closes the panel.
void VehicleSelection::WatchVideo() {
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) {
        // The ad service keeps these past this scene: they must not outlive the store.
        Ref<VehicleSelection> self(this);
        ads->ShowRewardedAd(
            [self] {
                // Reads null once the store is destroyed, so a late outcome then does nothing.
                if (VehicleSelection* s = self.get()) s->RewardSuccessfull();
            },
            [self] {
                if (VehicleSelection* s = self.get()) s->RewardFailed();
            },
            CheckInternet, PermissionForAd);
    }
    set_active(PermissionForAd, true);
    set_active(gun, false);
    play_cue(SoundsLocation::ButtonSound);
}

// Online, PermissionForAd stays up until RewardSuccessfull or WatchVideo_No closes it. Offline,
// CheckInternet takes its place.
void VehicleSelection::WatchVideo_yes() {
    if (device().online()) {
        if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) ads->ShowRewardedVideoSelection();
    } else {
        set_active(CheckInternet, true);
        set_active(PermissionForAd, false);
    }
    play_cue(SoundsLocation::ButtonSound);
}

void VehicleSelection::WatchVideo_No() {
    set_active(PermissionForAd, false);
    set_active(CheckInternet, false);
    set_active(gun, true);
    play_cue(SoundsLocation::ButtonSound);
}

// Reads the balance afresh and adds RewardedCoins, so 300 in cash and a reward of 100 give 400.
// The gun hidden by WatchVideo stays hidden until Ok_Rewardadd calls ShowControls.
void VehicleSelection::RewardSuccessfull() {
    set_active(PermissionForAd, false);
    play_cue(SoundsLocation::ButtonSound);
    int balance = store::cash() + RewardedCoins;
    store::set_cash(balance);
    set_text(totalCashText, store::dollar_cash(balance));
    set_active(youAreRewarded, true);
}

// Leaves the cash alone. Ok_CheckInternet closes the panel and brings the gun back.
void VehicleSelection::RewardFailed() {
    play_cue(SoundsLocation::ButtonSound);
    set_active(CheckInternet, true);
    set_active(gun, false);
}

void VehicleSelection::Ok_CheckInternet() {
    play_cue(SoundsLocation::ButtonSound);
    set_active(CheckInternet, false);
    ShowControls();
}

// Closes CheckInternet as well, in case an earlier attempt left it open behind the reward panel.
void VehicleSelection::Ok_Rewardadd() {
    play_cue(SoundsLocation::ButtonSound);
    set_active(youAreRewarded, false);
    set_active(CheckInternet, false);
    ShowControls();
}

// The quoted names are the keys by which fields and handlers are found, so a renamed member should
// keep its text unless the data using it changes too.
void VehicleSelection::reflect(TypeBuilder<VehicleSelection>& t) {
    t.field("UseLoading", &VehicleSelection::UseLoading)
        .field("RewardedCoins", &VehicleSelection::RewardedCoins)
        .field("ModelSpecs", &VehicleSelection::ModelSpecs)
        .field("Items", &VehicleSelection::Items)
        .field("arrayIndex", &VehicleSelection::arrayIndex)
        .field("specsSlider", &VehicleSelection::specsSlider)
        .field("SkinMaterial", &VehicleSelection::SkinMaterial)
        .field("totalCashText", &VehicleSelection::totalCashText)
        .field("PriceText", &VehicleSelection::PriceText)
        .field("buyButton", &VehicleSelection::buyButton)
        .field("selectButton", &VehicleSelection::selectButton)
        .field("priceBG", &VehicleSelection::priceBG)
        .field("nextButton", &VehicleSelection::nextButton)
        .field("previousButton", &VehicleSelection::previousButton)
        .field("Play", &VehicleSelection::Play)
        .field("hud", &VehicleSelection::hud)
        .field("gun", &VehicleSelection::gun)
        .field("ConfirmBuy", &VehicleSelection::ConfirmBuy)
        .field("ConfirmMessage", &VehicleSelection::ConfirmMessage)
        .field("NECMessage", &VehicleSelection::NECMessage)
        .field("PermissionForAd", &VehicleSelection::PermissionForAd)
        .field("CheckInternet", &VehicleSelection::CheckInternet)
        .field("youAreRewarded", &VehicleSelection::youAreRewarded)
        .handler("Next", &VehicleSelection::Next)
        .handler("Previous", &VehicleSelection::Previous)
        .handler("Buy", &VehicleSelection::Buy)
        .handler("Yes", &VehicleSelection::Yes)
        .handler("No", &VehicleSelection::No)
        .handler("OKButton", &VehicleSelection::OKButton)
        .handler("Select", &VehicleSelection::Select)
        .handler("Back_Scene", &VehicleSelection::Back_Scene)
        .handler("WatchVideo", &VehicleSelection::WatchVideo)
        .handler("WatchVideo_yes", &VehicleSelection::WatchVideo_yes)
        .handler("WatchVideo_No", &VehicleSelection::WatchVideo_No)
        .handler("Ok_CheckInternet", &VehicleSelection::Ok_CheckInternet)
        .handler("Ok_Rewardadd", &VehicleSelection::Ok_Rewardadd)
        .handler("RewardSuccessfull", &VehicleSelection::RewardSuccessfull)
        .handler("RewardFailed", &VehicleSelection::RewardFailed);
}

}  // namespace ls
