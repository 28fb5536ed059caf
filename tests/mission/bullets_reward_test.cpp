/*
 * Plays whole missions in the fixture's scene and checks how an empty weapon, the enemies still
 * active and the rewarded video decide the outcome. A typical test starts a level with play(),
 * edits the weapon or the fail rule by hand, advances simulated time, then reads the controller's
 * status, the log and the panels. Running dry with an enemy left is a failure that a reward can
 * still undo: gameStatus becomes GameOver while _levelFail stays false. The reward outcome is
 * called straight on the controller, except in the last test, which goes through the callbacks
 * stored in the ad service.
 */
#include <gtest/gtest.h>

#include "ads/MobAdsNetwork.h"
#include "game_core/progress_keys.h"
#include "kits/enemy_ai.h"
#include "mission_fixture.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace ls {
namespace {

namespace keys = progress_keys;
using test::MissionSetup;
using test::MissionWorld;

// The HUD children that an out-of-bullets failure hides together; a reward brings back just the
// first three.
const char* const kControls[] = {"Swipe", "Scope", "Shoot", "PauseBtn", "WatchVideo"};

// -- Set-up: bullets and navigation -------------------------------------------------------------

TEST(LevelSetup, TheWeaponGetsTheLevelsBullets) {
    // Indexed by the 0-based level that play() takes, so the last two entries are levels 8 and 9.
    const int bullets[] = {1, 1, 1, 1, 1, 1, 1, 1, 8, 10};
    for (int level = 0; level < 10; ++level) {
        SCOPED_TRACE(level);
        MissionWorld m;
        m.play(0, level);
        EXPECT_EQ(m.weapon().bullets_left, bullets[level]);
    }
}

TEST(LevelSetup, WalkingEnemiesStartWalkingATenthOfASecondLaterButVehiclesAreLeftAlone) {
    MissionSetup s;
    s.enemies = 2;
    MissionWorld m(s);
    m.play(0, 3);
    auto agent = [](MissionWorld& w, int level, int e) {
        return w.at(w.level_path(0, level) + "/Enemies/Enemy" + std::to_string(e))
            .get_component<NavAgent>();
    };
    // play() has run a single frame, so the 0.1 s delay is still pending and both agents are off.
    EXPECT_FALSE(agent(m, 3, 0)->enabled());
    EXPECT_FALSE(agent(m, 3, 1)->enabled());
    m.h->seconds(0.1f);
    EXPECT_TRUE(agent(m, 3, 0)->enabled());
    EXPECT_TRUE(agent(m, 3, 1)->enabled());

    // Indexes 4 and 7 are the vehicle levels. Enemy0 shows that set-up leaves a running agent on;
    // Enemy1 is switched off by hand and watched for 0.5 s, well past the 0.1 s after which a
    // walking level would have switched it on.
    for (int level : {4, 7}) {
        SCOPED_TRACE(level);
        MissionWorld v(s);
        v.play(0, level);
        EXPECT_TRUE(agent(v, level, 0)->enabled()) << "not stopped at set-up";
        agent(v, level, 1)->set_enabled(false);
        v.h->seconds(0.5f);
        EXPECT_FALSE(agent(v, level, 1)->enabled()) << "not started either";
    }
}

// -- The bullet rule ----------------------------------------------------------------------------

TEST(BulletRule, AnEmptyWeaponWithAnEnemyLeftFailsOnTheSameFrame) {
    // One level of each kind: 3 has walking enemies and 4 is a vehicle level, which changes the
    // line logged below.
    for (int level : {3, 4}) {
        SCOPED_TRACE(level);
        MissionWorld m;
        m.play(0, level);
        m.weapon().bullets_left = 0;
        m.h->step();
        EXPECT_TRUE(m.h->logged("level Fail last bullet"));
        EXPECT_TRUE(m.fail().IsLastBullet);
        EXPECT_TRUE(m.h->logged("Enemies=1"));
        EXPECT_TRUE(m.h->logged(level == 4 ? "Loooked------" : "Loooked------22"));
        // On level 3 the line ending in 22 is present and the shorter one must be absent, so
        // logged() has to compare whole lines: a substring match would find the short text inside
        // the long one.
        EXPECT_FALSE(m.h->logged(level == 4 ? "Loooked------22" : "Loooked------"));
        EXPECT_TRUE(m.h->logged("Level fail last bullet=False"));
        EXPECT_FALSE(m.fail()._levelFail) << "a reward can still turn it around";
        EXPECT_EQ(m.gm().gameStatus, GameStatus::GameOver);
        for (const char* c : kControls)
            EXPECT_FALSE(m.at(std::string("/Canvas/HUD/") + c).active_self()) << c;
        // The status changes on the failing frame, but the dialog follows later, within this
        // second.
        m.h->seconds(1.0f);
        EXPECT_TRUE(m.active("/Canvas/Dialogs/Failed"));
    }
}

TEST(BulletRule, APendingKillPostponesTheVerdictUntilTheBodyIsRemoved) {
    MissionSetup s;
    s.enemies = 2;
    MissionWorld m(s);
    m.play(0, 5);
    m.weapon().bullets_left = 0;  // the one shot hit Enemy0
    m.fail().IsEnemyKilled = true;
    // Bullets are at 0 and both enemies are still active for 1.9 s, so the IsEnemyKilled flag
    // alone holds the verdict back.
    m.h->seconds(1.9f);
    EXPECT_EQ(m.gm().gameStatus, GameStatus::GamePlaying);
    EXPECT_FALSE(m.h->logged("level Fail last bullet"));
    // The body removal: the enemy goes, then the flag.
    m.at(m.level_path(0, 5) + "/Enemies/Enemy0").set_active(false);
    // No frame runs between hiding the enemy and clearing the flag, so the rule next counts one
    // enemy, not two.
    m.fail().IsEnemyKilled = false;
    m.h->step();
    EXPECT_TRUE(m.h->logged("Enemies=1"));
    EXPECT_EQ(m.gm().gameStatus, GameStatus::GameOver);
    ASSERT_TRUE(m.fail().AIComponent);
    EXPECT_EQ(&m.fail().AIComponent->object(), &m.at(m.level_path(0, 5) + "/Enemies/Enemy1"))
        << "the first enemy AI found is the one left";
    EXPECT_EQ(m.fail().AIComponent->run_speed, 1.0f);
}

// Both rules could apply on this frame: no bullets and no enemies. The win must come out, and the
// missing count line shows that the fail branch did not run.
TEST(BulletRule, AnEmptyWeaponWithNoEnemyLeftIsAWin) {
    MissionWorld m;
    m.play(0, 5);
    m.weapon().bullets_left = 0;
    m.kill_all(0, 5);
    m.h->step();
    EXPECT_EQ(m.gm().gameStatus, GameStatus::LevelComplete);
    EXPECT_FALSE(m.h->logged("Enemies=1"));
}

// -- The in-mission rewarded video --------------------------------------------------------------

struct Reward : ::testing::Test {
    MissionWorld m;
    // Leaves the mission failed but still open to a reward, with the dialog showing. The 1.5 s
    // covers both the failing frame and the dialog's delay.
    void out_of_bullets(int level = 3) {
        m.play(0, level);
        m.weapon().bullets_left = 0;
        m.h->seconds(1.5f);
        ASSERT_TRUE(m.active("/Canvas/Dialogs/Failed"));
    }
};

TEST_F(Reward, TurnsAnOutOfBulletsFailureBackIntoPlay) {
    out_of_bullets();
    m.gm().WatchVideo();
    EXPECT_TRUE(m.active("/Canvas/Popups/PermissionForAd"));
    EXPECT_EQ(m.w().time().scale(), 0.0f);
    // Called by hand in place of a finished video. The weapon is at 0 here, so a grant of two
    // leaves exactly 2.
    m.gm().RewardSuccessfull();
    EXPECT_EQ(m.weapon().bullets_left, 2);
    EXPECT_TRUE(m.active("/Canvas/Popups/YouAreRewarded"));
    EXPECT_FALSE(m.active("/Canvas/Popups/PermissionForAd"));
    EXPECT_FALSE(m.fail().IsLastBullet);
    EXPECT_FALSE(m.fail()._levelFail);
    EXPECT_EQ(m.gm().gameStatus, GameStatus::GamePlaying);
    for (const char* c : {"Swipe", "Scope", "Shoot"})
        EXPECT_TRUE(m.at(std::string("/Canvas/HUD/") + c).active_self()) << c;
    EXPECT_FALSE(m.at("/Canvas/HUD/PauseBtn").active_self()) << "pause stays hidden";
    EXPECT_FALSE(m.at("/Canvas/HUD/WatchVideo").active_self());
    EXPECT_EQ(m.w().time().scale(), 0.0f) << "frozen until the player closes the pop-up";
    m.gm().ok_RewardedPannel();
    EXPECT_EQ(m.w().time().scale(), 1.0f);
    EXPECT_FALSE(m.active("/Canvas/Popups/YouAreRewarded"));

    m.h->seconds(1);
    EXPECT_EQ(m.gm().gameStatus, GameStatus::GamePlaying) << "the bullets keep the rule quiet";
    m.kill_all(0, 3);
    m.h->step();
    EXPECT_EQ(m.gm().gameStatus, GameStatus::LevelComplete) << "the mission can still be won";
    // Winning level index 3 writes the key of the next index, levels_0_4. It still reads 0 on the
    // winning frame and becomes 1 during the 0.3 s that follow.
    EXPECT_EQ(m.prefs().get_int(keys::levels_key(0, 4)), 0) << "paid 0.25 s later";
    m.h->seconds(0.3f);
    EXPECT_EQ(m.prefs().get_int(keys::levels_key(0, 4)), 1);
}

TEST_F(Reward, ASecondEmptyWeaponIsNotReportedAgainAndRewardsAddUp) {
    out_of_bullets();
    // The grants add to the count and do not reset it: 0 + 2 + 2 = 4.
    m.gm().RewardSuccessfull();
    m.gm().RewardSuccessfull();
    EXPECT_EQ(m.weapon().bullets_left, 4);
    m.gm().ok_RewardedPannel();
    // The fail rule still notices the empty weapon and sets IsLastBullet, yet the status no longer
    // changes.
    m.weapon().bullets_left = 0;
    m.h->seconds(2);
    EXPECT_EQ(m.gm().gameStatus, GameStatus::GamePlaying) << "isGameOver blocks a second failure";
    EXPECT_TRUE(m.fail().IsLastBullet);
}

TEST_F(Reward, NoAndOfflineAndTheCheckInternetNotice) {
    m.play(0, 3);
    m.gm().WatchVideo();
    m.gm().WatchVideo_No();
    EXPECT_TRUE(m.h->logged("I am No"));
    EXPECT_FALSE(m.active("/Canvas/Popups/PermissionForAd"));
    EXPECT_EQ(m.w().time().scale(), 1.0f);
    EXPECT_EQ(m.gm().gameStatus, GameStatus::GamePlaying);

    // With the network forced off, accepting the video leads to the notice instead of an ad.
    m.w().device().force_reachability(NetworkReachability::NotReachable);
    m.gm().WatchVideo();
    m.gm().WatchVideo_yes();
    EXPECT_TRUE(m.active("/Canvas/Popups/CheckInternet"));
    EXPECT_FALSE(m.active("/Canvas/Popups/PermissionForAd"));
    m.gm().Ok_CheckInternet();
    EXPECT_FALSE(m.active("/Canvas/Popups/CheckInternet"));
    EXPECT_EQ(m.w().time().scale(), 1.0f);
    EXPECT_FALSE(m.fail()._levelFail) << "a closed notice does not decide a mission in play";
    m.kill_all(0, 3);
    m.h->step();
    EXPECT_EQ(m.gm().gameStatus, GameStatus::LevelComplete) << "the mission can still be won";
}

// Same offline steps as the test before, but started from an out-of-bullets failure: closing the
// notice now sets _levelFail, and removing the enemies afterwards no longer wins.
TEST_F(Reward, TheCheckInternetNoticeSealsOnlyAnOutOfBulletsFailureAlreadyPending) {
    out_of_bullets();
    m.w().device().force_reachability(NetworkReachability::NotReachable);
    m.gm().WatchVideo();
    m.gm().WatchVideo_yes();
    ASSERT_TRUE(m.active("/Canvas/Popups/CheckInternet"));
    m.gm().Ok_CheckInternet();
    EXPECT_TRUE(m.fail()._levelFail);
    m.kill_all(0, 3);
    m.h->seconds(1);
    EXPECT_NE(m.gm().gameStatus, GameStatus::LevelComplete) << "the failure stands";
}

// RewardFailed adds the notice and leaves the permission pop-up open, whereas WatchVideo_yes while
// offline closes it.
TEST_F(Reward, RewardFailedShowsTheNoticeAndUnfreezes) {
    m.play(0, 3);
    m.gm().WatchVideo();
    m.gm().RewardFailed();
    EXPECT_TRUE(m.active("/Canvas/Popups/CheckInternet"));
    EXPECT_TRUE(m.active("/Canvas/Popups/PermissionForAd"));
    EXPECT_EQ(m.w().time().scale(), 1.0f);
}

}  // namespace
}  // namespace ls

namespace ls {
namespace {

// The ad service outlives a scene load, so its stored callbacks can run after the controller that
// supplied them has been destroyed. They must then do nothing, neither to the old controller nor
// to the new one.
TEST(RewardCallbacks, AVideoRewardArrivingAfterTheMissionLeftReachesNoController) {
    MissionSetup s;
    s.ads = true;
    MissionWorld m(s);
    m.play(0, 3);
    ASSERT_TRUE(MobAdsNetwork::instance);
    m.gm().WatchVideo();  // hands the ad service this controller's callbacks
    ASSERT_TRUE(MobAdsNetwork::instance->successAction);
    m.start();  // a new mission: the ad service stays, the old controller is gone
    ASSERT_TRUE(MobAdsNetwork::instance);
    MobAdsNetwork::instance->successAction();
    MobAdsNetwork::instance->failAction();
    // weapon() looks up the current Levels instance, so this is the reloaded scene's weapon,
    // holding level 3's single bullet.
    EXPECT_EQ(m.weapon().bullets_left, 1) << "the new mission's weapon is untouched";
    EXPECT_FALSE(m.active("/Canvas/Popups/YouAreRewarded"));
}

}  // namespace
}  // namespace ls
