/*
 * Runs a store screen over parallel arrays that all use arrayIndex as the current item. Button
 * presses reach BtnController by name; a step moves the index and redraws the panel, model,
 * sliders and buttons, with the saved ownership choosing between price and equip buttons. A
 * purchase takes two presses: Buy compares the cash with ItemPrice and keeps the answer in
 * confirmation, then YNButton acts on it. ShowPriceAndBuy refreshes ItemPrice and priceReadable_,
 * so it has to run for an unowned item before Buy.
 */
#include "store/playerStoreManager.h"

#include <fmt/format.h>

#include "game_core/objects.h"
#include "game_core/progress_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/reflection.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"
#include "platform/world.h"
#include "store/store_common.h"

namespace ls {

namespace {

// Entry i of a scene-set array, or an empty value when the scene gave too few (the data check
// names the short array).
template <class T>
T entry(const std::vector<T>& v, int i) {
    // The size is cast to int so that a negative i is compared as a signed number. With three
    // entries, i = 3 gives T{}: 0 for a float, an unset reference for a Ref.
    return i >= 0 && i < static_cast<int>(v.size()) ? v[i] : T{};
}

// An unset slider is skipped, and a values array that is too short puts its slider at 0.
void set_slider(const Ref<Slider>& slider, const std::vector<float>& values, int i) {
    if (Slider* s = slider.get()) s->set_value(entry(values, i));
}

}  // namespace

void playerStoreManager::on_start() {
    set_active(VideoButton, false);
    confirmation = false;
    time().set_scale(1);
    if (Text* t = totalCashText.get()) t->text = store::bare_cash(store::cash());
    // Item 0 needs no purchase. This has to precede the item_owned check below, or a first visit
    // that opens on item 0 would offer it for sale.
    store::mark_owned(0);
    // Both states are written for every item, so the panels and models left active in the scene
    // don't matter.
    for (int i = 0; i < item_count(); ++i) {
        bool current = i == arrayIndex;
        set_active(entry(itemSwipe, i), current);
        set_active(entry(ModelSwipe, i), current);
    }
    SetProperties(arrayIndex);
    if (store::item_owned(arrayIndex))
        ShowOwnedButtons();
    else
        ShowPriceAndBuy(arrayIndex);  // not left to the scene: a store may open on any item
    RefreshStepButtons();
}

void playerStoreManager::SetProperties(int i) {
    set_slider(FirstProperty, FirstValues, i);
    set_slider(SecondProperty, SecondValues, i);
    set_slider(ThirdProperty, ThirdValues, i);
}

// The saved EquipeItem decides which one of the select and selected buttons is on: with 2 saved,
// item 2 shows selected and any other owned item shows select.
void playerStoreManager::ShowOwnedButtons() {
    set_active(buy_button, false);
    bool equipped = prefs().get_int(progress_keys::EquipeItem) == arrayIndex;
    set_active(select_button, !equipped);
    set_active(selected_button, equipped);
}

// The label is both display and data: its text is parsed on each call. A missing or unreadable
// label leaves ItemPrice at 0, which any cash of 0 or more would cover, so priceReadable_ has to
// carry the refusal to Buy.
void playerStoreManager::ShowPriceAndBuy(int i) {
    Text* label = entry(ItemPrices, i).get();
    std::optional<int> price = label ? store::parse_price(label->text) : std::nullopt;
    priceReadable_ = price.has_value();
    ItemPrice = price.value_or(0);
    if (!priceReadable_) {
        SceneObject* panel = entry(itemSwipe, i).get();
        log_line(fmt::format(
            "playerStoreManager: item {} ({}) has the price \"{}\", not a whole number; it "
            "cannot be bought",
            i, panel ? panel->name() : "no panel", label ? label->text : "(no label)"));
    }
    // Owned items have their label and price image switched off elsewhere, so both are switched on
    // again here.
    if (label) label->set_enabled(true);
    set_active(entry(ItemPricesImages, i), true);
    set_active(buy_button, true);
    set_active(select_button, false);
    set_active(selected_button, false);
}

void playerStoreManager::ShowCurrentItem() {
    SetProperties(arrayIndex);
    // The others go off before the current item goes on, so an object listed under two indexes
    // still ends up active.
    for (int i = 0; i < item_count(); ++i) {
        if (i == arrayIndex) continue;
        set_active(entry(itemSwipe, i), false);
        set_active(entry(ModelSwipe, i), false);
    }
    set_active(entry(itemSwipe, arrayIndex), true);
    set_active(entry(ModelSwipe, arrayIndex), true);
    if (store::item_owned(arrayIndex)) {
        if (Text* label = entry(ItemPrices, arrayIndex).get()) label->set_enabled(false);
        set_active(entry(ItemPricesImages, arrayIndex), false);
        ShowOwnedButtons();
    } else {
        ShowPriceAndBuy(arrayIndex);
    }
}

// With three items, index 0 hides the previous button and index 2 the next one; a single item
// hides both.
void playerStoreManager::RefreshStepButtons() {
    set_active(next_button, arrayIndex != item_count() - 1);
    set_active(prev_button, arrayIndex != 0);
}

// Buy and Equipe play the click themselves, so their branches don't. An unknown name plays nothing
// and only refreshes the step buttons.
void playerStoreManager::BtnController(std::string name) {
    if (name == "Next") {
        BtnSoundControl();
        // The index is bounded here as well as by hiding the button: a "Next" on the last item
        // clicks but doesn't move.
        if (arrayIndex < item_count() - 1) {
            ++arrayIndex;
            ShowCurrentItem();
        }
    } else if (name == "Previous") {
        BtnSoundControl();
        if (arrayIndex > 0) {
            --arrayIndex;
            ShowCurrentItem();
        }
    } else if (name == "Buy") {
        Buy();
    } else if (name == "Equipe") {
        Equipe();
    } else if (name == "Back") {
        BtnSoundControl();
        world().load_scene(std::string("MainMenu"));
    } else if (name == "Proceed") {
        BtnSoundControl();
        world().load_scene(std::string("LevelSelection"));
    }
    RefreshStepButtons();
}

// Cash equal to the price is enough: 400 buys an item at 400. The question is rewritten only when
// the purchase can go ahead, and a missing name label passes an empty name, which buy_question
// words as "this item".
void playerStoreManager::Buy() {
    BtnSoundControl();
    confirmation = priceReadable_ && store::cash() >= ItemPrice;
    if (Text* question = ConfirmMessage.get(); question && confirmation) {
        const Text* name = entry(ItemNames, arrayIndex).get();
        question->text = store::buy_question(name ? name->text : "", ItemPrice);
    }
    set_active(confirmation ? ConfirmBuy : NECMessage, true);
}

// EquipeItem is the key ShowOwnedButtons compares with arrayIndex, so the choice shows again when
// the player steps back to this item.
void playerStoreManager::Equipe() {
    BtnSoundControl();
    if (store::item_owned(arrayIndex)) {
        prefs().set_int(progress_keys::EquipeItem, arrayIndex);
        prefs().set_int(progress_keys::CurrentItem, arrayIndex);
    }
    set_active(buy_button, false);
    set_active(select_button, false);
    set_active(selected_button, true);
}

// "Yes" buys only if the last Buy found the item affordable. Both answers close the panel; other
// names just click.
void playerStoreManager::YNButton(std::string btnName) {
    BtnSoundControl();
    if (btnName == "Yes") {
        if (confirmation) Purchase();
        set_active(ConfirmBuy, false);
    } else if (btnName == "No") {
        set_active(ConfirmBuy, false);
    }
}

// Subtracts without checking the cash, so it relies on Buy having done so for the same arrayIndex
// and ItemPrice. With 1000 saved and a price of 400, 600 is stored and the label reads "$ 600".
void playerStoreManager::Purchase() {
    if (Text* label = entry(ItemPrices, arrayIndex).get()) label->set_enabled(false);
    set_active(entry(ItemPricesImages, arrayIndex), false);
    store::mark_owned(arrayIndex);
    int balance = store::cash() - ItemPrice;
    store::set_cash(balance);
    if (Text* t = totalCashText.get()) t->text = store::dollar_cash(balance);
    set_active(buy_button, false);
    // A bought item isn't equipped yet, so select is offered rather than selected.
    set_active(select_button, true);
    set_active(selected_button, false);
}

void playerStoreManager::OKButton() {
    BtnSoundControl();
    set_active(NECMessage, false);
}

void playerStoreManager::BtnSoundControl() {
    if (prefs().get_int(progress_keys::Sound) != 1) return;
    if (AudioSource* click = BtnClickSound.get()) click->play();
}

// The strings are the registered names, separate from the C++ identifiers. priceReadable_ isn't
// registered, as ShowPriceAndBuy works it out anew.
void playerStoreManager::reflect(TypeBuilder<playerStoreManager>& t) {
    t.field("itemSwipe", &playerStoreManager::itemSwipe)
        .field("ModelSwipe", &playerStoreManager::ModelSwipe)
        .field("FirstProperty", &playerStoreManager::FirstProperty)
        .field("SecondProperty", &playerStoreManager::SecondProperty)
        .field("ThirdProperty", &playerStoreManager::ThirdProperty)
        .field("FirstValues", &playerStoreManager::FirstValues)
        .field("SecondValues", &playerStoreManager::SecondValues)
        .field("ThirdValues", &playerStoreManager::ThirdValues)
        .field("ItemPrices", &playerStoreManager::ItemPrices)
        .field("ItemPricesImages", &playerStoreManager::ItemPricesImages)
        .field("buy_button", &playerStoreManager::buy_button)
        .field("select_button", &playerStoreManager::select_button)
        .field("selected_button", &playerStoreManager::selected_button)
        .field("ConfirmBuy", &playerStoreManager::ConfirmBuy)
        .field("ItemNames", &playerStoreManager::ItemNames)
        .field("ConfirmMessage", &playerStoreManager::ConfirmMessage)
        .field("NECMessage", &playerStoreManager::NECMessage)
        .field("next_button", &playerStoreManager::next_button)
        .field("prev_button", &playerStoreManager::prev_button)
        .field("VideoButton", &playerStoreManager::VideoButton)
        .field("totalCashText", &playerStoreManager::totalCashText)
        .field("BtnClickSound", &playerStoreManager::BtnClickSound)
        .field("arrayIndex", &playerStoreManager::arrayIndex)
        .field("ItemPrice", &playerStoreManager::ItemPrice)
        .field("confirmation", &playerStoreManager::confirmation)
        .handler("BtnController", &playerStoreManager::BtnController)
        .handler("YNButton", &playerStoreManager::YNButton)
        .handler("OKButton", &playerStoreManager::OKButton)
        .handler("BtnSoundControl", &playerStoreManager::BtnSoundControl);
}

}  // namespace ls
