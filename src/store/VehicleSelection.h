// The character store screen: step through the models, buy them with the saved cash or earn cash
// with a rewarded video, and select an owned one to play with ("EquipedItem").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/enum_table.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
template <class T>
struct FieldBuilder;
class Button;
class Image;
class Material;
class Text;
class Texture;

/// How Select leaves the screen: through the loading screen, or straight to the next scene.
enum class SetLoading { yes = 0, no = 1 };
template <>
const EnumTable<SetLoading>& enum_table<SetLoading>();

/// One model of the store, as the scene gives it.
struct SelectedModelCharacteristics {
    /// Ratings. [0, 100]
    float Speed = 0;
    float Brakes = 0;
    float RoadGrip = 0;
    int Price = 0;
    /// Named in the buy confirmation.
    std::string Name;
    std::shared_ptr<Texture> SkinTexture;

    static void reflect(FieldBuilder<SelectedModelCharacteristics>& f);
};

class VehicleSelection : public Component {
  public:
    SetLoading UseLoading = SetLoading::yes;
    /// Cash paid for one rewarded video.
    int RewardedCoins = 0;
    std::vector<SelectedModelCharacteristics> ModelSpecs;
    /// Number of models; equals the length of ModelSpecs.
    int Items = 0;
    int arrayIndex = 0;
    /// Fill bars of Speed, Brakes and RoadGrip.
    std::vector<Ref<Image>> specsSlider;
    /// Display material whose main texture follows the current model.
    std::shared_ptr<Material> SkinMaterial;
    Ref<Text> totalCashText, PriceText;
    Ref<SceneObject> buyButton, selectButton, priceBG;
    /// Objects with a Button: made non-interactable at the ends of the row.
    Ref<SceneObject> nextButton, previousButton;
    Ref<Button> Play;
    /// The screen's controls, hidden while a purchase dialog is open.
    Ref<SceneObject> hud;
    /// The displayed model, hidden while a pop-up is open.
    Ref<SceneObject> gun;
    Ref<SceneObject> ConfirmBuy, NECMessage;
    /// The confirmation's question; Buy names the model and its price in it.
    Ref<Text> ConfirmMessage;
    Ref<SceneObject> PermissionForAd, CheckInternet, youAreRewarded;

    void on_start() override;
    void on_frame() override;

    void Next();
    void Previous();
    void Buy();
    void Yes();
    void No();
    void OKButton();
    /// Saves the selection and leaves forward.
    void Select();
    void Back_Scene();
    void WatchVideo();
    void WatchVideo_yes();
    void WatchVideo_No();
    void Ok_CheckInternet();
    void Ok_Rewardadd();
    /// The ad service's callbacks.
    void RewardSuccessfull();
    void RewardFailed();

    static void reflect(TypeBuilder<VehicleSelection>& t);

  private:
    const SelectedModelCharacteristics* current() const;
    void ShowModel(bool hidePlay);
    void ShowOwned();
    void ShowPriceAndBuy();
    void SetStepButtons();
    void ShowControls();
};

}  // namespace ls
