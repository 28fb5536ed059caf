// The autoplay bot: plays the whole game as a person would, through the real screens. It steps
// the world at the fixed 1/60 s frame as fast as the machine allows (or at wall-clock pace), and
// acts only by pressing buttons where the UI system's hit test reaches them, by aim input and by
// the fire control: it accepts the privacy policy, answers the consent question, picks each mode
// in turn, passes the character store, opens the highest unlocked level, shoots the level's
// enemies (never a civilian), takes the rewarded video when out of bullets, retries a failed
// level a few times and goes on with Next until every level of every mode is complete.
//
//   AutoplayConfig config;
//   config.out = &std::cout;
//   int rc = Autoplay(world, config).run();   // 0 when every level of every mode was completed
#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/marksman.h"
#include "autoplay/ui_driver.h"
#include "platform/ref.h"

namespace ls {

class World;
class Component;
class SceneObject;
struct Options;

struct AutoplayConfig {
    /// Retries of a failed level before the bot gives up. [>= 0]
    int max_retries = 3;
    /// Paces the frames to wall-clock time (the window).
    bool realtime = false;
    /// Longest mission attempt before the bot pauses and retries it. [game seconds]
    double attempt_limit = 240;
    /// Longest stay on one menu screen before the bot gives up. [game seconds]
    double screen_limit = 120;
    /// Longest whole run. [game seconds]
    double run_limit = 4 * 3600;
    /// Stops, as a success, once this many levels were completed in the run; 0: every level.
    int stop_after_levels = 0;
    /// The mode being played when the run starts in the gameplay scene (a contract); -1: the
    /// bot learns it on the mode selection.
    int start_mode = -1;
    /// Runs one frame and says whether to go on (false: the window closed); none: the world's
    /// step at 1/60 s. The window client presents here.
    std::function<bool()> step;
    /// Where the attempt lines and the summary go; none: nowhere.
    std::ostream* out = nullptr;
};

/// One attempt at a level.
struct AttemptRecord {
    /// Mode and level as the player counts them (from 1).
    int mode = 0;
    int level = 0;
    int attempt = 0;
    bool completed = false;
    /// "completed", or why it failed ("out of bullets", "civilian hit", "target escaped",
    /// "time over", "failed", "no outcome").
    std::string outcome;
    int shots = 0;
    /// Scaled game time from the mission's start to its outcome. [seconds]
    double seconds = 0;
};

class Autoplay {
  public:
    Autoplay(World& world, AutoplayConfig config);

    /// Plays from the current scene until every level of every mode is complete (0), or until it
    /// gives up (1, with the reason in error()). Prints one line per attempt and a summary.
    int run();

    const std::vector<AttemptRecord>& attempts() const { return attempts_; }
    /// Modes found on the mode selection (0 until seen) and levels per mode.
    int modes() const { return int(done_.size()); }
    int levels_per_mode() const { return levels_per_mode_; }
    /// Levels complete now, won in this run or found complete (an earlier run's).
    int levels_completed() const;
    /// Levels won in this run, of one mode (from 0) or of all (-1).
    int levels_won(int mode = -1) const;
    int rewarded_videos() const { return rewards_; }
    /// Why the run stopped early; empty after a full campaign.
    const std::string& error() const { return error_; }
    /// The closing lines: levels won in this run and those already complete, per mode, game
    /// seconds per wall second, and why the run stopped early (an interruption included).
    std::string summary() const;

  private:
    // Screens, one turn each: press one button (one frame) or wait one frame.
    void first_scene();
    void main_menu();
    void mode_selection();
    void character_store();
    void level_selection();
    /// Plays one attempt of the mission in the gameplay scene, until it leaves or reloads.
    void mission();

    // Mission parts (autoplay_mission.cpp).
    struct Attempt;
    bool handle_panels(Attempt& a);
    void shoot_turn(Attempt& a);
    void finish(Attempt& a, bool completed, const std::string& outcome);
    std::string failure_reason() const;
    void leave_mission(Attempt& a, const char* handler, SceneObject* panel);

    void step();
    /// Steps until `done` holds; false (and an error) after `limit` game seconds.
    bool wait_until(const std::function<bool()>& done, double limit, const std::string& what);
    void fail(const std::string& why);
    /// Why the run cannot go on: the window closed, a stop signal, or the game quit.
    std::string quit_reason() const;
    bool mode_done(int mode) const;
    /// Every level of every mode is complete, or as many as the run was asked for.
    bool finished() const;
    void note_screen();
    int current_mode() const;
    void report(const AttemptRecord& r);
    /// The summary's first line when the run played one contract.
    std::string contract_summary() const;
    /// The summary's last lines: game and wall seconds, and why the run stopped early.
    std::string closing_lines() const;

    World& world_;
    AutoplayConfig config_;
    autoplay::UiDriver ui_;
    autoplay::Marksman marksman_;

    std::vector<std::vector<bool>> done_;  // [mode][level index]
    int levels_per_mode_ = 0;
    std::map<std::pair<int, int>, int> tries_;  // attempts per (mode, level)
    std::vector<AttemptRecord> attempts_;
    int rewards_ = 0;
    std::string error_;

    // The screen being visited.
    int screen_ = -1;
    Ref<SceneObject> screen_root_;
    double screen_since_ = 0;
    std::string waiting_for_;
    bool picked_ = false;  // a mode or level was picked on this visit
    int mode_ = -1;        // the mode picked last on the mode selection

    long frames_ = 0;
    bool closed_ = false;  // the window was closed
    std::chrono::steady_clock::time_point wall_start_;
};

/// `--autoplay`: the bot on `world` with the command line's pacing, printing to standard output,
/// stepping through `step` when given (the window). Returns its exit code.
int run_autoplay(World& world, const Options& options, std::function<bool()> step = {});

}  // namespace ls
