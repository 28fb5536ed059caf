/*
 * Runs the game's ads through callbacks from the ads SDK. Start-up waits for a connection, and its
 * completion handler loads the ad kinds that are switched on. After that, each kind follows its
 * own cycle: the banner reapplies the last requested status when it loads, interstitials step
 * through a list of ids, and a rewarded ad is replaced once it closes or fails. The ad objects are
 * static and so shared by the class, while flags, ids and caller callbacks belong to the
 * component.
 */
#include "ads/MobAdsNetwork.h"
#include "game_core/progress_keys.h"

#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/settings.h"
#include "platform/world.h"

namespace ls {

namespace {
constexpr std::string_view kConsentKey = progress_keys::ConsentSet;
constexpr float kRetrySeconds = 5.0f;
}  // namespace

template <>
const EnumTable<BannerStatus>& enum_table<BannerStatus>() {
    static const EnumTable<BannerStatus> table{
        {{"Show", BannerStatus::Show}, {"Hide", BannerStatus::Hide}}};
    return table;
}

Instance<MobAdsNetwork> MobAdsNetwork::instance;
// Static, so these can outlive the component that made them; on_create destroys what an earlier
// service left before a new one starts.
std::shared_ptr<BannerView> MobAdsNetwork::bannerView;
std::shared_ptr<InterstitialAd> MobAdsNetwork::interstitial;
std::shared_ptr<RewardedAd> MobAdsNetwork::rewardedAd;

template <class... Args>
std::function<void(Args...)> MobAdsNetwork::bound(void (MobAdsNetwork::*fn)(Args...)) {
    // The handler holds a Ref instead of a bare this, because the SDK may call back after the
    // component has been destroyed; get() is then null and the call is dropped.
    return [self = Ref<MobAdsNetwork>(this), fn](Args... args) {
        if (MobAdsNetwork* s = self.get()) (s->*fn)(args...);
    };
}

// -- One service across scenes -----------------------------------------------------------------

void MobAdsNetwork::on_create() {
    // A duplicate must leave before the clean-up below, which would otherwise destroy the ads that
    // the live service is using.
    if (instance) {
        world().destroy(object());
        return;
    }
    world().keep_across_loads(object());
    instance = this;
    // Ads left by a service of an earlier world belong to nobody now.
    for (std::shared_ptr<Ad> ad :
         {std::shared_ptr<Ad>(bannerView), std::shared_ptr<Ad>(interstitial),
          std::shared_ptr<Ad>(rewardedAd)})
        if (ad) ad->destroy();
    bannerView.reset();
    interstitial.reset();
    rewardedAd.reset();
    FillFromSettings();
}

// Values set in the scene win; only empty ones are filled. It runs during creation, so on_start
// already sees the final PackageName.
void MobAdsNetwork::FillFromSettings() {
    const Settings& s = settings();
    if (BannerID.empty()) BannerID = s.ads.banner_id;
    if (RewardedVideoId.empty()) RewardedVideoId = s.ads.rewarded_id;
    if (InterstitialIds.empty()) InterstitialIds = s.ads.interstitial_ids;
    if (PackageName.empty()) PackageName = s.application_id;
}

void MobAdsNetwork::on_start() {
    // Once the live service has started the SDK, the package name is not logged again.
    if (instance && instance->initialized) return;
    if (PackageName.empty())
        log_line("Enter a valid package name in inspector view!");
    else
        log_line("Package Name IS :" + PackageName);
}

// -- Start-up ------------------------------------------------------------------------------------

void MobAdsNetwork::InitializeAds() {
    if (initialized) return;
    // Offline, nothing is sent to the SDK; the sequence calls this method again after the wait,
    // and the online check is repeated then.
    if (!device().online()) {
        start_sequence(InitializeWithTimeDelay());
        return;
    }
    AdsSdk& sdk = ads_sdk();
    // Consent is handed over before initialize. With no stored choice the SDK is told nothing,
    // which differs from passing a refusal.
    if (prefs().has_key(kConsentKey))
        sdk.set_second_network_consent(prefs().get_int(kConsentKey) == 1);
    // Start-up finishes in the callback: initialized stays false until HandleInitCompleteAction
    // runs, and the first ads are loaded there.
    sdk.initialize(bound(&MobAdsNetwork::HandleInitCompleteAction));
    sdk.set_app_pause_on_background(true);
}

Sequence MobAdsNetwork::InitializeWithTimeDelay() {
    // A retry is already waiting, so this sequence ends without scheduling another.
    if (initializedCalled) {
        co_await wait_real(0);
        co_return;
    }
    initializedCalled = true;
    co_await wait_real(kRetrySeconds);
    // Cleared before the new attempt, because a still-offline InitializeAds starts this sequence
    // again, and a flag left set would end the retries. Offline throughout, attempts come about 5
    // s apart: 0, 5, 10 and so on.
    initializedCalled = false;
    InitializeAds();
}

void MobAdsNetwork::HandleInitCompleteAction(const AdInitStatus&) {
    initialized = true;
    if (intersitialUsed) LoadInterstitial(0);
    if (bannerUsed) loadBanner();
    if (rewardedAdUsed) CreateAndLoadRewardedAd();
    // Matches the index 0 loaded above, since LoadInterstitial(int) leaves the counter alone. The
    // next advance therefore takes index 1.
    interstitialCounter = 0;
}

AdRequest MobAdsNetwork::CreateAdRequest() {
    AdRequest request;
    request.add_keyword("game");
    // Read for every request, so a changed choice applies from the next load; any value other than
    // 1 adds the extra.
    if (prefs().get_int(kConsentKey) != 1) request.add_extra("npa", "1");
    return request;
}

// -- Banner ---------------------------------------------------------------------------------------

void MobAdsNetwork::loadBanner() {
    // The old view must be destroyed before the pointer is overwritten, as this class has no other
    // handle to it.
    if (bannerView) bannerView->destroy();
    bannerView = ads_sdk().create_banner(BannerID, AdSize::banner(), AdPosition::TopLeft);
    // Handlers are attached before load so that no outcome can arrive unheard.
    bannerView->events = {
        .loaded = bound(&MobAdsNetwork::HandleAdLoaded),
        .failed_to_load = bound(&MobAdsNetwork::HandleAdFailedToLoad),
        .opening = bound(&MobAdsNetwork::HandleAdOpened),
        .closed = bound(&MobAdsNetwork::HandleAdClosed),
        .left_application = bound(&MobAdsNetwork::HandleAdLeftApplication),
    };
    bannerView->load(CreateAdRequest());
}

void MobAdsNetwork::showBanner() {
    // Recorded first because HandleAdLoaded reads it. When there is no view yet, this call only
    // begins a load, and the banner is shown from that handler.
    statusOfBanner = BannerStatus::Show;
    if (!bannerView)
        loadBanner();
    else if (initialized)
        bannerView->show();
}

void MobAdsNetwork::HideBanner() {
    // Recorded even when there is nothing to hide, so a banner still loading is hidden on arrival.
    statusOfBanner = BannerStatus::Hide;
    if (initialized && bannerView) bannerView->hide();
}

void MobAdsNetwork::HandleAdLoaded() {
    log_line("HandleAdLoaded event received");
    // The request may have changed during the load: Show, then Hide before the ad arrives, ends
    // here with HideBanner.
    if (statusOfBanner == BannerStatus::Hide)
        HideBanner();
    else
        showBanner();
}

void MobAdsNetwork::HandleAdFailedToLoad(const std::string& message) {
    log_line("HandleFailedToReceiveAd event received with message: " + message);
}

void MobAdsNetwork::HandleAdOpened() {
    log_line("HandleAdOpened event received");
}

void MobAdsNetwork::HandleAdClosed() {
    log_line("HandleAdClosed event received");
}

void MobAdsNetwork::HandleAdLeftApplication() {
    log_line("HandleAdLeftApplication event received");
}

void MobAdsNetwork::RateUs() {
    device().open_url(settings().store_page_for(device(), PackageName));
}

// -- Interstitials --------------------------------------------------------------------------------

void MobAdsNetwork::ShowInterstitial() {
    // An ad is shown only if it is ready at this moment. Otherwise the call just starts a load,
    // and a later call can show the result; it does not pop up by itself.
    if (interstitial && interstitial->is_loaded()) {
        interstitial->show();
        return;
    }
    if (device().online() && initialized) LoadInterstitial();
}

void MobAdsNetwork::LoadInterstitial(int id) {
    // This check also stops endless recursion: with an empty list index 0 would be out of range,
    // and the two overloads would keep calling each other.
    if (InterstitialIds.empty()) return;
    // An index outside the list falls back to the rotation. With three ids, -1 and 3 both do so,
    // while 0 to 2 load directly.
    if (id < 0 || id >= static_cast<int>(InterstitialIds.size())) {
        LoadInterstitial();
        return;
    }
    if (interstitial) interstitial->destroy();
    interstitial = ads_sdk().create_interstitial(InterstitialIds[id]);
    interstitial->events = {
        .loaded = bound(&MobAdsNetwork::HandleInterstitialLoaded),
        .failed_to_load = bound(&MobAdsNetwork::HandleInterstitialFailedToLoad),
        .opening = bound(&MobAdsNetwork::HandleInterstitialOpened),
        .closed = bound(&MobAdsNetwork::HandleInterstitialClosed),
        .left_application = bound(&MobAdsNetwork::HandleInterstitialLeftApplication),
    };
    interstitial->load(CreateAdRequest());
}

// Advances before loading and wraps at the end: with three ids the counter goes 0, 1, 2, 0. From
// its initial -1 the first advance gives 0.
void MobAdsNetwork::LoadInterstitial() {
    if (InterstitialIds.empty()) return;
    ++interstitialCounter;
    if (interstitialCounter < static_cast<int>(InterstitialIds.size())) {
        LoadInterstitial(interstitialCounter);
    } else {
        interstitialCounter = 0;
        LoadInterstitial(0);
    }
}

void MobAdsNetwork::HandleInterstitialLoaded() {
    log_line("HandleInterstitialLoaded event received");
}

void MobAdsNetwork::HandleInterstitialFailedToLoad(const std::string& message) {
    log_line("HandleInterstitialFailedToLoad event received with message: " + message);
    // A failure does not load the next id here; the rotation moves on at a later ShowInterstitial.
    if (interstitial) interstitial->events = {};
}

void MobAdsNetwork::HandleInterstitialOpened() {
    log_line("HandleInterstitialOpened event received");
}

void MobAdsNetwork::HandleInterstitialClosed() {
    log_line("HandleInterstitialClosed event received");
    if (interstitial) interstitial->events = {};
    // Loads the next id in the rotation as soon as one closes, to have it ready for the next
    // request.
    LoadInterstitial();
}

void MobAdsNetwork::HandleInterstitialLeftApplication() {
    log_line("HandleInterstitialLeftApplication event received");
}

// -- Rewarded ads ---------------------------------------------------------------------------------

void MobAdsNetwork::CreateAndLoadRewardedAd() {
    rewardedAd = ads_sdk().create_rewarded(RewardedVideoId);
    rewardedAd->events = {
        .loaded = bound(&MobAdsNetwork::HandleRewardedAdLoaded),
        .failed_to_load = bound(&MobAdsNetwork::HandleRewardedAdFailedToLoad),
        .opening = bound(&MobAdsNetwork::HandleRewardedAdOpening),
        .failed_to_show = bound(&MobAdsNetwork::HandleRewardedAdFailedToShow),
        .earned_reward = bound(&MobAdsNetwork::OnSuccess),
        .closed = bound(&MobAdsNetwork::HandleRewardedAdClosed),
    };
    rewardedAd->load(CreateAdRequest());
}

void MobAdsNetwork::RemoveRewardedEvents() {
    if (rewardedAd) rewardedAd->events = {};
}

void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail,
                                   Ref<SceneObject> CheckInternet,
                                   Ref<SceneObject> permissionPopup) {
    // Stored before the readiness check because the SDK handlers call them later, when the ad
    // earns its reward or fails to show.
    successAction = std::move(Success);
    failAction = std::move(Fail);
    if (rewardedAd && rewardedAd->is_loaded()) {
        // A ready ad is not played here; playback waits for a call to ShowRewardedVideo.
        if (permissionPopup) permissionPopup->set_active(true);
        return;
    }
    // Taken before the reload below, which fills rewardedAd and would make the test true even when
    // no ad existed.
    bool existed = rewardedAd != nullptr;
    if (device().online() && initialized && rewardedAdUsed) CreateAndLoadRewardedAd();
    if (CheckInternet) CheckInternet->set_active(true);
    // Calls a copy, since the callback may itself call ShowRewardedAd and replace failAction while
    // it is still running.
    if (auto fail = failAction) fail();
    if (existed) log_line("Rewarded ad is not ready yet");
}

