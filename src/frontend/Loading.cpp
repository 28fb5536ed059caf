#include "frontend/Loading.h"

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
    set_active(LoadingObj, true);
    SetLoadingText();
    co_await wait(kLoadingAdDelay);
    if (auto* ads = MobAdsNetwork::instance.get()) ads->ShowInterstitial();
    co_await wait(TimeToLoad);
    world().load_scene(SceneNum);
}

void Loading::SetLoadingText() {
    if (!device().online() || !LoadingTitile) return;
    LoadingTitile->sprite = LoadingAd;
    LoadingTitile->set_native_size();
}

void Loading::reflect(TypeBuilder<Loading>& t) {
    t.field("LoadingObj", &Loading::LoadingObj)
        .field("LoadingTitile", &Loading::LoadingTitile)
        .field("LoadingAd", &Loading::LoadingAd);
}

}  // namespace ls
