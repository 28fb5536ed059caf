// Placeholder until the ad service lands: the type is not registered, so no scene holds one,
// `instance` stays empty and every caller skips its calls.
#include "ads/MobAdsNetwork.h"

namespace ls {

Instance<MobAdsNetwork> MobAdsNetwork::instance;
void MobAdsNetwork::InitializeAds() {}
void MobAdsNetwork::showBanner() {}
void MobAdsNetwork::HideBanner() {}
void MobAdsNetwork::ShowInterstitial() {}
void MobAdsNetwork::LoadInterstitial(int) {}
void MobAdsNetwork::LoadInterstitial() {}
void MobAdsNetwork::ShowRewardedAd(std::function<void()>, std::function<void()> Fail,
                                   Ref<SceneObject>, Ref<SceneObject>) {
    (void)Fail;
}
void MobAdsNetwork::ShowRewardedVideo() {}
void MobAdsNetwork::ShowRewardedVideoSelection() {}
void MobAdsNetwork::CreateAndLoadRewardedAd() {}
void MobAdsNetwork::RemoveRewardedEvents() {}
void MobAdsNetwork::RateUs() {}

}  // namespace ls
