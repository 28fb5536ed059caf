// Replays: every mission is recorded (its start, the input of each frame, what came of it) and
// can be played back through the same frame loop, which gives the same mission.
//
//   install_replay_recorder(world, options);  // the executable does it for the player's runs
//   int rc = run_replay(options);             // --replay FILE: 0 same mission, 1 not, 2 refused
//
// Recording appends to memory each frame and writes the file when the win or fail panel shows;
// the folder keeps the newest kKeptReplays files of ours ("mission-*.lsreplay"), nothing else
// in it is touched. Playback runs against an in-memory copy of the recorded saved keys, so a
// replayed win pays and unlocks nothing in the player's store.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine_system.h"
#include "platform/ref.h"
#include "replay/replay_file.h"

namespace ls {

class World;
class Component;
class SceneObject;
class WeaponBehavior;
struct Options;

/// Replays kept in the folder; older ones of ours are deleted.
inline constexpr size_t kKeptReplays = 20;

/// The game version replays are tied to.
const char* replay_game_version();
/// A content hash of the data a mission is built from (scenes, templates, settings).
std::string level_data_hash(const std::string& data_dir);

/// Follows the mission in the gameplay scene: its shots, its outcome and its bodies.
class MissionWatch {
  public:
    /// Finds the mission's controller, panels and weapons (after the scene's creation hooks).
    void bind(World& world);
    /// After each frame's sequences: notes shots and the outcome. Returns true on the frame an
    /// outcome's panel comes up.
    bool update();
    long frames() const { return frames_; }
    const std::string& outcome() const { return outcome_; }
    const std::vector<ReplayShot>& shots() const { return shots_; }
    /// Where every active body (an object with a collider or rigid body) is now.
    std::vector<ReplayBody> bodies() const;

  private:
    World* world_ = nullptr;
    std::vector<Ref<SceneObject>> won_, failed_;
    std::vector<std::pair<Ref<Component>, int>> weapons_;  // with their bullets last frame
    long frames_ = 0;
    std::string outcome_;
    std::string showing_;  // the outcome whose panel showed last frame
    std::vector<ReplayShot> shots_;
};

/// Records each mission of the gameplay scene into the folder.
class ReplayRecorder : public EngineSystem {
  public:
    ReplayRecorder(World& world, std::string dir, uint64_t seed, std::string data_dir);

    void scene_creating(int build_index) override;
    void scene_loaded() override;
    void frame_begin() override;
    void late_frame() override;

    /// The file the last mission was written to (empty until one was).
    const std::string& last_file() const { return last_file_; }
    bool recording() const { return recording_; }
    /// Off: nothing is recorded (a replay being watched).
    void set_enabled(bool on);
    /// Whether the game plays in a window (where a replay can be watched).
    bool windowed() const { return windowed_; }
    void set_windowed(bool on) { windowed_ = on; }

  private:
    void begin();
    void write();
    void prune() const;

    World& world_;
    std::string dir_, data_dir_;
    uint64_t seed_ = 0;
    bool enabled_ = true;
    bool windowed_ = false;
    bool recording_ = false;
    bool bind_pending_ = false;
    Replay replay_;
    MissionWatch watch_;
    std::string file_, last_file_;
};

/// Installs a ReplayRecorder when `options.replays_dir` is set.
void install_replay_recorder(World& world, const Options& options);

/// Why a replay cannot be played in this game, or empty: another version, another input layout
/// or other level data. The message names `label`.
std::string replay_mismatch(const Replay& r, const std::string& label, const std::string& data_dir);

/// Plays a replay in `world` (built for playback: in-memory store, no recorder).
class ReplayPlayback {
  public:
    ReplayPlayback(World& world, Replay replay);
    /// Sets the world up as the mission started and loads the gameplay scene; false when it
    /// cannot be loaded or another world's mission in this process holds the game manager.
    bool start();
    bool done() const { return next_ >= replay_.frames.size(); }
    /// The delta of the next frame to step. [seconds]
    float next_delta() const { return done() ? 1.0f / 60 : replay_.frames[next_].dt; }
    /// Compares what came of the playback with what was recorded; empty when it is the same.
    std::vector<std::string> differences() const;
    const Replay& replay() const { return replay_; }
    const MissionWatch& watch() const { return watch_; }

  private:
    void feed(Input& input);
    World& world_;
    Replay replay_;
    size_t next_ = 0;
    MissionWatch watch_;
    std::unique_ptr<EngineSystem> follower_;
};

/// How the window shows a replay: `step` runs one frame of the given delta and says whether to go
/// on; `end` shows the end (the world still stands).
struct ReplayWindow {
    std::function<bool(float)> step;
    std::function<void()> end;
};

/// The command line's --replay: reads, checks and plays the file (headless, or in the window
/// made by `window` on the playback world). Prints what came of it. 0: the same mission; 1: it
/// differed; 2: the file was refused.
int run_replay(const Options& options, const std::function<ReplayWindow(World&)>& window = nullptr);

}  // namespace ls
