/*
 * Keeps two contract offers and the list of player-made levels, and runs a chosen one as a mission
 * inside the live world. An offer starts at its place's first seed and moves to the next after
 * each lost proof, until one is won or the tries run out. Proofs and level checks that run on this
 * thread go through alone(), which hides the live world's statics. A mission starts in begin(), is
 * marked won from late_frame(), and is undone by end() when scene_creating() sees another scene
 * coming. While playing_ is set, no new mission, proof step or level check starts on this thread.
 */
#include "contracts/contract_series.h"

#include <fmt/format.h>

#include <filesystem>
#include <iostream>
#include <random>
#include <thread>
#include <tuple>

#include "actors/CarBlast.h"
#include "actors/TyreBlast.h"
#include "ads/MobAdsNetwork.h"
#include "audio/DontDestroy.h"
#include "audio/SoundsManager.h"
#include "cameras/CameraController.h"
#include "contracts/contract_prover.h"
#include "controls/level_briefing.h"
#include "frontend/Experience.h"
#include "frontend/Loading.h"
#include "frontend/MainMenuController.h"
#include "frontend/RateUs.h"
#include "fx/EffectsContainer.h"
#include "fx/TagManager.h"
#include "fx/TimeHandler.h"
#include "game_core/progress_keys.h"
#include "game_core/scene_flow.h"
#include "game_setup.h"
#include "mission/DemoController.h"
#include "mission/LevelFail.h"
#include "mission/LevelWin.h"
#include "mission/Levels.h"
#include "mission/gameManager.h"
#include "platform/audio/audio_system.h"
#include "platform/scene_loader.h"
#include "platform/translation.h"
#include "platform/world.h"

namespace ls {

namespace fs = std::filesystem;
namespace keys = progress_keys;

/// Player-made level files checked per frame boundary.
constexpr size_t kCustomChecksPerStep = 4;

namespace {

/// A process-wide static set aside while another world runs, and put back after.
template <class T>
class SetAside {
  public:
    // The old value is always saved. With `clear` false the other world starts from the live
    // value, and whatever it changes is still undone afterwards.
    SetAside(T& slot, bool clear) : slot_(slot), saved_(slot) {
        if (clear) slot_ = T{};
    }
    // Putting the value back in the destructor ties it to scope, so the slot must outlive this
    // object. Copying is deleted because a second copy would write the slot twice.
    ~SetAside() { slot_ = saved_; }
    SetAside(const SetAside&) = delete;
    SetAside& operator=(const SetAside&) = delete;

