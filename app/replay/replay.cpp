// Index of this file:
// [SECTION] Identity of the game and its data
// [SECTION] Following a mission
// [SECTION] Recording
// [SECTION] Playback
#include "replay/replay.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "autoplay/game_view.h"
#include "game_core/progress_keys.h"
#include "game_core/scene_flow.h"
#include "game_setup.h"
#include "kits/weapon_behavior.h"
#include "mission/gameManager.h"
#include "options.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/simulated_ads.h"
#include "platform/world.h"

#ifndef LONGSHOT_VERSION
// Used when the build defines no version. Such builds report the same version, so replay_mismatch
// then tells them apart by level data alone.
#define LONGSHOT_VERSION "0.0.0"
#endif

namespace ls {

namespace fs = std::filesystem;

// [SECTION] Identity of the game and its data --------------------------------------------------

const char* replay_game_version() {
    return LONGSHOT_VERSION;
}

namespace {

// Folds the bytes into the running hash h, so the result depends on their order and calls can be
// chained. Reading as unsigned char keeps bytes from 0x80 up from being sign-extended, and the
// multiplication wraps modulo 2^64 by definition.
void hash_bytes(uint64_t& h, const std::string& s) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
}

// The path is hashed relative to root with forward slashes, so the same data in another folder or
// on another platform gives the same hash. The zero byte parts name from content: without it, name
// "a" with text "bc" and name "ab" with text "c" would hash alike. A file that cannot be opened
// counts as empty text.
void hash_file(uint64_t& h, const fs::path& file, const fs::path& root) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    hash_bytes(h, fs::relative(file, root).generic_string());
    hash_bytes(h, std::string(1, '\0') + text);
}

}  // namespace

// The cache is keyed by the folder exactly as spelled and has no lock, so calls must not overlap
// on several threads. Files edited while the process runs do not change a hash already taken.
std::string level_data_hash(const std::string& data_dir) {
    // The data does not change during a run: hashed once per folder.
    static std::map<std::string, std::string> cache;
    if (auto it = cache.find(data_dir); it != cache.end()) return it->second;
    uint64_t h = 1469598103934665603ull;
    fs::path root(data_dir);
    std::vector<fs::path> files;
    std::error_code ec;
    for (const char* dir : {"scenes", "templates"})
        if (fs::is_directory(root / dir, ec))
            for (auto& e : fs::recursive_directory_iterator(root / dir, ec))
                if (e.is_regular_file() && e.path().extension() == ".json")
                    files.push_back(e.path());
    files.push_back(root / "settings.json");
    // Directory iteration has no specified order, and the hash depends on order, so the paths are
    // sorted first.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) hash_file(h, f, root);
    // Padded to 16 hex digits: a hash of 255 becomes "00000000000000ff".
    return cache[data_dir] = fmt::format("{:016x}", h);
}

// [SECTION] Following a mission ----------------------------------------------------------------

void MissionWatch::bind(World& world) {
    // Everything from an earlier mission is cleared, so one watch can serve mission after mission.
    // The current bullet counts become the baseline for the first update.
    world_ = &world;
    won_.clear(), failed_.clear(), weapons_.clear(), shots_.clear();
    outcome_.clear();
    showing_.clear();
    frames_ = 0;
    Component* gm = autoplay::find_type(world, "gameManager");
    std::vector<SceneObject*> dialogs = autoplay::object_array(world, gm, "Dialogs");
    // The panels of the mission's end: level complete and game complete, then level failed.
    for (size_t i : {1, 2})
        if (i < dialogs.size() && dialogs[i]) won_.emplace_back(dialogs[i]);
    if (dialogs.size() > 3 && dialogs[3]) failed_.emplace_back(dialogs[3]);
    for (WeaponBehavior* w : world.find_components<WeaponBehavior>(true))
        weapons_.emplace_back(Ref<Component>(w), w->bullets_left);
}