void MobAdsNetwork::ShowRewardedVideo() {
    if (rewardedAd && rewardedAd->is_loaded()) rewardedAd->show();
}

void MobAdsNetwork::ShowRewardedVideoSelection() {
    ShowRewardedVideo();
}

void MobAdsNetwork::HandleRewardedAdLoaded() {
    log_line("RewardedAdLoaded event received");
}

void MobAdsNetwork::HandleRewardedAdFailedToLoad(const std::string& message) {
    RemoveRewardedEvents();
    CreateAndLoadRewardedAd();
    log_line("RewardedAdFailedToLoad event received with message: " + message);
}

void MobAdsNetwork::HandleRewardedAdOpening() {
    log_line("RewardedAdOpening event received");
}

void MobAdsNetwork::HandleRewardedAdFailedToShow(const std::string& message) {
    RemoveRewardedEvents();
    // The caller's Fail also covers an ad that was ready but could not be presented; the
    // replacement is requested after it returns.
    if (auto fail = failAction) fail();
    CreateAndLoadRewardedAd();
    log_line("RewardedAdFailedToShow event received with message: " + message);
}

void MobAdsNetwork::OnSuccess(const Reward&) {
    // Driven by the earned reward, not by closing; the reward's contents are ignored.
    // HandleRewardedAdClosed calls neither callback, so an ad closed without a reward reports
    // nothing to the caller.
    if (auto success = successAction) success();
}

