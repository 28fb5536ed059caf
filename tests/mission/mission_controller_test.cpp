/*
 * Drives the mission controller through a full scene: start-up from saved picks, the typed
 * objective, the countdown, pause, the HUD counters and damaged data. State enters through the
 * prefs store and the fixture's scene fields, and is read back from the controller, the texts and
 * the active flags of panels. Expected times count from the single frame that start() runs, at 60
 * frames a second. Time scale 0 is what freezes the clock and the typing, so several tests advance
 * time while frozen to show that nothing moves.
 */
#include <gtest/gtest.h>

#include "game_core/progress_keys.h"
#include "mission_fixture.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/rect_transform.h"
#include "platform/render/material.h"

namespace ls {
namespace {

namespace keys = progress_keys;
using test::MissionSetup;
using test::MissionWorld;

TEST(MissionStart, AFreshInstallSeedsLevelOneAndPlaysIndexZero) {
    MissionWorld m;
    // start() is used instead of play(), which would write the very keys this test expects the
    // controller to seed. The stored level is 1-based and the controller's index 0-based, so 1 is
    // played as 0.
    m.start();
    EXPECT_EQ(m.prefs().get_int(keys::Level_Number), 1);
    EXPECT_EQ(m.prefs().get_int(keys::FirstPlay), 1);
    EXPECT_EQ(m.gm().LevelNumber, 0);
    EXPECT_EQ(m.levels().levelNumber, 0);
    EXPECT_TRUE(m.h->logged("levelNumber--------=0"));
    EXPECT_EQ(m.w().device().target_frame_rate(), 60);
}

TEST(MissionStart, TheChosenModeAndLevelAreActiveAndPlayBeginsAtOnce) {
    MissionWorld m;
    m.play(1, 3);
    EXPECT_EQ(m.gm().LevelNumber, 3);
    EXPECT_TRUE(m.active("/Modes/M1") && m.active("/Env/E1") && m.active("/Positions/P1"));
    EXPECT_FALSE(m.active("/Modes/M0") || m.active("/Env/E0") || m.active("/Positions/P0"));
    EXPECT_TRUE(m.active(m.level_path(1, 3)));
    EXPECT_FALSE(m.active(m.level_path(1, 2)));
    EXPECT_EQ(m.gm().gameStatus, GameStatus::GamePlaying);
    EXPECT_TRUE(m.active("/Canvas/HUD"));
    EXPECT_FALSE(m.active("/Canvas/Story")) << "the objective panel closes at once";
    for (const char* d : {"Pause", "Complete", "GameComplete", "Failed", "Revive"})
        EXPECT_FALSE(m.active(std::string("/Canvas/Dialogs/") + d)) << d;
    // The level set-up starts after the controller, so its start point is where the player is.
    glm::vec3 p = m.at("/Player").transform().position();
    // The fixture puts a level's Start at x = mode * 100 + index, here 1 * 100 + 3. The
    // controller's own marker for index 3 is at x = -3, so the two possible placements cannot be
    // confused.
    EXPECT_NEAR(p.x, 103, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    EXPECT_EQ(m.levels().countEnemies(), 1);
    EXPECT_EQ(m.levels().countCharacters(), 1);
}

TEST(MissionStart, TheGunLooksLikeThePickedModelAndTheSkyTurns) {
    MissionWorld m;
    // EquipedItem is an index into the scene's GunTexture list of GunPlain and GunCamo.
    m.prefs().set_int(keys::EquipedItem, 1);
    m.play(0, 1);
    auto gun = m.w().assets().find_as<Material>("GunMat");
    ASSERT_TRUE(gun && gun->main_texture);
    EXPECT_EQ(gun->main_texture->name(), "GunCamo");
    m.h->seconds(2);
    auto sky = m.w().assets().find_as<Material>("Sky");
    // The fixture sets speedMultiplier to 2, so the angle is twice the elapsed time. The tolerance
    // is wider than one frame's turn of about 0.033.
    EXPECT_NEAR(sky->get_float("_Rotation"), 2 * m.w().time().time(), 0.05);
}

TEST(MissionStart, TheObjectiveIsTypedIntoTheHiddenPanel) {
    MissionWorld m;
    m.play(0, 0);  // "Stop the courier": 16 code units
    EXPECT_EQ(m.text_of("/Canvas/Story/Text"), "");
    // The first letter comes 0.2 s in and the others 0.1 s apart, so letter n appears at 0.2 + 0.1
    // * (n - 1). The checks sit 0.05 s after a letter to stay clear of frame rounding; the 16th is
    // due at 1.7 s and is read at 1.75 s.
    m.h->seconds(0.2f + 0.05f);
    EXPECT_EQ(m.text_of("/Canvas/Story/Text"), "S");
    m.h->seconds(0.1f * 15);
    EXPECT_EQ(m.text_of("/Canvas/Story/Text"), "Stop the courier");
    EXPECT_EQ(m.gm().message, "Stop the courier");
    EXPECT_EQ(m.h->get<AudioSource>("/Canvas/Story").play_count(), 16u) << "one sound a letter";
}

TEST(MissionStart, TheFirstRunOpensTheTutorialFrozenAndItsOkShowsTheShootingControls) {
    MissionWorld m;
    // The Tutorial key is left unset, which is why play() cannot be used: it marks the tutorial as
    // seen.
    m.prefs().set_int(keys::FirstPlay, 1);
    m.prefs().set_int(keys::Level_Number, 2);
    m.start();
    EXPECT_TRUE(m.active("/Canvas/Tutorial"));
    EXPECT_EQ(m.w().time().scale(), 0.0f);
    EXPECT_EQ(m.prefs().get_int(keys::Tutorial), 1) << "seen from the moment it opens";
    // Three seconds would be enough to type the whole text if the time scale were not 0.
    m.h->seconds(3);
    EXPECT_EQ(m.text_of("/Canvas/Story/Text"), "") << "the world and the typing stand still";
    m.levels().ok_tutorial();
    EXPECT_EQ(m.w().time().scale(), 1.0f);
    EXPECT_FALSE(m.active("/Canvas/Tutorial"));
    for (const char* c : {"Swipe", "Scope", "Shoot"})
        EXPECT_TRUE(m.active(std::string("/Canvas/HUD/") + c)) << c;
    EXPECT_FALSE(m.active("/Canvas/HUD/PauseBtn")) << "pause stays as the scene authored it";

    // The prefs survive the scene reload, so the tutorial stays closed and set-up shows the pause
    // button too.
    m.start();  // a restart right away
    EXPECT_FALSE(m.active("/Canvas/Tutorial"));
    EXPECT_EQ(m.w().time().scale(), 1.0f);
    for (const char* c : {"Swipe", "Scope", "Shoot", "PauseBtn"})
        EXPECT_TRUE(m.active(std::string("/Canvas/HUD/") + c)) << c;
}

TEST(MissionStart, TypingStandsStillWhilePausedAndGoesOnAfterResume) {
    MissionWorld m;
    m.play(0, 0);
    // Letters fell due at 0.2, 0.3 and 0.4 s. The part of the wait already served is kept over the
    // pause, so the fourth follows within 0.1 s of resuming.
    m.h->seconds(0.45f);
    EXPECT_EQ(m.text_of("/Canvas/Story/Text"), "Sto");
    m.gm().Pause();
    m.h->seconds(3);
    EXPECT_EQ(m.text_of("/Canvas/Story/Text"), "Sto");
    m.gm().Resume();
    m.h->seconds(0.1f);
    EXPECT_EQ(m.text_of("/Canvas/Story/Text"), "Stop");
}

TEST(TextTyper, TypesSilentlyFromTheStartAndKeepsTextWrittenMeanwhileInFront) {
    test::Harness h;
    h.load(R"({ "objects": [ { "name": "Label", "components": [
        { "type": "Text", "fields": { "text": "old" } }, { "type": "AudioSource" },
        { "type": "TextTyper", "fields": { "objective_text": "a\nb😀", "letterPause": 0.5,
          "sound": "/Label#AudioSource" } } ] } ] })");
    h.step();  // starts: cleared, first unit typed at once
    Text& t = h.get<Text>("/Label");
    EXPECT_EQ(t.text, "a");
    h.seconds(0.5f);
    EXPECT_EQ(t.text, "a\n");
    // Overwrites the label between two steps. The typer appends to whatever the label holds, so
    // the next step gives "X" + "b" and not "a\nb".
    t.text = "X";
    h.seconds(0.5f);
    EXPECT_EQ(t.text, "Xb");
    // The emoji is two UTF-16 units and so takes two pauses: the first adds nothing, the second
    // adds the whole character.
    h.seconds(0.5f);
    EXPECT_EQ(t.text, "Xb") << "half of a character outside the basic plane shows nothing";
    h.seconds(0.5f);
    EXPECT_EQ(t.text, "Xb😀");
    EXPECT_EQ(h.get<AudioSource>("/Label").play_count(), 0u) << "even with a sound set";
}

