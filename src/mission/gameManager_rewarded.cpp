// gameManager: the in-mission rewarded video that gives two more bullets, and its pop-ups.
#include "ads/MobAdsNetwork.h"
#include "mission/LevelFail.h"
#include "mission/Levels.h"
#include "mission/gameManager.h"
#include "mission/mission_util.h"
#include "platform/world.h"

namespace ls {

namespace {
constexpr int kRewardBullets = 2;

}  // namespace

void gameManager::WatchVideo() {
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) {
        // The ad service outlives this scene and keeps its callbacks: they must not reach a
        // controller that is gone.
        Ref<gameManager> self(this);
        ads->ShowRewardedAd(
            [self] {
                if (gameManager* gm = self.get()) gm->RewardSuccessfull();
            },
            [self] {
                if (gameManager* gm = self.get()) gm->RewardFailed();
            },
            CheckInternet, PermissionForAd);
    }
    set_active(PermissionForAd, true);
    time().set_scale(0);
}

void gameManager::WatchVideo_yes() {
    if (device().online()) {
        if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) ads->ShowRewardedVideo();
    } else {
        set_active(CheckInternet, true);
        set_active(PermissionForAd, false);
    }
    play_cue(SoundsLocation::ButtonSound);
}

void gameManager::WatchVideo_No() {
    log_line("I am No");
    set_active(PermissionForAd, false);
    set_active(CheckInternet, false);
    time().set_scale(1);
    play_cue(SoundsLocation::ButtonSound);
}

void gameManager::RewardSuccessfull() {
    set_active(PermissionForAd, false);
    AdReward();
    if (LevelFail* fail = LevelFail::Instance.get()) fail->_levelFail = false;
}

void gameManager::AdReward() {
    Levels* levels = Levels::Instance.get();
    if (levels) levels->AddBullets(kRewardBullets);
    set_active(youAreRewarded, true);
    if (LevelFail* fail = LevelFail::Instance.get()) {
        fail->IsLastBullet = false;
        fail->_levelFail = false;
    }
    if (levels) {
        set_active(levels->swipe, true);
        set_active(levels->scope, true);
        set_active(levels->shoot, true);
    }
    set_active(PermissionForAd, false);
    gameStatus = GameStatus::GamePlaying;
}

void gameManager::RewardFailed() {
    set_active(CheckInternet, true);
    time().set_scale(1);
}

void gameManager::Ok_CheckInternet() {
    set_active(CheckInternet, false);
    time().set_scale(1);
    // Closing the notice seals only a failure already pending; a mission in play goes on.
    if (LevelFail* fail = LevelFail::Instance.get(); fail && fail->IsLastBullet)
        fail->_levelFail = true;
    play_cue(SoundsLocation::ButtonSound);
}

void gameManager::ok_RewardedPannel() {
    time().set_scale(1);
    set_active(youAreRewarded, false);
    play_cue(SoundsLocation::ButtonSound);
}

}  // namespace ls