  private:
    T& slot_;
    T saved_;
};

/// What the player reads about a target kind.
std::string kind_line(const std::string& kind) {
    // A kind missing from this table is shown under its raw name, so a new kind needs a row here
    // to read well.
    static const std::pair<const char*, const char*> lines[] = {
        {"guard", N_("One guard, one bullet")},
        {"patrol", N_("A patrol against the clock")},
        {"courier", N_("Stop the courier before he gets away")},
        {"crowd", N_("A target hidden in a crowd")},
        {"car", N_("Blow up the car's fuel tank")},
        {"smuggler", N_("A smuggler against the clock")},
        {"drone", N_("Bring down the drone")},
        {"tyre", N_("Burst the truck's tyre")},
        {"depot", N_("Eight guards, eight bullets")},
        {"final", N_("Ten hostiles, ten bullets")},
        {"hostage", N_("Shoot the captor, spare the hostage")},
    };
    for (auto& [name, line] : lines)
        if (kind == name) return line;
    return kind;
}

std::string place_name(const std::string& environment) {
    if (environment == "city") return "CITY";
    if (environment == "desert") return "DESERT";
    if (environment == "beach") return "BEACH";
    return environment;
}

/// The place, with the level's own time limit where its kind runs the mission clock: what the
/// player is given before playing a contract or a player-made level.
std::string place_line(const Contract& c) {
    static const std::pair<const char*, const char*> timed[] = {
        {"city", N_("CITY   TIME LIMIT {}")},
        {"desert", N_("DESERT   TIME LIMIT {}")},
        {"beach", N_("BEACH   TIME LIMIT {}")},
    };
    // A limit of zero or less means no clock, and the place then appears by name alone. An
    // environment without a row in the table also falls through to its plain name, even with a
    // limit.
    if (c.time_limit > 0)
        for (auto& [name, line] : timed)
            if (c.environment.name == name)
                return fmt::format(fmt::runtime(line), clock_minutes(float(c.time_limit)));
    return place_name(c.environment.name);
}

/// `pattern` with its "{}" placeholders filled in order (the pattern is the catalogue's entry).
std::string fill(std::string pattern, std::initializer_list<long> values) {
    // Each value replaces the first "{}" still left, so "WON {} CASH {}" with 3 and 500 gives "WON
    // 3 CASH 500". Surplus values are dropped and surplus placeholders stay in the text.
    for (long v : values)
        if (size_t at = pattern.find("{}"); at != std::string::npos)
            pattern.replace(at, 2, std::to_string(v));
    return pattern;
}

}  // namespace

ContractSeries::ContractSeries(World& world, const Options& options)
    : world_(world),
      options_(options),
      in_process_(options.prover.empty()),
      custom_dir_(custom_levels_dir()) {}

/// Runs `work` in worlds of its own: the live world's single-instance statics are set aside
/// (and nothing it plays reaches the sound device) until it returns.
template <class F>
auto ContractSeries::alone(F&& work) {
    // SetAside can be neither copied nor moved, so the tuple holds each through a unique_ptr. They
    // restore their slots when `kept` is destroyed at the end of this function, after `work` has
    // returned, so worlds made by `work` must be gone by then. A component that gains a static
    // instance needs an entry here, or the inner world would overwrite the live one's.
    auto kept = std::make_tuple(
        std::make_unique<SetAside<Instance<CarBlast>>>(CarBlast::Instance, true),
        std::make_unique<SetAside<Instance<TyreBlast>>>(TyreBlast::Instance, true),
        std::make_unique<SetAside<Instance<CameraController>>>(CameraController::Static, true),
        std::make_unique<SetAside<Instance<MainMenuController>>>(MainMenuController::instance,
                                                                 true),
        std::make_unique<SetAside<Instance<RateUs>>>(RateUs::instance, true),
        std::make_unique<SetAside<int>>(RateUs::RateUsCount, false),
        std::make_unique<SetAside<bool>>(Experience::IsOnce, false),
        std::make_unique<SetAside<Instance<Loading>>>(Loading::instance, true),
        std::make_unique<SetAside<Instance<SoundsManager>>>(SoundsManager::instance, true),
        std::make_unique<SetAside<Instance<DontDestroy>>>(DontDestroy::instance, true),
        std::make_unique<SetAside<Instance<EffectsContainer>>>(EffectsContainer::instance, true),
        std::make_unique<SetAside<Instance<TimeHandler>>>(TimeHandler::instance, true),
        std::make_unique<SetAside<Instance<TagManager>>>(TagManager::instance, true),
        std::make_unique<SetAside<Instance<gameManager>>>(gameManager::instance, true),
        std::make_unique<SetAside<Instance<Levels>>>(Levels::Instance, true),
        std::make_unique<SetAside<Instance<LevelWin>>>(LevelWin::Insatance, true),
        std::make_unique<SetAside<Instance<LevelFail>>>(LevelFail::Instance, true),
        std::make_unique<SetAside<Instance<DemoController>>>(DemoController::instance, true),
        std::make_unique<SetAside<Instance<MobAdsNetwork>>>(MobAdsNetwork::instance, true),
        std::make_unique<SetAside<std::shared_ptr<BannerView>>>(MobAdsNetwork::bannerView, true),
        std::make_unique<SetAside<std::shared_ptr<InterstitialAd>>>(MobAdsNetwork::interstitial,
                                                                    true),
        std::make_unique<SetAside<std::shared_ptr<RewardedAd>>>(MobAdsNetwork::rewardedAd, true));
    // The current setting is remembered rather than assumed on, so a game running without sound
    // output stays that way.
    const bool audible = AudioSystem::device_output();
    AudioSystem::set_device_output(false);
    auto result = work();
    AudioSystem::set_device_output(audible);
    // Running another world changes which one is current, so the live world is made current again
    // before its own code continues.
    world_.make_current();
    return result;
}

// [SECTION] Contracts -------------------------------------------------------------------------

bool ContractSeries::blocks_ready() {
    // Both outcomes are remembered: blocks that were read are reused, and a failed read is not
    // tried again. The error is therefore printed once, and contracts_status() goes on showing it.
    if (blocks_) return true;
    if (!blocks_error_.empty()) return false;
    try {
        blocks_ = ContractBlocks::read(options_.data_dir);
    } catch (const LoadError& e) {
        blocks_error_ = e.what();
        std::cerr << "longshot: " << blocks_error_ << "\n";
    }
    return blocks_.has_value();
}

// Safe to call often: an offer is rebuilt only when its seed, rank or day has changed or it holds
// no contract. Otherwise its attempt count, proof and running process are left alone.
void ContractSeries::refresh_offers() {
    if (!blocks_ready()) return;
    PrefsStore& prefs = world_.prefs();
    if (!prefs.has_key(keys::ContractsSeed)) {
        // The player's own series: drawn once, then kept.
        std::random_device entropy;
        // The mask keeps 31 bits, so the number fits a non-negative int.
        prefs.set_int(keys::ContractsSeed, int(entropy() & 0x7fffffff));
    }
    // Going through uint32_t stops a negative stored value from being sign-extended: -1 becomes
    // 4294967295 rather than the largest 64-bit number.
    const auto seed = uint64_t(uint32_t(prefs.get_int(keys::ContractsSeed)));
    // Ranks start at 1, so a smaller stored value counts as the first place.
    const int rank = std::max(1, prefs.get_int(keys::ContractsRank));
    if (series_.series != seed || series_.rank != rank || !series_.contract) {
        // Starting from a fresh Offer also drops the old place's attempt count, result and proving
        // process, so a late result cannot be credited to the new contract.
        series_ = Offer{};
        series_.series = seed;
        series_.rank = rank;
        series_.contract =
            generate_contract(*blocks_, options_.data_dir, {series_seed(seed, rank, 0), rank});
    }
    // The day is read again on each call, so a game left open past midnight UTC gets the new daily
    // contract at the next refresh.
    const uint64_t day = today_daily_seed();
    if (daily_.series != day || !daily_.contract) {
        daily_ = Offer{};
        daily_.series = day;
        daily_.rank = blocks_->daily_rank;
        daily_.contract = generate_contract(*blocks_, options_.data_dir,
                                            {series_seed(day, daily_.rank, 0), daily_.rank});
    }
}

// A win settles the offer and a loss moves it on. Attempts count from 0, so with 25 tries the
// seeds 0 to 24 are used, and the loss of number 24 raises the count to 25 and gives up with that
// last reason.
void ContractSeries::take_proof(Offer& offer, const Proof& p) {
    if (p.won) {
        offer.proven = true;
    } else if (++offer.attempt >= kContractTries) {
        offer.failed = p.reason;
    } else {
        // The attempt number goes into the seed, so the new contract differs while series and rank
        // stay the same. The offer is still pending, and the caller has to get the next proof
        // started.
        offer.contract =
            generate_contract(*blocks_, options_.data_dir,
                              {series_seed(offer.series, offer.rank, offer.attempt), offer.rank});
    }
}

void ContractSeries::start_proofs() {
    if (in_process_) {
        if (series_.pending() || daily_.pending()) post_proofs();
        return;
    }
    for (Offer* offer : {&series_, &daily_}) {
        // An offer with a process already running is skipped, so calling this again never starts a
        // second proof of the same contract.
        if (!offer->pending() || !offer->contract || offer->proving) continue;
        std::string why;
        offer->proving =
            ProofProcess::start(options_.prover, options_.data_dir, offer->contract->id, why);
        if (!offer->proving) {
            std::cerr << "longshot: " << why << "; contracts are proven between frames instead\n";
            // This switch is never turned back for the life of the object, so a failed start is
            // not repeated for each later contract.
            in_process_ = true;
            post_proofs();
            return;
        }
    }
}

void ContractSeries::poll_proofs() {
    bool ended = false;
    for (Offer* offer : {&series_, &daily_}) {
        if (!offer->proving) continue;
        std::optional<Proof> p = offer->proving->poll();
        if (!p) continue;
        // The finished process is released before the result is taken, because start_proofs()
        // passes over an offer that still has one.
        offer->proving.reset();
        take_proof(*offer, *p);
        ended = true;
    }
    // Started after the loop, once both offers have been looked at, so one call covers the next
    // tries of both.
    if (ended) start_proofs();
}

void ContractSeries::prove_step() {
    // Cleared first, so that post_proofs() below can queue another step.
    proofs_posted_ = false;
    if (playing_) return;  // a mission started meanwhile: proving waits for the next screen
    for (Offer* offer : {&series_, &daily_}) {
        if (!offer->pending() || !offer->contract) continue;
        // The proof blocks this thread until the bot has finished, which is why a step handles a
        // single contract and then breaks out of the loop.
        Proof p = alone([&] { return prove_contract(options_, *offer->contract, {}); });
        take_proof(*offer, p);
        break;
    }
    if (series_.pending() || daily_.pending()) post_proofs();
}

void ContractSeries::post_proofs() {
    // At most one step is queued at a time, however many callers ask for one.
    if (proofs_posted_) return;
    proofs_posted_ = true;
    world_.post([this] { prove_step(); });
}

void ContractSeries::prepare_contracts() {
    refresh_offers();
    if (blocks_) start_proofs();
}

void ContractSeries::finish_pending() {
    prepare_contracts();
    // Both ways of proving can be active here, since a failed process start switches to steps on
    // this thread. Steps are called directly instead of waiting for a frame boundary, and the loop
    // sleeps only while a process is still running.
    while (series_.proving || daily_.proving || proofs_posted_) {
        if (proofs_posted_) prove_step();
        poll_proofs();
        if (series_.proving || daily_.proving)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    while (scan_posted_) scan_custom();
}

std::vector<pid_t> ContractSeries::proofs_in_flight() const {
    std::vector<pid_t> out;
    for (const Offer* offer : {&series_, &daily_})
        if (offer->proving) out.push_back(offer->proving->pid());
    return out;
}

const Contract* ContractSeries::offered(int which) const {
    const Offer& o = which == 0 ? series_ : daily_;
    // The pointer leads into the offer itself, so it is good only until the offer is refreshed or
    // moves to another seed. Null means there is nothing proven to play.
    return o.proven && o.contract ? &*o.contract : nullptr;
}

std::vector<MissionEntry> ContractSeries::contracts() {
    if (!blocks_ready()) return {};
    refresh_offers();
    std::vector<MissionEntry> out;
    // A missing key reads as -1, which no day number equals, so a player who has never won a daily
    // contract is not shown as having won.
    const bool daily_won =
        world_.prefs().get_int64(keys::ContractsDailyWon).value_or(-1) == int64_t(daily_.series);
    for (int which : {0, 1}) {
        const Offer& o = which == 0 ? series_ : daily_;
        MissionEntry e;
        e.heading = which == 0 ? fill(N_("CONTRACT {}"), {o.rank}) : N_("DAILY CONTRACT");
        // The win is tested before the proof, because an offer won today is still proven and would
        // otherwise be listed as playable.
        if (which == 1 && daily_won) {
            e.detail = N_("Won today. Tomorrow brings a new one.");
        } else if (o.proven) {
            e.detail = kind_line(o.contract->kind.name);
            e.place = place_line(*o.contract);
            e.playable = true;
        } else if (!o.failed.empty()) {
            e.detail = N_("No winnable contract was found for this place.");
        } else {
            e.detail = N_("The bot is proving it can be won...");
        }
        out.push_back(std::move(e));
    }
    return out;
}

std::string ContractSeries::contracts_status() {
    if (!blocks_ready()) return blocks_error_;
    // The stored rank is the place now on offer, so the wins are one less: rank 4 means three
    // contracts won.
    const int won = std::max(1, world_.prefs().get_int(keys::ContractsRank)) - 1;
    // Outside a mission no key namespace is active, so the contracts' own cash is read by spelling
    // out the prefix. The plain key would give the campaign's cash.
    const int cash =
        world_.prefs().get_int(std::string(keys::kContractsPrefix) + std::string(keys::Cash));
    return fill(N_("CONTRACTS WON {}   CONTRACT CASH {}"), {won, cash});
}

void ContractSeries::play_contract(int which) {
    // A second request while a mission is set up is ignored, since begin() would overwrite the
    // shipped level saved for putting back.
    if (playing_ || (which != 0 && which != 1)) return;
    const Contract* c = offered(which);
    if (!c) return;
    // The screen does not list a won daily contract as playable, but the rule is enforced here as
    // well, so it cannot be played twice for the same day.
    if (which == 1 &&
        world_.prefs().get_int64(keys::ContractsDailyWon).value_or(-1) == int64_t(daily_.series))
        return;
    begin(Panel::Contracts, *c, keys::kContractsPrefix);
    // Set after begin(), which creates playing_ anew with offer at -1.
    playing_->offer = which;
}

bool ContractSeries::brief_contract(int which) {
    if (playing_ || (which != 0 && which != 1)) return false;
    const Contract* c = offered(which);
    if (!c) return false;
    if (which == 1 &&
        world_.prefs().get_int64(keys::ContractsDailyWon).value_or(-1) == int64_t(daily_.series))
        return false;
    return brief(*c, which == 0 ? fill(N_("CONTRACT {}"), {c->id.rank}) : N_("DAILY CONTRACT"));
}

// [SECTION] Player-made levels ------------------------------------------------------------------

bool ContractSeries::has_custom_levels() {
    // With an error code, a missing or unreadable folder yields an empty listing instead of an
    // exception, so the answer is simply false. Files count only one folder down, and their
    // contents are not checked here.
    std::error_code ec;
    for (const auto& folder : fs::directory_iterator(custom_dir_, ec)) {
        if (!folder.is_directory(ec)) continue;
        for (const auto& f : fs::directory_iterator(folder.path(), ec))
            if (f.is_regular_file(ec) && f.path().extension() == ".json") return true;
    }
    return false;
}

void ContractSeries::scan_custom() {
    scan_posted_ = false;
    // Blocks are needed to read a level, so without them no scan starts. The posted flag is
    // already cleared above, which lets a later visit ask again.
    if (playing_ || (custom_ && !scanning_) || !blocks_ready()) return;  // or already listed
    if (!scanning_) {
        scanning_ = custom_level_files(custom_dir_);
        checked_.clear();
    }
    // A few files per frame boundary: each check builds the mission scene, and a folder of
    // thousands must not hold up one frame.
    const size_t until = std::min(scanning_->size(), checked_.size() + kCustomChecksPerStep);
    // An empty folder skips the costly world and still ends in an empty list.
    if (checked_.size() < until)
        alone([&] {
            // One world serves the whole batch and is destroyed inside the lambda, before the live
            // statics return.
            auto checker = make_world(quiet_options(options_));
            for (size_t i = checked_.size(); i < until; ++i)
                checked_.push_back(read_custom_level(*checker, *blocks_, (*scanning_)[i]));
            // alone() stores what the work returns, so the lambda must return a value even though
            // nobody uses it.
            return true;
        });
    if (checked_.size() < scanning_->size()) {
        scan_posted_ = true;
        world_.post([this] { scan_custom(); });
        return;
    }
    // The list is published only when complete, so the screen shows either the checking line or
    // every level.
    custom_ = std::move(checked_);
    checked_.clear();
    scanning_.reset();
}

std::vector<MissionEntry> ContractSeries::custom_levels() {
    // An unset list means not checked yet, while an empty one means the folder holds no levels.
    // Only the first shows the checking line.
    if (!custom_) {
        // Checked between frames; the list is there when the screen next opens.
        if (!scan_posted_) {
            scan_posted_ = true;
            world_.post([this] { scan_custom(); });
        }
        return {{N_("CHECKING"), N_("The levels are being checked..."), "", false}};
    }
    std::vector<MissionEntry> out;
    for (const CustomLevel& l : *custom_) {
        MissionEntry e;
        e.heading = l.name;
        if (l.ready()) {
            e.detail = kind_line(l.level.kind.name);
            e.place = place_line(l.level);
            e.playable = true;
        } else {
            e.detail = l.problems.front();
            e.place = N_("FAULTY, NOT LOADED");
        }
        out.push_back(std::move(e));
    }
    return out;
}

void ContractSeries::play_custom(int index) {
    // The index is a position in the list custom_levels() returned, which has one entry per
    // checked file in the same order, faulty ones included.
    if (playing_ || !custom_ || index < 0 || index >= int(custom_->size())) return;
    const CustomLevel& l = (*custom_)[size_t(index)];
    if (!l.ready()) return;
    // The name is copied before the mission starts, so it does not depend on the list entry
    // outliving begin().
    const std::string name = l.name;
    begin(Panel::Custom, l.level, keys::kCustomPrefix);
    playing_->custom = name;
}

bool ContractSeries::brief_custom(int index) {
    if (playing_ || !custom_ || index < 0 || index >= int(custom_->size())) return false;
    const CustomLevel& l = (*custom_)[size_t(index)];
    return l.ready() && brief(l.level, l.name);
}

MissionCatalog::Panel ContractSeries::take_return_panel() {
    // Reading the panel also clears it, so the list reopens once and not on later visits.
    return std::exchange(return_panel_, Panel::None);
}

// [SECTION] The mission -------------------------------------------------------------------------

bool ContractSeries::brief(const Contract& c, const std::string& heading) {
    LevelBriefing* panel = world_.find_component<LevelBriefing>();
    if (!panel) return false;
    std::optional<BriefingFacts> facts = contract_briefing(world_, c, panel->missionScene);
    if (!facts) return false;
    panel->show_facts(*facts, heading);
    return true;
}

void ContractSeries::begin(Panel panel, const Contract& c, std::string_view prefix) {
    PrefsStore& prefs = world_.prefs();
    // Tutorials the player has seen stay seen.
    std::vector<std::pair<std::string_view, int>> seen;
    // These are read before the namespace is set, because afterwards the same keys would lead to
    // the mission's own values.
    for (std::string_view k : {keys::Tutorial, keys::RoboTutorial, keys::CarTutorial})
        seen.emplace_back(k, prefs.get_int(k));
    playing_.emplace();
    playing_->panel = panel;
    playing_->contract = c;
    // The shipped level must be saved before place_contract() replaces it, or end() would put the
    // contract itself back.
    playing_->shipped = world_.templates().get(c.base);
    prefs.set_key_namespace(std::string(prefix), keys::mission_key);
    // Only seen tutorials are carried over, and only where the mission's own key is still zero, so
    // progress already stored there is not overwritten.
    for (auto& [k, v] : seen)
        if (v && !prefs.get_int(k)) prefs.set_int(k, v);
    place_contract(world_, c);
    world_.load_scene(scene_flow::kGameplay);
}

void ContractSeries::end() {
    // Needs playing_ to be set. The shipped level is moved out of it, so playing_ must be dropped
    // right after and this cannot run twice for one mission.
    world_.prefs().clear_key_namespace();
    world_.templates().add(playing_->contract.base, std::move(playing_->shipped));
    playing_.reset();
}

void ContractSeries::note_win() {
    // Set before anything else, as late_frame() stops looking once it is true. The win is then
    // counted once, though the game stays completed for many frames.
    playing_->won = true;
    PrefsStore& prefs = world_.prefs();
    if (playing_->offer == 0) {
        // The next place of the series is made at once and, beside the game, proven while the
        // win panel is up; on this thread its proof waits for the menu.
        prefs.set_int(keys::ContractsRank, series_.rank + 1);
        // The stored rank no longer matches the offer's, which is what makes the refresh replace
        // the contract just won.
        refresh_offers();
        if (!in_process_) start_proofs();
    } else if (playing_->offer == 1) {
        // The day stored is the one the offer was made for, not the clock's at the moment of
        // winning.
        prefs.set_int64(keys::ContractsDailyWon, int64_t(daily_.series));
    } else {
        prefs.set_int(keys::custom_won_key(playing_->custom), 1);
    }
}

void ContractSeries::late_frame() {
    // Polled before the checks on the mission, so proving processes are collected on the menus and
    // during play alike.
    poll_proofs();
    if (!playing_ || playing_->won) return;
    // There may be no manager, for example between scenes, so the instance is tested before its
    // flag is read.
    if (gameManager* gm = gameManager::instance.get(); gm && gm->IsCompleted) note_win();
}

void ContractSeries::scene_creating(int build_index) {
    // The levels folder is read again on each visit: the player may have added one meanwhile.
    if (build_index == scene_flow::kModeSelection) {
        // Dropping the unfinished scan too makes the next one list the folder afresh and discard
        // the files checked so far.
        custom_.reset();
        scanning_.reset();
    }
    // Loading the gameplay scene again, as a retry does, keeps the mission, its namespace and its
    // level in place.
    if (!playing_ || build_index == scene_flow::kGameplay) return;
    if (build_index == scene_flow::kLevelSelection) {
        // Next leads to the level selection: the player goes back to the list instead, and what
        // that screen writes in its one frame stays under the namespace.
        world_.load_scene(scene_flow::kModeSelection);
        // The mission is not ended yet. That happens when the mode selection loaded above is
        // created and this method runs again.
        return;
    }
    // Copied first, because end() destroys playing_.
    const Panel from = playing_->panel;
    end();
    // Only the way back from the mission's Next reopens its list; the main menu does not.
    if (build_index != scene_flow::kModeSelection) return;
    return_panel_ = from;
    // Proof steps on this thread stop while a mission is on, so returning to the contracts list
    // has to start them again.
    if (from == Panel::Contracts) prepare_contracts();
}

}  // namespace ls
