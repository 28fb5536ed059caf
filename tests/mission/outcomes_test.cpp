/*
 * Plays missions to their end in the MissionWorld fixture and checks what follows: cash, unlock
 * flags, level number, panels, scene changes and reported events. A test starts a mission with
 * play(), then brings on an ending with kill_all() or by setting a flag on fail(), and steps the
 * world so the rules can notice it. The first ending taken stands, so the order of those calls is
 * part of what is tested. Delays are pinned by two waits, one stopping just short and one going
 * just past. Saved level numbers count from 1, while play() and the unlock flags count from 0.
 */
#include <gtest/gtest.h>

#include "game_core/progress_keys.h"
#include "mission/ReviveTimer.h"
#include "mission_fixture.h"
#include "platform/analytics.h"
#include "platform/rect_transform.h"

namespace ls {
namespace {

namespace keys = progress_keys;
using test::MissionSetup;
using test::MissionWorld;

// -- Completion payment and progress ------------------------------------------------------------

TEST(MissionCompletion, PaysCashUnlocksTheNextLevelAndRaisesTheLevelNumber) {
    // cash_after is cash_before plus 100 for the win plus the coins: 200 + 100 + 30 = 330.
    // level_number_after is the next level counted from 1, so level 3 gives 5, and it stops at 10.
    struct Case {
        int mode, level, coins, cash_before;
        int cash_after, level_number_after;
        const char* panel;
        const char* unlocked;  // the flag set to 1, or null
    };
    // Level 9 is the last of a mode: it has no next level to unlock and opens another panel,
    // though it still pays.
    const Case cases[] = {
        {1, 3, 0, 0, 100, 5, "Complete", "levels_1_4"},
        {0, 0, 30, 200, 330, 2, "Complete", "levels_0_1"},
        {0, 8, 0, 50, 150, 10, "Complete", "levels_0_9"},
        {1, 9, 10, 0, 110, 10, "GameComplete", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " level " << c.level);
        MissionWorld m;
        m.prefs().set_int(keys::Cash, c.cash_before);
        m.play(c.mode, c.level);
        // Coins are counted before the kills because the win pays out in the very next frame.
        m.gm().OnCoinsCount(c.coins);
        m.kill_all(c.mode, c.level);
        m.h->step();
        EXPECT_TRUE(m.h->logged("Level Win=True"));
        EXPECT_EQ(m.gm().gameStatus, GameStatus::LevelComplete);
        EXPECT_EQ(m.prefs().get_int(keys::Cash), c.cash_after) << "paid at once";
        EXPECT_EQ(m.text_of("/Canvas/Dialogs/Complete/Total"), std::to_string(c.cash_after));
        EXPECT_FALSE(m.active("/Canvas/HUD"));
        // The HUD goes in the winning frame, but the panel waits; it is up only after a further
        // 0.25 s.
        EXPECT_FALSE(m.active(std::string("/Canvas/Dialogs/") + c.panel));
        m.h->seconds(0.25f);
        EXPECT_TRUE(m.active(std::string("/Canvas/Dialogs/") + c.panel));
        EXPECT_EQ(m.prefs().get_int(keys::Level_Number), c.level_number_after);
        if (c.unlocked) {
            EXPECT_EQ(m.prefs().get_int(c.unlocked), 1);
        }
        // 1 - mode swaps modes 0 and 1, so a win in mode 1 on level 3 must leave levels_0_4
        // without a key.
        EXPECT_FALSE(m.prefs().has_key(keys::levels_key(1 - c.mode, c.level + 1)))
            << "the other mode's flags are untouched";
        // Flags run from 0 to 9. Winning level 9 must not write a flag for a level 10.
        EXPECT_FALSE(m.prefs().has_key(keys::levels_key(c.mode, 10)));
        // The controller's own number has already moved on and counts from 0, so level 8 gives 9
        // and level 9 stays at 9.
        EXPECT_EQ(m.gm().LevelNumber, std::min(c.level + 1, 9));
        m.h->seconds(0.3f);
        EXPECT_EQ(m.w().time().scale(), 0.25f) << "slow motion behind the panel";
        m.h->seconds(5);
        EXPECT_EQ(m.prefs().get_int(keys::Cash), c.cash_after) << "paid once";
    }
}

// A win stores the next level, so a retry has to take that back: level 3 goes to 5 and returns to
// 4. Level 9 was capped at 10 and never advanced, so a plain step back would wrongly give 9. A
// loss stores nothing, and level 5 keeps its 6.
TEST(MissionCompletion, RetryUndoesTheAdvanceAndReplaysTheSameLevel) {
    struct Case {
        int level;
        bool won;
        int level_number_after_retry;
    };
    const Case cases[] = {{3, true, 4}, {9, true, 10}, {5, false, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << (c.won ? " won" : " lost"));
        MissionWorld m;
        m.play(1, c.level);
        if (c.won)
            m.kill_all(1, c.level);
        else
            m.fail().IsLastWayPoint = true;
        // Long enough for either ending to finish its delayed work: a win's panel takes up to 0.25
        // s, a failure's panel and report about 1.25 s.
        m.h->seconds(1.5f);
        // Read after the ending and before Retry(), so the later comparison isolates what the
        // retry itself does to the flag.
        int unlock_before = m.prefs().get_int(keys::levels_key(1, c.level + 1));
        m.gm().Retry();
        EXPECT_EQ(m.w().time().scale(), 1.0f);
        EXPECT_EQ(m.prefs().get_int(keys::Level_Number), c.level_number_after_retry);
        EXPECT_EQ(m.prefs().get_int(keys::levels_key(1, c.level + 1)), unlock_before)
            << "the next level stays as it was";
        // After a win the replayed level's own flag is set too, while a loss leaves it without a
        // key. Level 9 is left out of this check.
        if (c.won && c.level < 9) {
            EXPECT_EQ(m.prefs().get_int(keys::levels_key(1, c.level)), 1);
        }
        if (!c.won) {
            EXPECT_FALSE(m.prefs().has_key(keys::levels_key(1, c.level)));
        }
        EXPECT_TRUE(m.active("/Canvas/Loading"));
        // The retry overlay lasts 7 s, and 6.9 s stops just short of it. The gameplay scene has
        // index 5 before and after the reload, so the index alone cannot show that it happened.
        m.h->seconds(6.9f);
        EXPECT_EQ(m.w().scene_index(), 5);
        m.h->seconds(0.2f);
        EXPECT_EQ(m.gm().LevelNumber, c.level) << "a fresh controller replays the same level";
        EXPECT_EQ(m.gm().gameStatus, GameStatus::GamePlaying);
    }
}

// -- Leaving the mission ------------------------------------------------------------------------

TEST(MissionExits, NextMenuAndRetryLoadThroughTheOverlayAfterTheirTimes) {
    struct Case {
        const char* exit;
        float total;
        const char* scene;
    };
    const Case cases[] = {
        {"Next", 5, "02-selection"}, {"Menu", 7, "00_Splash"}, {"Retry", 7, "03-gameplay"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exit);
        MissionWorld m;
        m.play(0, 2);
        m.gm().Pause();
        // The row's name picks the handler from the type's table. An unknown name gives null, and
        // the assertion ends the test before the call would use it.
        const HandlerInfo* h = m.gm().type().handler(c.exit);
        ASSERT_NE(h, nullptr);
        h->call(m.gm(), {});
        EXPECT_EQ(m.w().time().scale(), 1.0f) << "a paused mission leaves unfrozen";
        EXPECT_TRUE(m.active("/Canvas/Loading"));
        m.h->seconds(c.total - 0.1f);
        EXPECT_TRUE(m.w().scene_is("03-gameplay"));
        // Retry loads the scene it is already in, so the scene name proves nothing; one more start
        // line in the log does.
        size_t loads_before = m.w().log().count("levelNumber--------=2");
        m.h->seconds(0.2f);
        EXPECT_TRUE(m.w().scene_is(c.scene));
        if (std::string(c.exit) == "Retry") {
            EXPECT_EQ(m.w().log().count("levelNumber--------=2"), loads_before + 1);
        }
    }
    MissionWorld m;
    m.play(0, 2);
    m.gm().Next();
    // The preference is written by Next() itself, with no wait for the overlay or the scene
    // change.
    EXPECT_EQ(m.prefs().get_int(keys::gameplaytolevelselection), 1);
}

TEST(MissionExits, TheLoadingTitleShowsTheAdVariantOnlyWhenOnline) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        MissionWorld m;
        m.w().device().force_reachability(online ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                 : NetworkReachability::NotReachable);
        m.play(0, 1);
        m.gm().Menu();
        Image& title = m.h->get<Image>("/Canvas/Loading/Title");
        if (online) {
            ASSERT_TRUE(title.sprite);
            EXPECT_EQ(title.sprite->name(), "LoadingAdTitle");
            // Swapping the sprite also resizes the title, so both are checked.
            EXPECT_EQ(title.get_component<AnchoredRect>()->size(), glm::vec2(400, 60));
        } else {
            EXPECT_FALSE(title.sprite) << "the authored title stays";
        }
    }
}