// -- The clock ----------------------------------------------------------------------------------

MissionSetup timed(int level, float limit) {
    MissionSetup s;
    // operator[] does not check its index, so level must be 0 to 9, the size of the default list.
    s.times[level] = limit;
    return s;
}

TEST(MissionClock, ShowsMinutesSecondsAndARunningThirdField) {
    MissionWorld m(timed(3, 75.5f));
    m.play(0, 3);
    EXPECT_TRUE(m.active("/Canvas/HUD/TimeUi"));
    EXPECT_EQ(m.text_of("/Canvas/HUD/TimeUi/Clock").substr(0, 5), "01:15");
    // One frame has run: 100 per second over 1/60 s is about 1.67.
    EXPECT_NEAR(m.gm().miliseconds, 100.0f / 60, 1e-3);
    EXPECT_FALSE(m.active("/Canvas/HUD/Alarm"));
    // The third field climbs 100 per second and restarts after passing 90.
    float highest = 0;
    // Two seconds of frames. A climb to 90 takes about 54 frames at 1.67 each, so the field
    // restarts at least once within the 120.
    for (int i = 0; i < 120; ++i) {
        m.h->step();
        highest = std::max(highest, m.gm().miliseconds);
    }
    EXPECT_LE(highest, 90.0f);
    EXPECT_GT(highest, 85.0f);
}

