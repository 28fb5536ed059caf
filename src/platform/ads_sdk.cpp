/*
 * Creates ads for the game and passes their calls on to the network that implements the SDK. Each
 * ad holds a weak pointer to a cell the SDK owns, so an ad that outlives its SDK finds null and
 * makes no network call. A load or destroy updates the ad's state and generation first and calls
 * the network hook after, so the hook already sees the new values.
 */
#include "platform/ads_sdk.h"

#include <stdexcept>

#include "platform/world.h"

namespace ls {

Ad::Ad(AdsSdk& sdk, AdKind kind, std::string unit_id)
    : sdk_(sdk.self_), kind_(kind), unit_id_(std::move(unit_id)) {}

AdsSdk* Ad::sdk() const {
    auto p = sdk_.lock();
    return p ? *p : nullptr;
}

void Ad::load(const AdRequest& request) {
    AdsSdk* s = sdk();
    if (!s || state_ == AdState::Destroyed) return;
    state_ = AdState::Loading;
    // Events made for an earlier load now carry an older number and can be told apart as stale.
    ++generation_;
    s->load(*this, request);
}

void Ad::destroy() {
    if (state_ == AdState::Destroyed) return;
    // Set before the hook runs, so a second destroy returns early and later loads are ignored.
    state_ = AdState::Destroyed;
    ++generation_;
    if (AdsSdk* s = sdk()) s->destroyed(*this);
}

void InterstitialAd::show() {
    AdsSdk* s = sdk();
    if (s && is_loaded()) s->show(*this);
}

void RewardedAd::show() {
    AdsSdk* s = sdk();
    if (s && is_loaded()) s->show(*this);
}

AdsSdk::AdsSdk() : self_(std::make_shared<AdsSdk*>(this)) {}
AdsSdk::~AdsSdk() = default;

std::shared_ptr<BannerView> AdsSdk::create_banner(const std::string& unit_id, AdSize size,
                                                  AdPosition position) {
    auto ad = std::make_shared<BannerView>(*this, unit_id, size, position);
    created(*ad);
    return ad;
}

std::shared_ptr<InterstitialAd> AdsSdk::create_interstitial(const std::string& unit_id) {
    auto ad = std::make_shared<InterstitialAd>(*this, unit_id);
    created(*ad);
    return ad;
}

std::shared_ptr<RewardedAd> AdsSdk::create_rewarded(const std::string& unit_id) {
    auto ad = std::make_shared<RewardedAd>(*this, unit_id);
    created(*ad);
    return ad;
}

AdsSdk& ads_sdk() {
    World* w = World::current();
    AdsSdk* s = w ? w->system<AdsSdk>() : nullptr;
    if (!s) throw std::logic_error("no ads SDK: build the world with make_world()");
    return *s;
}

}  // namespace ls