// -- Win and fail rules -------------------------------------------------------------------------

TEST(MissionVerdicts, ALevelWithNoActiveEnemyIsWonOnTheFirstFrame) {
    MissionSetup s;
    s.enemies = 0;
    MissionWorld m(s);
    m.play(0, 6);
    EXPECT_TRUE(m.win()._levelWin);
    EXPECT_EQ(m.gm().gameStatus, GameStatus::LevelComplete);
    m.h->step(3);
    // One frame ran inside play() and three here, which makes four log lines.
    EXPECT_EQ(m.w().log().count("Level Win=True"), 4u) << "the verdict repeats every frame";
    EXPECT_EQ(m.prefs().get_int(keys::Cash), 100) << "but the controller takes it once";
}

TEST(MissionVerdicts, AShotCivilianFailsTheMissionAndBlocksTheWinForGood) {
    MissionWorld m;
    m.play(0, 3);
    for (const char* c : {"Swipe", "Scope", "Shoot", "PauseBtn", "WatchVideo"})
        EXPECT_TRUE(m.active(std::string("/Canvas/HUD/") + c)) << c;
    m.fail().Character = true;
    m.h->step();
    EXPECT_TRUE(m.fail()._levelFail);
    EXPECT_EQ(m.gm().gameStatus, GameStatus::GameOver);
    // active_self() looks at the control's own switch, so a control that is merely hidden along
    // with its parent HUD would not pass.
    for (const char* c : {"Swipe", "Scope", "Shoot", "PauseBtn", "WatchVideo"})
        EXPECT_FALSE(m.at(std::string("/Canvas/HUD/") + c).active_self()) << c;
    // With the enemies gone the win condition would hold, so only the earlier failure keeps
    // _levelWin false and the cash unpaid.
    m.kill_all(0, 3);
    m.h->seconds(2);
    EXPECT_FALSE(m.win()._levelWin);
    EXPECT_TRUE(m.active("/Canvas/Dialogs/Failed"));
    EXPECT_FALSE(m.prefs().has_key(keys::Cash));
    EXPECT_FALSE(m.h->get<Image>("/Canvas/Dialogs/Failed/Title").sprite)
        << "any failure but the clock keeps the scene's title";
}