TEST(MissionClock, WarnsOnceAtTenSecondsAndFailsWhenTheTimeRunsOut) {
    MissionWorld m(timed(5, 12.0f));
    m.play(0, 5);
    // About 10.1 s of the 12 are left here, just above the warning threshold; the next 0.2 s
    // crosses it.
    m.h->seconds(1.9f);
    EXPECT_FALSE(m.active("/Canvas/HUD/Alarm"));
    EXPECT_FALSE(m.gm().IsTimeLess);
    Animator& anim = m.h->get<Animator>("/Canvas/HUD/TimeUi/Clock");
    EXPECT_FALSE(anim.is_in_state("Timer Txt Anim"));
    m.h->seconds(0.2f);
    EXPECT_TRUE(m.active("/Canvas/HUD/Alarm"));
    EXPECT_TRUE(m.gm().IsTimeLess);
    EXPECT_TRUE(anim.is_in_state("Timer Txt Anim"));
    // The timer clip lasts 0.5 s and then returns to Idle. Replaying it on later ticks would keep
    // the animator out of Idle at this point.
    m.h->seconds(0.6f);
    EXPECT_TRUE(anim.is_in_state("Idle")) << "played once, not again on later ticks";
    // Brings the total to 11.95 s, just short of the limit; the next 0.1 s passes 12.
    m.h->seconds(9.25f);
    EXPECT_EQ(m.gm().gameStatus, GameStatus::GamePlaying);
    m.h->seconds(0.1f);
    EXPECT_TRUE(m.gm().IsTimeOver);
    EXPECT_TRUE(m.gm().isGameOver);
    EXPECT_EQ(m.gm().gameStatus, GameStatus::GameOver);
    EXPECT_FALSE(m.active("/Canvas/HUD/Alarm")) << "the time-out hides the warning";
    EXPECT_EQ(m.text_of("/Canvas/HUD/TimeUi/Clock").substr(0, 6), "00:00:");
    m.h->seconds(1.0f);
    EXPECT_TRUE(m.active("/Canvas/Dialogs/Failed"));
    EXPECT_FALSE(m.active("/Canvas/HUD"));
    EXPECT_EQ(m.h->get<Image>("/Canvas/Dialogs/Failed/Title").sprite->name(), "TimeOverTitle")
        << "a time-out shows the time-over title";
    // The title's rectangle takes the native size of the TimeOverTitle sprite, 300 by 90 in the
    // fixture.
    EXPECT_EQ(m.at("/Canvas/Dialogs/Failed/Title").get_component<AnchoredRect>()->size(),
              glm::vec2(300, 90));
}

