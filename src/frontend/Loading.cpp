/*
 * Drives a timed hand-over to another scene. LoadingScreen starts LoadingWait as a sequence, which
 * sets the totals and takes the steps, while on_frame only adds frame time to elapsed_ between
 * them. The bar therefore shows time passed, not real loading work.
 */
#include "frontend/Loading.h"

#include <algorithm>

#include "ads/MobAdsNetwork.h"
#include "game_core/objects.h"
#include "platform/reflection.h"
#include "platform/texture.h"
#include "platform/ui_image.h"
#include "platform/world.h"

namespace ls {

Instance<Loading> Loading::instance;

void Loading::on_start() {
    instance = this;
}

void Loading::LoadingScreen(int SceneNum, float TimeToLoad) {
    start_sequence(LoadingWait(SceneNum, TimeToLoad));
}

Sequence Loading::LoadingWait(int SceneNum, float TimeToLoad) {
    running_ = true;
    elapsed_ = 0;
    // A TimeToLoad of 3 gives a total of 5 s, so the bar stands near 2/5 when the interstitial is
    // requested.
    total_ = kLoadingAdDelay + std::max(0.f, TimeToLoad);
    set_active(LoadingObj, true);
    SetLoadingText();
    ShowProgress();
    co_await wait(kLoadingAdDelay);
    if (auto* ads = MobAdsNetwork::instance.get()) ads->ShowInterstitial();
    co_await wait(TimeToLoad);
    running_ = false;
    // Frame times need not add up to exactly total_, so the bar is filled by hand before the scene
    // is requested.
    elapsed_ = total_;
    ShowProgress();
    world().load_scene(SceneNum);
}

void Loading::on_frame() {
    if (!running_) return;
    elapsed_ = std::min(total_, elapsed_ + world().time().delta());
    ShowProgress();
}

float Loading::Progress() const {
    // total_ is 0 until a sequence has started; the test avoids a division by zero.
    return total_ > 0 ? std::clamp(elapsed_ / total_, 0.f, 1.f) : 0.f;
}

void Loading::ShowProgress() {
    if (LoadingBar) LoadingBar->set_fill_amount(Progress());
}

void Loading::SetLoadingText() {
    if (!device().online() || !LoadingTitile) return;
    LoadingTitile->sprite = LoadingAd;
    LoadingTitile->set_native_size();
}

void Loading::reflect(TypeBuilder<Loading>& t) {
    t.field("LoadingObj", &Loading::LoadingObj)
        .field("LoadingTitile", &Loading::LoadingTitile)
        .field("LoadingAd", &Loading::LoadingAd)
        .field("LoadingBar", &Loading::LoadingBar);
}

}  // namespace ls