TEST(MissionVerdicts, ACivilianHitAfterTheWinChangesNothing) {
    MissionWorld m;
    m.play(0, 3);
    m.kill_all(0, 3);
    // This frame settles the win before the civilian is hit; with both in the same frame the test
    // would not show which came first.
    m.h->step();
    m.fail().Character = true;
    m.h->seconds(1);
    EXPECT_FALSE(m.fail()._levelFail);
    EXPECT_EQ(m.gm().gameStatus, GameStatus::LevelComplete);
    EXPECT_TRUE(m.active("/Canvas/Dialogs/Complete"));
}

TEST(MissionVerdicts, AnEscapedTargetFailsAndNoLaterKillWins) {
    MissionWorld m;
    m.play(0, 4);
    m.fail().IsLastWayPoint = true;
    m.h->step();
    EXPECT_TRUE(m.h->logged("Level fail due to lastwaypoint=True"));
    EXPECT_TRUE(m.fail()._levelFail);
    EXPECT_EQ(m.gm().gameStatus, GameStatus::GameOver);
    m.kill_all(0, 4);
    m.h->seconds(2);
    EXPECT_FALSE(m.win()._levelWin);
    EXPECT_FALSE(m.prefs().has_key(keys::levels_key(0, 5)));
    m.h->seconds(1);
    EXPECT_TRUE(m.active("/Canvas/Dialogs/Failed"));
}

// -- Revive countdown ---------------------------------------------------------------------------