TEST(MissionClock, AnUntimedLevelNeverRunsTheClock) {
    MissionWorld m;
    m.play(0, 5);
    m.h->seconds(30);
    EXPECT_FALSE(m.active("/Canvas/HUD/TimeUi")) << "the panel stays as the scene has it";
    EXPECT_EQ(m.gm().gameStatus, GameStatus::GamePlaying);
    EXPECT_EQ(m.text_of("/Canvas/HUD/TimeUi/Clock"), "");
}

// -- Pause and resume ---------------------------------------------------------------------------

TEST(MissionPause, PauseFreezesTheClockAndResumeGoesOn) {
    MissionWorld m(timed(1, 60));
    m.play(0, 1);
    m.gm().Pause();
    EXPECT_EQ(m.gm().gameStatus, GameStatus::Pause);
    EXPECT_EQ(m.w().time().scale(), 0.0f);
    EXPECT_TRUE(m.active("/Canvas/Dialogs/Pause"));
    EXPECT_FALSE(m.active("/Canvas/HUD"));
    float left = m.gm().gameTime;
    m.h->seconds(5);
    // Exact equality is intended: while frozen, not even a rounding-sized amount may be taken off.
    EXPECT_EQ(m.gm().gameTime, left);
    m.gm().Resume();
    EXPECT_EQ(m.gm().gameStatus, GameStatus::GamePlaying);
    EXPECT_EQ(m.w().time().scale(), 1.0f);
    EXPECT_FALSE(m.active("/Canvas/Dialogs/Pause"));
    EXPECT_TRUE(m.active("/Canvas/HUD"));
    m.h->seconds(1);
    EXPECT_NEAR(m.gm().gameTime, left - 1, 0.02);
}

TEST(MissionPause, TheBackKeyPausesOnlyARunningMission) {
    MissionWorld m;
    m.play(0, 1);
    m.w().input().set_back(true);
    m.h->step();
    EXPECT_EQ(m.gm().gameStatus, GameStatus::GamePlaying) << "pressing is not enough";
    // The pause comes on release of the key, so a held key does nothing until it is let go.
    m.w().input().set_back(false);
    m.h->step();
    EXPECT_EQ(m.gm().gameStatus, GameStatus::Pause);
    m.gm().Resume();

    // The status is forced by hand so that only the guards in Pause and Resume are tested, without
    // running a real failure.
    m.gm().gameStatus = GameStatus::GameOver;
    m.gm().Pause();
    EXPECT_EQ(m.gm().gameStatus, GameStatus::GameOver);
    EXPECT_EQ(m.w().time().scale(), 1.0f);
    EXPECT_FALSE(m.active("/Canvas/Dialogs/Pause"));
    m.gm().Resume();
    EXPECT_EQ(m.gm().gameStatus, GameStatus::GameOver) << "resume while not paused changes nothing";
}