// Must run once per frame, since frames_ numbers the shots and a shot is seen only as a change
// from the previous frame. Before bind it does nothing and returns false.
bool MissionWatch::update() {
    if (!world_) return false;
    ++frames_;
    for (auto& [ref, bullets] : weapons_) {
        // The cast holds because bind stores only WeaponBehavior objects here. A reference that
        // has gone null is skipped.
        auto* w = static_cast<WeaponBehavior*>(ref.get());
        if (!w) continue;
        // A falling count is a shot, a rising one just moves the baseline. From 5 to 4 notes one
        // shot, from 4 back to 5 none, and from 5 to 3 within one frame still a single entry.
        if (w->bullets_left < bullets) {
            SceneObject* hit = w->last_hit().object();
            shots_.push_back({frames_, hit ? hit->path() : "-"});
        }
        bullets = w->bullets_left;
    }
    auto shown = [](const std::vector<Ref<SceneObject>>& v) {
        for (const Ref<SceneObject>& o : v)
            if (o && o->active_in_hierarchy()) return true;
        return false;
    };
    // If both kinds of panel are active at once, the win counts.
    std::string now = shown(won_) ? "won" : shown(failed_) ? "failed" : "";
    // A failed mission may be revived and fail again: each showing of a panel counts.
    bool first = !now.empty() && now != showing_;
    // showing_ goes back to empty when the panel hides, while outcome_ keeps the last result. A
    // fail panel up on frames 900 to 950 and again from 1200 thus returns true on 900 and on 1200,
    // and outcome_ stays "failed" in between.
    showing_ = now;
    if (!now.empty()) outcome_ = now;
    return first;
}

// The list follows the world's object order, and differences() pairs recorded and played-back
// bodies by index, so that order is part of the result.
std::vector<ReplayBody> MissionWatch::bodies() const {
    std::vector<ReplayBody> out;
    if (!world_) return out;
    world_->for_each_object([&](SceneObject& o) {
        if (!o.active_in_hierarchy()) return;
        if (o.get_component<Collider>() || o.get_component<Rigidbody>())
            out.push_back({o.path(), o.transform().position()});
    });
    return out;
}

// [SECTION] Recording --------------------------------------------------------------------------