void MobAdsNetwork::HandleRewardedAdClosed() {
    RemoveRewardedEvents();
    CreateAndLoadRewardedAd();
    log_line("RewardedAdClosed event received");
}

// -- Reflection -----------------------------------------------------------------------------------

void MobAdsNetwork::reflect(TypeBuilder<MobAdsNetwork>& t) {
    // LoadInterstitial is overloaded, so the cast below selects the version taking an index. The
    // stored callbacks are not reflected.
    t.field("statusOfBanner", &MobAdsNetwork::statusOfBanner)
        .field("BannerID", &MobAdsNetwork::BannerID)
        .field("RewardedVideoId", &MobAdsNetwork::RewardedVideoId)
        .field("PackageName", &MobAdsNetwork::PackageName)
        .field("InterstitialIds", &MobAdsNetwork::InterstitialIds)
        .field("interstitialCounter", &MobAdsNetwork::interstitialCounter)
        .field("initialized", &MobAdsNetwork::initialized)
        .field("initializedCalled", &MobAdsNetwork::initializedCalled)
        .field("bannerUsed", &MobAdsNetwork::bannerUsed)
        .field("intersitialUsed", &MobAdsNetwork::intersitialUsed)
        .field("rewardedAdUsed", &MobAdsNetwork::rewardedAdUsed)
        .handler("InitializeAds", &MobAdsNetwork::InitializeAds)
        .handler("showBanner", &MobAdsNetwork::showBanner)
        .handler("HideBanner", &MobAdsNetwork::HideBanner)
        .handler("loadBanner", &MobAdsNetwork::loadBanner)
        .handler("ShowInterstitial", &MobAdsNetwork::ShowInterstitial)
        .handler("LoadInterstitial",
                 static_cast<void (MobAdsNetwork::*)(int)>(&MobAdsNetwork::LoadInterstitial))
        .handler("ShowRewardedVideo", &MobAdsNetwork::ShowRewardedVideo)
        .handler("ShowRewardedVideoSelection", &MobAdsNetwork::ShowRewardedVideoSelection)
        .handler("CreateAndLoadRewardedAd", &MobAdsNetwork::CreateAndLoadRewardedAd)
        .handler("RateUs", &MobAdsNetwork::RateUs);
}

}  // namespace ls