// -- HUD counters -------------------------------------------------------------------------------

TEST(MissionCounters, CoinsAndCheckPointsShowOnTheHud) {
    MissionWorld m;
    m.play(0, 1);
    m.gm().OnCoinsCount(5);
    // A checkpoint pick is worth 10 coins, which on top of the 5 makes 15.
    m.gm().OnCoinPickAtCheckPoint();
    EXPECT_EQ(m.gm().CoinsPicked, 15);
    EXPECT_EQ(m.text_of("/Canvas/HUD/Coins"), "15");
    m.gm().OnCheckPoint(5, 2);
    EXPECT_EQ(m.text_of("/Canvas/HUD/Checkpoints"), "5 / 2");
    m.gm().CoinsPicked = INT_MAX - 3;
    m.gm().OnCoinsCount(10);
    EXPECT_EQ(m.gm().CoinsPicked, INT_MAX) << "held at the limit, not wrapped negative";
}

// -- Damaged saved data and scene data ----------------------------------------------------------

TEST(MissionGuards, OutOfRangeIndexesAreSkippedWithALogLine) {
    struct Case {
        // level_number is the stored 1-based value, so 11 becomes index 10 and -4 becomes index -5
        // in the messages. The mode and the equipped item are 0-based.
        int level_number, scene_number, equiped;
        std::vector<std::string> lines;
    };
    // One bad value per case, with the rest valid. The first line of a case also serves as its
    // trace label and is the one counted below.
    const Case cases[] = {
        {11,
         0,
         0,
         {"gameManager: level index 10 has no AllLevelsData record (the scene has 10); the "
          "level's data is not used",
          "gameManager: level index 10 has no StoryTxt entry (the scene has 10); no objective "
          "text",
          "Levels: level index 10 has no level object under LevelsContainer (it has 10); the "
          "level is not set up"}},
        {-4,
         0,
         0,
         {"gameManager: level index -5 has no AllLevelsData record (the scene has 10); the "
          "level's data is not used"}},
        {2,
         7,
         0,
         {"gameManager: mode 7 has no ModeContainer entry (the scene has 2); not activated",
          "gameManager: mode 7 has no EnvContainer entry (the scene has 2); not activated",
          "gameManager: mode 7 has no ModePositionContainer entry (the scene has 2); not "
          "activated"}},
        {2,
         0,
         5,
         {"gameManager: EquipedItem 5 has no GunTexture (the scene has 2); the gun keeps its "
          "texture"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        MissionWorld m;
        m.prefs().set_int(keys::FirstPlay, 1);
        m.prefs().set_int(keys::Level_Number, c.level_number);
        m.prefs().set_int(keys::SceneNumber, c.scene_number);
        m.prefs().set_int(keys::EquipedItem, c.equiped);
        m.start();
        m.h->seconds(1);
        for (auto& line : c.lines) EXPECT_TRUE(m.h->logged(line)) << line;
        // A second of frames has passed, so a message logged from a per-frame update would be
        // counted many times.
        EXPECT_EQ(m.w().log().count(c.lines.front()), 1u) << "logged once, not every frame";
        bool level_ok = c.level_number >= 1 && c.level_number <= 10;
        bool mode_ok = c.scene_number >= 0 && c.scene_number < 2;
        EXPECT_EQ(m.gm().gameStatus, GameStatus::GamePlaying)
            << "a level that is not there is not won (nor lost) by itself";
        EXPECT_FALSE(m.prefs().has_key(keys::Cash));
        // Only the last case has both a real level and a real mode. For the others, the path that
        // kill_all() builds names no object in the scene.
        if (level_ok && mode_ok) {
            m.kill_all(c.scene_number, c.level_number - 1);
            m.h->step();
            EXPECT_EQ(m.gm().gameStatus, GameStatus::LevelComplete) << "the rest still works";
        }
    }
}

}  // namespace
}  // namespace ls