TEST(MissionRevive, CountsTenDownToZeroThenFailsAndClosesItself) {
    MissionWorld m;
    m.play(0, 1);
    m.gm().OnRevivePopup();
    // The offer opens 1 s after the call: still closed at 0.95 s, open at 1.05 s.
    m.h->seconds(0.95f);
    EXPECT_FALSE(m.active("/Canvas/Dialogs/Revive"));
    m.h->seconds(0.1f);
    EXPECT_TRUE(m.active("/Canvas/Dialogs/Revive"));
    EXPECT_FALSE(m.active("/Canvas/HUD"));
    EXPECT_EQ(m.gm().gameStatus, GameStatus::GamePlaying) << "the countdown decides";
    std::vector<std::string> shown;
    // The loop is capped at 11 s of 60 frames each, so a countdown that never closes fails the
    // checks below instead of hanging.
    for (int i = 0; i < 11 * 60 && m.active("/Canvas/Dialogs/Revive"); ++i) {
        m.h->step();
        std::string t = m.text_of("/Canvas/Dialogs/Revive/Time");
        // A text is kept only when it differs from the last one, which turns hundreds of frames
        // into the eleven numbers shown.
        if (!t.empty() && (shown.empty() || shown.back() != t)) shown.push_back(t);
    }
    EXPECT_EQ(shown,
              (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(m.gm().gameStatus, GameStatus::GameOver);
    EXPECT_FALSE(m.at("/Canvas/Dialogs/Revive").active_self());
    // One frame from play(), 1 s until the panel opens and 9.5 s of counting add up to about 10.52
    // s.
    EXPECT_NEAR(m.w().time().time(), 1.0 / 60 + 1.0 + 9.5, 0.1) << "about 9.5 s after it opens";
}

TEST(MissionRevive, RevivedFreezesTheCountdownAndAnEndedMissionOnlyClosesThePanel) {
    MissionWorld m;
    m.play(0, 1);
    // While Revived is set the panel opens but its number stays at 10; clearing it below lets the
    // same panel count on.
    m.gm().Revived = true;
    m.gm().OnRevivePopup();
    m.h->seconds(15);
    EXPECT_TRUE(m.active("/Canvas/Dialogs/Revive"));
    EXPECT_EQ(m.text_of("/Canvas/Dialogs/Revive/Time"), "10");

    m.gm().Revived = false;
    m.kill_all(0, 1);
    // At quarter speed 45 s is a little over 11 s of countdown, enough for its 9.5 s.
    m.h->seconds(45);  // the countdown runs in physics time, slowed to a quarter behind the panel
    EXPECT_FALSE(m.at("/Canvas/Dialogs/Revive").active_self());
    EXPECT_EQ(m.gm().gameStatus, GameStatus::LevelComplete);
    EXPECT_FALSE(m.gm().isGameOver);
}

}  // namespace
}  // namespace ls

namespace ls {
namespace {

// -- Analytics ----------------------------------------------------------------------------------

/// The "GamePlay" events as "KEY=VALUE" texts, in order.
std::vector<std::string> gameplay_events(World& w) {
    // Events with other names are skipped, and an event with several parameters adds one text for
    // each.
    std::vector<std::string> out;
    for (const AnalyticsEvent& e : w.system<Analytics>()->events())
        if (e.name == "GamePlay")
            for (auto& [k, v] : e.params) out.push_back(k + "=" + v);
    return out;
}

using V = std::vector<std::string>;

TEST(MissionAnalytics, StartPauseCompletionAndRetryAreReportedWithTheLevelIndex) {
    for (bool ads : {false, true}) {
        SCOPED_TRACE(ads ? "with the ad service" : "without the ad service");
        MissionSetup s;
        s.ads = ads;
        MissionWorld m(s);
        m.play(0, 3);
        m.gm().Pause();
        m.gm().Resume();
        m.kill_all(0, 3);
        m.h->seconds(1);
        m.gm().Pause();  // over: not paused, still reported
        m.gm().Retry();
        // One = is added by gameplay_events and the other is in the event's own text. Completion
        // reports 4 because the level number has already advanced; the retry has put it back to 3.
        V want = {"GamePlayStartWithLevel==3", "Interstitial=Pause", "LevelCompleted==4"};
        if (ads) want.push_back("Interstitial=Level Complete");
        want.insert(want.end(), {"Interstitial=Pause", "LevelRestarted==3"});
        EXPECT_EQ(gameplay_events(m.w()), want);
    }
}

TEST(MissionAnalytics, AFailureIsReportedAfterThePanel) {
    for (bool ads : {false, true}) {
        SCOPED_TRACE(ads ? "with the ad service" : "without the ad service");
        MissionSetup s;
        s.ads = ads;
        MissionWorld m(s);
        m.play(1, 6);
        m.fail().IsLastWayPoint = true;
        m.h->seconds(1.2f);
        // The single event is the start. The report is due about 1.25 s after the failure, so 1.2
        // s is just too early and 1.3 s is past it.
        EXPECT_EQ(gameplay_events(m.w()).size(), 1u) << "reported 0.25 s after the panel";
        m.h->seconds(0.1f);
        V want = {"GamePlayStartWithLevel==6", "LevelFailed==6"};
        if (ads) want.push_back("Interstitial=Level_Failed");
        EXPECT_EQ(gameplay_events(m.w()), want);
    }
}

}  // namespace
}  // namespace ls
