/*
 * Plays the game screen by screen: run() loops, notes which scene is up and gives that scene's
 * method one turn, which presses a button or lets a frame pass. Progress lives in done_, filled
 * from the open level buttons and from wins in missions, while mode_ carries the picked mode from
 * the mode selection into the level selection and the mission. The first reason given to fail()
 * ends the loops, and the summary is built from done_ and the recorded attempts.
 */
#include "autoplay/autoplay.h"

#include <fmt/format.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <ostream>
#include <set>
#include <thread>

#include "autoplay/game_view.h"
#include "contracts/contract_prover.h"
#include "game_core/scene_flow.h"
#include "options.h"
#include "platform/device.h"
#include "platform/ui_button.h"
#include "platform/world.h"

namespace ls {

using autoplay::action;
using autoplay::ButtonAction;

namespace {

constexpr float kDelta = 1.0f / 60.0f;

const char* screen_name(int s) {
    // By build position.
    static const char* names[] = {"the first scene", "the main menu",       "the mode selection",
                                  "the store",       "the level selection", "the mission"};
    // The bound is kGameplay, so the table needs an entry for each scene index up to it. The
    // initial screen_ of -1 falls through to the last text.
    return s >= 0 && s <= scene_flow::kGameplay ? names[s] : "an unknown scene";
}

ButtonAction with_arg(const std::string& ref_text, int arg) {
    ButtonAction a = action(ref_text);
    a.arg = arg;
    return a;
}

}  // namespace

// The lambda holds this, so a copied or moved Autoplay would leave its ui_ stepping the old
// object.
Autoplay::Autoplay(World& world, AutoplayConfig config)
    : world_(world), config_(std::move(config)), ui_(world, [this] { step(); }), marksman_(world) {
    // At -1 no mode is known yet, and mission() only waits until mode_selection() has set one.
    mode_ = config_.start_mode;
}

// [SECTION] The run ---------------------------------------------------------------------------

int Autoplay::run() {
    // Origin of both the real-time pacing and the wall seconds in the closing lines.
    wall_start_ = std::chrono::steady_clock::now();
    while (error_.empty() && !finished()) {
        if (world_.time().real_time() > config_.run_limit) {
            fail(fmt::format("the campaign took longer than {} game seconds", config_.run_limit));
            break;
        }
        if (world_.device().quit_requested() || closed_) {
            fail(quit_reason());
            break;
        }
        note_screen();
        // The gameplay scene is exempt because mission() applies attempt_limit itself; by default
        // that is 240 s, longer than the 120 s allowed on a menu.
        if (screen_ != scene_flow::kGameplay &&
            world_.time().real_time() - screen_since_ > config_.screen_limit) {
            fail(fmt::format("stuck on {} for {} s, waiting for {}", screen_name(screen_),
                             config_.screen_limit, waiting_for_));
            break;
        }
        switch (screen_) {
            case scene_flow::kFirstScene:
                first_scene();
                break;
            case scene_flow::kMainMenu:
                main_menu();
                break;
            case scene_flow::kModeSelection:
                mode_selection();
                break;
            case scene_flow::kCharacterStore:
                character_store();
                break;
            case scene_flow::kLevelSelection:
                level_selection();
                break;
            case scene_flow::kGameplay:
                mission();
                break;
            default:
                // An unlisted scene is waited out, so the screen limit above can still end the
                // run.
                step();
        }
    }
    if (config_.out) *config_.out << summary() << std::flush;
    return error_.empty() && finished() ? 0 : 1;
}

// Advances one frame. A false from config_.step only sets closed_; the loops that call this test
// the flag before going on and turn it into an error.
void Autoplay::step() {
    if (!config_.step)
        world_.step(kDelta);
    else if (!config_.step())
        closed_ = true;
    ++frames_;
    // The deadline is absolute, counted from wall_start_: frame 120 is due at 2.0 s. A slow frame
    // is therefore caught up afterwards and delays do not add up.
    if (config_.realtime)
        std::this_thread::sleep_until(
            wall_start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(frames_ * double(kDelta))));
}

