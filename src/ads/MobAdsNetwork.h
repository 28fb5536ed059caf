// The one ad service: start-up with consent, the banner, rotating interstitials and rewarded
// videos. Survives scene loads; later copies remove themselves.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/BannerStatus.h"
#include "platform/ads_sdk.h"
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

    // -- Settings (scene fields; an id or package name the scene leaves empty is filled from
    //    the game's settings at creation) --------------------------------------------------
    std::string BannerID;
    std::string RewardedVideoId;
    /// The app's store identifier, shown at start and used by RateUs.
    std::string PackageName;
    /// Interstitial ad-unit ids, loaded in turn. An empty list loads no interstitial.
    std::vector<std::string> InterstitialIds;
    bool bannerUsed = true;
    bool intersitialUsed = true;
    bool rewardedAdUsed = true;

    // -- State --------------------------------------------------------------------------------
    /// The banner state that screens last asked for; applied again when a banner loads.
    BannerStatus statusOfBanner = BannerStatus::Show;
    /// Index of the interstitial id loaded by the last advance of the rotation.
    int interstitialCounter = -1;
    /// A delayed start-up retry is pending.
    bool initializedCalled = false;
    /// The callbacks of the last ShowRewardedAd caller; replaced by each call, never cleared.
    std::function<void()> successAction;
    std::function<void()> failAction;

    static std::shared_ptr<BannerView> bannerView;
    static std::shared_ptr<InterstitialAd> interstitial;
    static std::shared_ptr<RewardedAd> rewardedAd;

    /// The retry that InitializeAds starts while offline: at most one waits at a time.
    Sequence InitializeWithTimeDelay();
    /// Keyword "game"; "npa" = "1" unless the player accepted personalised ads.
    AdRequest CreateAdRequest();
    /// Replaces the banner with a new one and loads it.
    void loadBanner();

    void on_create() override;
    void on_start() override;

    static void reflect(TypeBuilder<MobAdsNetwork>& t);

  private:
    void HandleInitCompleteAction(const AdInitStatus& status);

    void HandleAdLoaded();
    void HandleAdFailedToLoad(const std::string& message);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeftApplication();

    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();

    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void OnSuccess(const Reward& reward);
    void HandleRewardedAdClosed();

    void FillFromSettings();
    /// A handler for the SDK that does nothing once this service is gone.
    template <class... Args>
    std::function<void(Args...)> bound(void (MobAdsNetwork::*fn)(Args...));
};

}  // namespace ls