namespace {

// begin() builds file names from this prefix and extension and ours() recognises them by the same
// two, so a change leaves files under the old names out of pruning.
constexpr const char* kPrefix = "mission-";
constexpr const char* kExtension = ".lsreplay";

/// Whether `name` is one of the files the recorder writes: mission-<digits and dashes>.lsreplay.
bool ours(const std::string& name) {
    std::string ext = kExtension;
    // The length test comes first: it keeps prefix and extension from overlapping and the
    // subtraction below from wrapping. A name with nothing between them is refused too.
    if (name.size() <= std::strlen(kPrefix) + ext.size() || name.rfind(kPrefix, 0) != 0 ||
        name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
        return false;
    // For "mission-0001700000000-1-3.lsreplay" this is "0001700000000-1-3". A file renamed to
    // "mission-best.lsreplay" fails the digit test, so prune() leaves it alone.
    std::string middle =
        name.substr(std::strlen(kPrefix), name.size() - std::strlen(kPrefix) - ext.size());
    return std::all_of(middle.begin(), middle.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

std::vector<ReplayPref> snapshot_prefs(const PrefsStore& p) {
    std::vector<ReplayPref> out;
    for (const std::string& key : p.keys()) {
        // Keys containing whitespace are left out of the replay, so playback starts without them.
        if (key.find_first_of(" \t\r\n") != std::string::npos) continue;
        // Keys past the limit are dropped silently, in the order keys() gives them.
        if (out.size() >= Replay::kMaxPrefs) break;
        // Any type other than int takes the float path, and a key that yields no value is recorded
        // as 0.
        bool is_int = p.type_of(key) == std::optional<std::string>("int");
        ReplayPref r{key, is_int, 0, 0};
        if (is_int)
            r.int_value = p.get_int64(key).value_or(0);
        else
            r.float_value = p.get_float(key).value_or(0);
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

ReplayRecorder::ReplayRecorder(World& world, std::string dir, uint64_t seed, std::string data_dir)
    : world_(world), dir_(std::move(dir)), data_dir_(std::move(data_dir)), seed_(seed) {}

// Switching off drops the mission under way, though a file already written for it stays. Switching
// on again takes effect at the next gameplay scene, not in the middle of a mission.
void ReplayRecorder::set_enabled(bool on) {
    enabled_ = on;
    if (!on) recording_ = false;
}

void ReplayRecorder::scene_creating(int build_index) {
    // Creating any scene ends the current recording, so a mission left before an outcome panel
    // shows is discarded unwritten.
    recording_ = false;
    if (enabled_ && build_index == scene_flow::kGameplay) begin();
}

void ReplayRecorder::begin() {
    // The state the mission starts from, before the scene's creation hooks read or draw any.
    replay_ = Replay{};
    replay_.game_version = replay_game_version();
    PrefsStore& p = world_.prefs();
    // The stored scene number counts from zero: 0 is recorded as mode 1 and 2 as mode 3, with 1 as
    // the lowest value.
    replay_.mode = std::max(1, p.get_int(progress_keys::SceneNumber) + 1);
    replay_.level = std::max(1, p.get_int(progress_keys::Level_Number));
    replay_.level_hash = level_data_hash(data_dir_);
    replay_.seed = seed_;
    Time& t = world_.time();
    replay_.time = t.time(), replay_.real_time = t.real_time();
    replay_.frame_count = t.frame_count(), replay_.time_scale = t.scale();
    replay_.physics_backlog = world_.physics_backlog();
    replay_.random_state = world_.random().state();
    if (auto* ads = world_.system<SimulatedAdNetwork>()) replay_.ads = ads->config();
    replay_.prefs = snapshot_prefs(p);
    // Room for 7200 frames, two minutes at 60 frames per second, to avoid reallocating during
    // play. Longer missions simply grow the vector.
    replay_.frames.reserve(60 * 120);
    recording_ = true;
    // The watch cannot be bound yet because the scene's objects do not exist; scene_loaded() does
    // it.
    bind_pending_ = true;
    // One file per mission, named by its start on the wall clock (a name only, never read back
    // into the mission).
    auto now = std::chrono::system_clock::now().time_since_epoch();
    long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // The zero padding makes name order equal time order, which prune() relies on. The path is
    // fixed here, so a win after a revived fail overwrites the file of that fail instead of adding
    // a second one.
    file_ = (fs::path(dir_) /
             fmt::format("{}{:013d}-{}-{}{}", kPrefix, ms, replay_.mode, replay_.level, kExtension))
                .string();
}

void ReplayRecorder::scene_loaded() {
    // Binding happens once per mission, so a further call during the same recording does not wipe
    // the shots and outcome gathered so far.
    if (!recording_ || !bind_pending_) return;
    bind_pending_ = false;
    watch_.bind(world_);
}

void ReplayRecorder::frame_begin() {
    if (!recording_) return;
    if (replay_.frames.size() >= size_t(Replay::kMaxFrames)) {
        recording_ = false;  // longer than a replay holds: this mission is not kept
        return;
    }
    // Delta, reachability and input are what playback supplies again frame by frame; the rest of
    // the mission must follow from them and the starting state.
    replay_.frames.push_back({world_.time().unscaled_delta(), int(world_.device().reachability()),
                              world_.input().state()});
}

void ReplayRecorder::late_frame() {
    // While recording, update() runs on each frame, but the file is written just on the frames
    // where an outcome panel comes up.
    if (!recording_ || !watch_.update()) return;
    write();
    if (watch_.outcome() == "won") recording_ = false;  // a fail may still be revived
}

// Outcome, shots and bodies are replaced on each write while the frames keep growing, so a later
// write holds the whole mission up to its latest outcome.
void ReplayRecorder::write() {
    replay_.outcome = watch_.outcome();
    replay_.shots = watch_.shots();
    replay_.bodies = watch_.bodies();
    // A failure to create the folder is not handled here; it surfaces as the failed write below,
    // which is logged and leaves last_file_ and the older replays as they were.
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (!write_replay_file(file_, replay_)) {
        world_.log().line("Replay: cannot write " + file_);
        return;
    }
    last_file_ = file_;
    prune();
}

void ReplayRecorder::prune() const {
    std::vector<fs::path> mine;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir_, ec))
        if (e.is_regular_file(ec) && !e.is_symlink(ec) && ours(e.path().filename().string()))
            mine.push_back(e.path());
    if (mine.size() <= kKeptReplays) return;
    // The names sort by their start time: the oldest come first.
    std::sort(mine.begin(), mine.end());
    // With 23 files and 20 kept, indices 0 to 2 go. Adding on the left avoids an unsigned
    // subtraction. A file that cannot be removed is passed over and is considered again after the
    // next write.
    for (size_t i = 0; i + kKeptReplays < mine.size(); ++i) fs::remove(mine[i], ec);
}

void install_replay_recorder(World& world, const Options& o) {
    if (o.replays_dir.empty()) return;
    auto& rec = world.add_system(
        std::make_unique<ReplayRecorder>(world, o.replays_dir, o.seed, o.data_dir));
    rec.set_windowed(!o.headless);
}

// [SECTION] Playback ---------------------------------------------------------------------------

std::string replay_mismatch(const Replay& r, const std::string& label,
                            const std::string& data_dir) {
    if (r.game_version != replay_game_version())
        return fmt::format("{}: recorded by version {} of the game, this is version {}", label,
                           r.game_version, replay_game_version());
    // The version alone is not enough, because the same build can be pointed at another data
    // folder.
    std::string here = level_data_hash(data_dir);
    if (r.level_hash != here)
        return fmt::format(
            "{}: recorded on other level data (content hash {}, this game's data has {})", label,
            r.level_hash, here);
    return "";
}

namespace {

/// Follows the played-back mission as the recorder followed the recorded one.
class PlaybackFollower : public EngineSystem {
  public:
    // The world owns this follower, but the watch belongs to ReplayPlayback, which must therefore
    // outlive any stepping of the world.
    explicit PlaybackFollower(MissionWatch& w, World& world) : watch_(w), world_(world) {}
    void scene_loaded() override {
        // The first scene loads through the same hook, hence the index check; bound_ keeps a later
        // load from resetting the watch.
        if (world_.scene_index() == scene_flow::kGameplay && !bound_)
            bound_ = true, watch_.bind(world_);
    }
    void late_frame() override { watch_.update(); }

  private:
    MissionWatch& watch_;
    World& world_;
    bool bound_ = false;
};

}  // namespace

ReplayPlayback::ReplayPlayback(World& world, Replay replay)
    : world_(world), replay_(std::move(replay)) {}

bool ReplayPlayback::start() {
    // The recorder must be off before the gameplay scene is created, or the playback would itself
    // be recorded.
    if (auto* rec = world_.system<ReplayRecorder>()) rec->set_enabled(false);
    // The first scene makes the objects every later scene keeps (sounds, the ads manager).
    if (!world_.load_scene_now(scene_flow::kFirstScene)) return false;
    PrefsStore& p = world_.prefs();
    // Saved keys, random state and clocks are restored after the first scene has loaded, so
    // whatever that scene wrote, drew or advanced is overwritten before the mission reads it.
    for (const ReplayPref& pref : replay_.prefs)
        pref.is_int ? p.set_int64(pref.key, pref.int_value)
                    : p.set_float(pref.key, pref.float_value);
    world_.random().restore(replay_.random_state);
    world_.time().restore(replay_.time, replay_.real_time, replay_.frame_count, replay_.time_scale);
    world_.scheduler().set_now(replay_.time, replay_.real_time);
    world_.set_physics_backlog(replay_.physics_backlog);
    if (auto* ads = world_.system<SimulatedAdNetwork>()) {
        SimulatedAdSettings& c = ads->config();
        c.fill = replay_.ads.fill, c.latency = replay_.ads.latency;
        c.outcome = replay_.ads.outcome, c.show_seconds = replay_.ads.show_seconds;
    }
    // The follower and the input feed go in before the gameplay scene loads: scene_loaded() is
    // where the follower binds, and the first step already needs frame 0.
    world_.add_system(std::make_unique<PlaybackFollower>(watch_, world_));
    world_.input_feed = [this](Input& in) { feed(in); };
    if (!world_.load_scene_now(scene_flow::kGameplay)) return false;
    // The mission's single-instance handles are the process's: while another world's game
    // manager holds them, its status would judge this mission's end (a fail would be refused).
    gameManager* own = world_.find_component<gameManager>();
    if (own && gameManager::instance.get() != own) {
        world_.log().line("Replay: another world's mission is still running in this process");
        return false;
    }
    return true;
}

void ReplayPlayback::feed(Input& input) {
    // Past the last frame the input is neutral, so no recorded button stays held. Reachability
    // keeps its last forced value.
    if (done()) {
        input.set_state(InputState{});
        return;
    }
    // This moves playback forward, so next_delta() must be read before the step: with next_ at 0
    // it gives the delta of frame 0, and the step then feeds the input of frame 0.
    const ReplayFrame& f = replay_.frames[next_++];
    input.set_state(f.input);
    world_.device().force_reachability(NetworkReachability(f.reachability));
}

std::vector<std::string> ReplayPlayback::differences() const {
    std::vector<std::string> out;
    if (watch_.outcome() != replay_.outcome)
        out.push_back(fmt::format("the mission {} (recorded: {})",
                                  watch_.outcome().empty() ? "had no outcome" : watch_.outcome(),
                                  replay_.outcome));
    // The shots themselves are compared, but the message gives counts. Equal counts in it mean
    // that a shot differs in its details.
    if (watch_.shots() != replay_.shots)
        out.push_back(
            fmt::format("{} shots (recorded: {})", watch_.shots().size(), replay_.shots.size()));
    std::vector<ReplayBody> now = watch_.bodies();
    if (now.size() != replay_.bodies.size()) {
        out.push_back(
            fmt::format("{} bodies at the end (recorded: {})", now.size(), replay_.bodies.size()));
    } else {
        // Only the first differing body is reported.
        for (size_t i = 0; i < now.size(); ++i)
            if (!(now[i] == replay_.bodies[i])) {
                out.push_back(fmt::format(
                    "{} ended at ({}, {}, {}) (recorded: {} at ({}, {}, {}))", now[i].path,
                    now[i].position.x, now[i].position.y, now[i].position.z, replay_.bodies[i].path,
                    replay_.bodies[i].position.x, replay_.bodies[i].position.y,
                    replay_.bodies[i].position.z));
                break;
            }
    }
    return out;
}

namespace {

int refuse(const std::string& why) {
    std::cerr << "longshot: replay refused: " << why << "\n";
    return 2;
}

}  // namespace

int run_replay(const Options& o, const std::function<ReplayWindow(World&)>& window) {
    Replay r;
    try {
        r = read_replay_file(o.replay);
    } catch (const ReplayError& e) {
        return refuse(e.what());
    }
    // Checked before a world is built, since other code or level data would make the same input
    // lead to another mission.
    if (std::string why = replay_mismatch(r, o.replay, o.data_dir); !why.empty())
        return refuse(why);
    // Watching never touches the player's store: the mission plays on a copy in memory.
    Options po = o;
    po.prefs_path = ":memory:";
    po.replays_dir.clear();
    po.analytics_file.clear();
    po.seed = r.seed;
    auto world = make_world(po);
    // The playback gets its own copy, as r is still needed for the summary line. Being declared
    // after the world, it is also destroyed before it.
    ReplayPlayback playback(*world, r);
    if (!playback.start()) {
        std::cerr << "longshot: replay " << o.replay << ": the gameplay scene cannot be loaded\n";
        return 1;
    }
    // The window is made after start(), so it finds the gameplay scene already loaded. Without
    // one, view.step is empty and the loop steps the world directly.
    ReplayWindow view = window ? window(*world) : ReplayWindow{};
    while (!playback.done() && !Device::stop_signal()) {
        float dt = playback.next_delta();
        if (view.step) {
            // A closed window or a stop signal ends playback early; the comparison below still
            // runs on whatever had been played by then.
            if (!view.step(dt)) break;
        } else {
            world->step(dt);
        }
    }
    if (view.end) view.end();
    const MissionWatch& w = playback.watch();
    std::vector<std::string> diffs = playback.differences();
    std::cout << fmt::format("replay {}: mode {} level {}, {} frames: {}, {} shots, {} bodies",
                             o.replay, r.mode, r.level, r.frames.size(),
                             w.outcome().empty() ? "no outcome" : w.outcome(), w.shots().size(),
                             w.bodies().size())
              << (diffs.empty() ? " (as recorded)\n" : "\n");
    for (const std::string& d : diffs) std::cout << "  differs: " << d << "\n";
    // An exact match gives 0 and any difference 1, the same code as when the scene cannot be
    // loaded.
    return diffs.empty() ? 0 : 1;
}

}  // namespace ls