// Tests done before stepping, so a condition that already holds costs no frame. The limit runs on
// real_time(), as the screen and attempt limits do.
bool Autoplay::wait_until(const std::function<bool()>& done, double limit,
                          const std::string& what) {
    double until = world_.time().real_time() + limit;
    while (!done()) {
        if (world_.device().quit_requested() || closed_) {
            fail(quit_reason());
            return false;
        }
        if (world_.time().real_time() > until) {
            fail(fmt::format("waited {} s on {} for {}", limit, screen_name(screen_), what));
            return false;
        }
        step();
    }
    return true;
}

std::string Autoplay::quit_reason() const {
    // A closed window takes precedence over a signal, and a signal over a plain quit request.
    if (closed_) return "the window was closed";
    if (int sig = Device::stop_signal())
        return sig == SIGINT ? "interrupted by SIGINT" : "interrupted by SIGTERM";
    return "the game quit";
}

void Autoplay::fail(const std::string& why) {
    // The first reason is kept, so a later failure while unwinding cannot hide the cause.
    if (error_.empty()) error_ = why;
}

bool Autoplay::mode_done(int m) const {
    const auto& levels = done_[m];
    // An empty list means the mode's levels have not been seen yet. all_of is true for an empty
    // range, so without the first test such a mode would count as complete.
    return !levels.empty() && std::all_of(levels.begin(), levels.end(), [](bool d) { return d; });
}

bool Autoplay::finished() const {
    // A contract run can only end in success here, because done_ is filled from the mode
    // selection, which it need not visit.
    if (config_.stop_after_levels > 0 &&
        std::count_if(attempts_.begin(), attempts_.end(), [](auto& a) { return a.completed; }) >=
            config_.stop_after_levels)
        return true;
    for (int m = 0; m < int(done_.size()); ++m)
        if (!mode_done(m)) return false;
    // With no modes known the loop checks nothing, and the run must not count as finished.
    return !done_.empty();
}

int Autoplay::levels_completed() const {
    int n = 0;
    for (auto& mode : done_)
        for (bool d : mode) n += d;
    return n;
}

int Autoplay::levels_won(int mode) const {
    // The set merges repeated wins of one level. Records count modes from 1 and the argument from
    // 0, so mode 0 matches records with mode 1.
    std::set<std::pair<int, int>> won;
    for (const AttemptRecord& a : attempts_)
        if (a.completed && (mode < 0 || a.mode == mode + 1)) won.insert({a.mode, a.level});
    return int(won.size());
}

// The lowest mode with a level left, which makes the bot finish modes in order; -1 when none is
// left or none is known.
int Autoplay::current_mode() const {
    for (int m = 0; m < int(done_.size()); ++m)
        if (!mode_done(m)) return m;
    return -1;
}

/// A new visit starts when the scene changes or reloads.
void Autoplay::note_screen() {
    // The first root object stands for one load of the scene: the same index with another root
    // means a reload, which restarts the screen timer and clears picked_.
    SceneObject* root = world_.scene_roots().empty() ? nullptr : world_.scene_roots().front().get();
    if (screen_ == world_.scene_index() && screen_root_ && screen_root_.get() == root) return;
    screen_ = world_.scene_index();
    screen_root_ = Ref<SceneObject>(root);
    screen_since_ = world_.time().real_time();
    picked_ = false;
    waiting_for_ = "the screen to change";
}

// [SECTION] Menus -------------------------------------------------------------------------------

void Autoplay::first_scene() {
    // The first-run demo: its help pages, the practice shot's tap button, its complete pop-up.
    for (const char* a : {"DemoController.NextBtn", "Demo.OnDemo", "DemoController.HereYouGoCall"})
        if (ui_.click(action(a))) return;
    // Reached when none of the buttons could be clicked. The text is only used if the screen limit
    // runs out.
    waiting_for_ = "the splash to end";
    step();
}

void Autoplay::main_menu() {
    // Panels first: privacy policy, experience notice, ad consent, a stray exit question.
    for (const char* a :
         {"MainMenuController.PolicyAccept", "MenuController.PolicyAcceptBtn", "Experience.I_Agree",
          "ConcentAndPolicy.Accept", "ConcentAndPolicy.PrivacyOkay", "MainMenuController.ExitNo",
          "MenuController.ExitNo", "MainMenuController.PlayBtn", "MenuController.PlayBtn"})
        if (ui_.click(action(a))) return;
    waiting_for_ = "a Play button";
    step();
}

