// The one ad service: start-up with consent, the banner, rotating interstitials and rewarded
// videos. Survives scene loads; later copies remove themselves.
#pragma once

#include <functional>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/sequence.h"

namespace ls {

template <class T>
struct TypeBuilder;

class MobAdsNetwork : public Component {
  public:
    /// The live ad service; callers check it before calling (the main menu reads
    /// `instance->initialized` directly, so the service exists before any main menu).
    static Instance<MobAdsNetwork> instance;

    /// The SDK has been started.
    bool initialized = false;

    /// Starts the SDK once; while offline, retries every 5 s of real time.
    void InitializeAds();
    /// Records Show and shows the banner, creating it first if there is none.
    void showBanner();
    /// Records Hide and hides the banner.
    void HideBanner();
    /// Shows the loaded interstitial, or advances the rotation when online and initialised.
    void ShowInterstitial();
    void LoadInterstitial(int id);
    void LoadInterstitial();
    /// Stores the callbacks; shows `permissionPopup` when an ad is ready, otherwise shows
    /// `CheckInternet` and calls `Fail`.
    void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail,
                        Ref<SceneObject> CheckInternet, Ref<SceneObject> permissionPopup);
    /// Shows the rewarded ad if it is loaded; otherwise does nothing (the mission's).
    void ShowRewardedVideo();
    /// The same, for the vehicle store.
    void ShowRewardedVideoSelection();
    void CreateAndLoadRewardedAd();
    void RemoveRewardedEvents();
    /// Opens the app's store page (bound to a button).
    void RateUs();

    // Fields (ids, consent, banner state, the SDK objects) are declared by the ads subsystem
    // below this line.

    static void reflect(TypeBuilder<MobAdsNetwork>& t);
};

}  // namespace ls
