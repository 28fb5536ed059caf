// The weapon store screen: step through the weapons, buy them with the saved cash, equip one.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class AudioSource;
class Slider;
class Text;

class playerStoreManager : public Component {
  public:
    /// One panel per item; its length is the number of items.
    std::vector<Ref<SceneObject>> itemSwipe;
    std::vector<Ref<SceneObject>> ModelSwipe;
    Ref<Slider> FirstProperty, SecondProperty, ThirdProperty;
    std::vector<float> FirstValues, SecondValues, ThirdValues;
    /// Each item's price label; its text is the price.
    std::vector<Ref<Text>> ItemPrices;
    std::vector<Ref<SceneObject>> ItemPricesImages;
    Ref<SceneObject> buy_button, select_button, selected_button;
    Ref<SceneObject> ConfirmBuy, NECMessage;
    /// Each item's name label, and the confirmation's question that Buy fills with the
    /// current item's name and price.
    std::vector<Ref<Text>> ItemNames;
    Ref<Text> ConfirmMessage;
    Ref<SceneObject> next_button, prev_button;
    Ref<SceneObject> VideoButton;
    Ref<Text> totalCashText;
    /// The screen's click cue.
    Ref<AudioSource> BtnClickSound;
    int arrayIndex = 0;
    /// Price of the current unowned item, read from its label.
    int ItemPrice = 0;
    /// The open confirmation panel is for an affordable purchase.
    bool confirmation = false;

    void on_start() override;

    /// "Next", "Previous", "Buy", "Equipe", "Back" or "Proceed"; always refreshes the steps.
    void BtnController(std::string name);
    /// "Yes" completes the confirmed purchase; "No" cancels it.
    void YNButton(std::string btnName);
    void OKButton();
    /// Plays the click source when "Sound" is 1.
    void BtnSoundControl();

    static void reflect(TypeBuilder<playerStoreManager>& t);

  private:
    int item_count() const { return static_cast<int>(itemSwipe.size()); }
    void ShowCurrentItem();
    void ShowOwnedButtons();
    void ShowPriceAndBuy(int i);
    void SetProperties(int i);
    void RefreshStepButtons();
    void Buy();
    void Equipe();
    void Purchase();

    // The current item's label held a readable price; an unreadable one is never affordable.
    bool priceReadable_ = true;
};

}  // namespace ls