void Autoplay::mode_selection() {
    Component* ms = autoplay::find_type(world_, "ModeSelection");
    std::vector<SceneObject*> buttons = autoplay::object_array(world_, ms, "ModeBtns");
    if (buttons.empty()) {
        waiting_for_ = "mode buttons (ModeSelection.ModeBtns)";
        step();
        return;
    }
    // Sized once, so later visits keep the progress. The inner lists stay empty until
    // level_selection() knows the level count, which keeps each mode unfinished.
    if (done_.empty()) done_.assign(buttons.size(), {});
    int mode = current_mode();
    // Nothing is left to pick, and run() ends as finished() now holds.
    if (mode < 0) return;
    // Picking and Play take separate turns, and picked_ stops the mode from being pressed again
    // between them. mode_ changes only when the press went through.
    if (!picked_ && ui_.click(with_arg("ModeSelection.SelectMode", mode))) {
        picked_ = true;
        mode_ = mode;
        return;
    }
    if (picked_ && ui_.click(action("ModeSelection.OnPlayBtn"))) return;
    waiting_for_ = fmt::format("the button of mode {} and Play", mode + 1);
    step();
}

void Autoplay::character_store() {
    if (ui_.click(action("VehicleSelection.Select"))) return;
    waiting_for_ = "the store's Select button";
    step();
}

void Autoplay::level_selection() {
    // The pop-up is dismissed in a turn of its own, before the level buttons are read.
    if (ui_.click(action("levelManager.ok_cashpopup"))) return;
    Component* lm = autoplay::find_type(world_, "levelManager");
    SceneObject* container = autoplay::object_field(world_, lm, "LevelContainer");
    int mode = mode_;  // the screen shows the levels of the mode picked last
    if (!container || !autoplay::shown(container)) {
        waiting_for_ = "the level buttons (levelManager.LevelContainer)";
        step();
        return;
    }
    // What the screen shows: which level buttons are open.
    int count = int(container->child_count());
    // Indexed by level number from 1, the argument levelSetting takes; slot 0 stays unused.
    std::vector<bool> open(count + 1, false);
    int highest = 0;
    for (int n = 1; n <= count; ++n) {
        for (Button* b : ui_.bound(with_arg("levelManager.levelSetting", n), container))
            if (b->is_interactable()) open[n] = true;
        if (open[n]) highest = n;
    }
    // The first count seen becomes the rule for all modes, because summary() computes its total as
    // modes times levels_per_mode_.
    if (levels_per_mode_ == 0) levels_per_mode_ = count;
    if (count != levels_per_mode_) {
        fail(fmt::format("mode {} shows {} level buttons, mode 1 showed {}", mode + 1, count,
                         levels_per_mode_));
        return;
    }
    // The lists must have their size before levels are marked below. An open level n marks level n
    // - 1, stored at index n - 2: with level 5 open, done_[mode][3] is set. The last level has no
    // successor, so only a win recorded by finish() marks it.
    for (auto& m : done_)
        if (m.empty()) m.assign(count, false);
    // An open level means the one before it was completed (in this run or an earlier one).
    if (mode >= 0 && mode < int(done_.size()))
        for (int n = 2; n <= count; ++n)
            if (open[n]) done_[mode][n - 2] = true;
    // This mode is complete or is not the one to play next, so the bot goes back to the mode
    // selection, unless the marks just made finished the whole run.
    if (mode < 0 || current_mode() != mode) {
        if (!finished() && ui_.click(action("levelManager.BackSceneBtn"))) return;
        if (finished()) return;
        waiting_for_ = "the Back button";
        step();
        return;
    }
    if (highest == 0) {
        waiting_for_ = "an open level";
        step();
        return;
    }
    // With levels 1 to 5 open, 1 to 4 are already marked, so level 5 is the one to play.
    if (!picked_ && ui_.click(with_arg("levelManager.levelSetting", highest), container)) {
        picked_ = true;
        return;
    }
    if (picked_ && ui_.click(action("levelManager.NextSceneBtn"))) {
        // Waiting here keeps the bot from pressing Next again while the scene loads.
        wait_until([&] { return world_.scene_index() != scene_flow::kLevelSelection; }, 30,
                   "the mission to load");
        return;
    }
    waiting_for_ = fmt::format("level {} and Next", highest);
    step();
}

