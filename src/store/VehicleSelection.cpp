#include "store/VehicleSelection.h"

#include <algorithm>

#include "ads/MobAdsNetwork.h"
#include "audio/SoundsManager.h"
#include "frontend/Loading.h"
#include "mission/progress_keys.h"
#include "platform/reflection.h"
#include "platform/render/material.h"
#include "platform/texture.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "platform/world.h"
#include "store/store_common.h"

namespace ls {

template <>
const EnumTable<SetLoading>& enum_table<SetLoading>() {
    static const EnumTable<SetLoading> t{{{"yes", SetLoading::yes}, {"no", SetLoading::no}}};
    return t;
}

namespace {

/// Seconds the loading screen waits after its interstitial request when Select leaves.
constexpr float kSelectLoadingTime = 5.0f;

void set_text(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->text = text;
}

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
        .field("SkinTexture", &SelectedModelCharacteristics::SkinTexture);
}

const SelectedModelCharacteristics* VehicleSelection::current() const {
    if (arrayIndex < 0 || arrayIndex >= static_cast<int>(ModelSpecs.size())) return nullptr;
    return &ModelSpecs[arrayIndex];
}

void VehicleSelection::on_start() {
    set_text(totalCashText, store::bare_cash(store::cash()));
    time().set_scale(1);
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
    float ratings[3] = {model ? model->Speed : 0, model ? model->Brakes : 0,
                        model ? model->RoadGrip : 0};
    float t = std::clamp(time().delta(), 0.0f, 1.0f);
    for (size_t k = 0; k < 3 && k < specsSlider.size(); ++k)
        if (Image* bar = specsSlider[k].get())
            bar->set_fill_amount(bar->fill() + (ratings[k] / 100.0f - bar->fill()) * t);
    if (SkinMaterial && model && SkinMaterial->main_texture != model->SkinTexture)
        SkinMaterial->set_main_texture(model->SkinTexture);
}

void VehicleSelection::ShowOwned() {
    store::show(priceBG, false);
    store::show(buyButton, false);
    store::show(selectButton, true);
}

void VehicleSelection::ShowPriceAndBuy() {
    if (const SelectedModelCharacteristics* model = current())
        set_text(PriceText, std::to_string(model->Price));
    store::show(buyButton, true);
    store::show(priceBG, true);
    store::show(selectButton, false);
}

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

void VehicleSelection::SetStepButtons() {
    set_interactable(nextButton, arrayIndex + 1 != Items);
    set_interactable(previousButton, arrayIndex != 0);
}

void VehicleSelection::Cue(SoundsLocation cue) {
    if (SoundsManager* s = SoundsManager::instance.get()) s->Play_Sound(cue);
}

void VehicleSelection::Next() {
    if (arrayIndex < Items - 1) {
        ++arrayIndex;
        ShowModel(false);
    }
    SetStepButtons();
    Cue(SoundsLocation::N_P_BtnSoun);
}

void VehicleSelection::Previous() {
    if (arrayIndex > 0) {
        --arrayIndex;
        ShowModel(true);
    }
    SetStepButtons();
    Cue(SoundsLocation::N_P_BtnSoun);
}

void VehicleSelection::Buy() {
    const SelectedModelCharacteristics* model = current();
    bool affordable = model && store::cash() >= model->Price;
    store::show(affordable ? ConfirmBuy : NECMessage, true);
    Cue(SoundsLocation::ButtonSound);
    store::show(hud, false);
    store::show(gun, false);
}

void VehicleSelection::Yes() {
    const SelectedModelCharacteristics* model = current();
    int price = model ? model->Price : 0;
    set_text(PriceText, std::to_string(price));
    int balance = store::cash() - price;
    store::set_cash(balance);
    set_text(totalCashText, store::dollar_cash(balance));
    store::mark_owned(arrayIndex);
    prefs().set_int(progress_keys::purchase_mark_key(arrayIndex), 1);
    store::show(buyButton, false);
    store::show(selectButton, true);
    store::show(ConfirmBuy, false);
    store::show(priceBG, false);
    ShowControls();
    Cue(SoundsLocation::ButtonSound);
}

void VehicleSelection::No() {
    ShowControls();
    store::show(ConfirmBuy, false);
    Cue(SoundsLocation::ButtonSound);
}

void VehicleSelection::OKButton() {
    store::show(NECMessage, false);
    ShowControls();
    Cue(SoundsLocation::ButtonSound);
}

void VehicleSelection::ShowControls() {
    store::show(hud, true);
    store::show(gun, true);
}

void VehicleSelection::Select() {
    if (store::item_owned(arrayIndex)) prefs().set_int(progress_keys::EquipedItem, arrayIndex);
    if (const SelectedModelCharacteristics* model = current())
        prefs().set_float(progress_keys::Speed, model->Speed);
    store::show(gun, false);
    int next = world().scene_index() + 1;
    Loading* loading = Loading::instance.get();
    if (UseLoading == SetLoading::yes && loading) {
        loading->LoadingScreen(next, kSelectLoadingTime);
    } else {
        if (UseLoading == SetLoading::yes)
            log_line("VehicleSelection: no Loading in this scene; the next scene loads at once");
        world().load_scene(next);
    }
    Cue(SoundsLocation::PlayBtnSoun);
    log_line("Array Index is " + std::to_string(prefs().get_int(progress_keys::EquipedItem)));
}

void VehicleSelection::Back_Scene() {
    world().load_scene(world().scene_index() - 1);
    Cue(SoundsLocation::ButtonSound);
}

void VehicleSelection::WatchVideo() {
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) {
        // The ad service keeps these past this scene: they must not outlive the store.
        Ref<VehicleSelection> self(this);
        ads->ShowRewardedAd(
            [self] {
                if (VehicleSelection* s = self.get()) s->RewardSuccessfull();
            },
            [self] {
                if (VehicleSelection* s = self.get()) s->RewardFailed();
            },
            CheckInternet, PermissionForAd);
    }
    store::show(PermissionForAd, true);
    store::show(gun, false);
    Cue(SoundsLocation::ButtonSound);
}

void VehicleSelection::WatchVideo_yes() {
    if (device().online()) {
        if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) ads->ShowRewardedVideoSelection();
    } else {
        store::show(CheckInternet, true);
        store::show(PermissionForAd, false);
    }
    Cue(SoundsLocation::ButtonSound);
}

void VehicleSelection::WatchVideo_No() {
    store::show(PermissionForAd, false);
    store::show(CheckInternet, false);
    store::show(gun, true);
    Cue(SoundsLocation::ButtonSound);
}

void VehicleSelection::RewardSuccessfull() {
    store::show(PermissionForAd, false);
    Cue(SoundsLocation::ButtonSound);
    int balance = store::cash() + RewardedCoins;
    store::set_cash(balance);
    set_text(totalCashText, store::dollar_cash(balance));
    store::show(youAreRewarded, true);
}

void VehicleSelection::RewardFailed() {
    Cue(SoundsLocation::ButtonSound);
    store::show(CheckInternet, true);
    store::show(gun, false);
}

void VehicleSelection::Ok_CheckInternet() {
    Cue(SoundsLocation::ButtonSound);
    store::show(CheckInternet, false);
    ShowControls();
}

void VehicleSelection::Ok_Rewardadd() {
    Cue(SoundsLocation::ButtonSound);
    store::show(youAreRewarded, false);
    store::show(CheckInternet, false);
    ShowControls();
}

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