// [SECTION] Report --------------------------------------------------------------------------------

void Autoplay::report(const AttemptRecord& r) {
    // Stored even without an output stream, since finished(), levels_won() and the summary all
    // read attempts_.
    attempts_.push_back(r);
    if (!config_.out) return;
    *config_.out
        << fmt::format(
               "autoplay: mode {} level {:>2} attempt {}: {:<26} shots {:>2}  game {:6.1f} s\n",
               r.mode, r.level, r.attempt, r.outcome, r.shots, r.seconds)
        << std::flush;
}

std::string Autoplay::summary() const {
    // A contract run has its own wording, as the totals below depend on done_ and
    // levels_per_mode_.
    if (config_.start_mode >= 0) return contract_summary() + closing_lines();
    std::string s;
    int total = int(done_.size()) * levels_per_mode_;
    int shots = 0;
    for (auto& a : attempts_) shots += a.shots;
    // What this run won, apart from what an earlier run had already completed.
    s += fmt::format(
        "autoplay: summary: {} of {} levels completed in this run ({} already complete before it) "
        "in {} modes; {} attempts, {} retries, {} rewarded videos, {} shots\n",
        levels_won(), total, levels_completed() - levels_won(), done_.size(), attempts_.size(),
        attempts_.size() - std::count_if(attempts_.begin(), attempts_.end(),
                                         [](auto& a) { return a.attempt == 1; }),
        rewards_, shots);
    for (size_t m = 0; m < done_.size(); ++m) {
        int done = 0, tries = 0, mode_shots = 0;
        double secs = 0;
        for (bool d : done_[m]) done += d;
        for (auto& a : attempts_)
            if (a.mode == int(m) + 1) ++tries, mode_shots += a.shots, secs += a.seconds;
        int won = levels_won(int(m));
        s += fmt::format(
            "autoplay: mode {}: {} of {} levels completed in this run ({} already complete), {} "
            "attempts, {} shots, {:.1f} game s in missions\n",
            m + 1, won, done_[m].size(), done - won, tries, mode_shots, secs);
    }
    return s + closing_lines();
}

std::string Autoplay::closing_lines() const {
    std::string s;
    double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start_).count();
    // Taken from the frame count, not the world's clock: 3600 frames are 60 game seconds, and in
    // 1.5 wall seconds that is 40x.
    double game = frames_ * double(kDelta);
    s += fmt::format(
        "autoplay: {:.1f} game seconds in {} frames, {:.2f} wall seconds ({:.0f}x real time)\n",
        game, frames_, wall, wall > 0 ? game / wall : 0.0);
    if (!error_.empty()) s += "autoplay: stopped: " + error_ + "\n";
    return s;
}

std::string Autoplay::contract_summary() const {
    int shots = 0;
    for (auto& a : attempts_) shots += a.shots;
    bool won = std::any_of(attempts_.begin(), attempts_.end(), [](auto& a) { return a.completed; });
    return fmt::format(
        "autoplay: summary: the contract was {} in {} attempt(s); {} rewarded videos, {} shots\n",
        won ? "won" : "not won", attempts_.size(), rewards_, shots);
}

int run_autoplay(World& world, const Options& options, std::function<bool()> step) {
    AutoplayConfig config;
    config.step = std::move(step);
    config.realtime = options.realtime;
    config.out = &std::cout;
    // Both kinds of run start inside a mission, so the mode must be supplied here, and one win
    // ends the run.
    if (!options.contract.empty() || !options.level_file.empty()) {
        config.start_mode = contract_mode(world);
        config.stop_after_levels = 1;
    }
    return Autoplay(world, config).run();
}

}  // namespace ls
