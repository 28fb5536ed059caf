// A recorded mission: what identifies the level and the build, the state the mission started
// from, the input of every frame and what came of it. Written as lines of text with a checksum;
// the reader refuses anything else, naming the file and line.
//
//   LSREPLAY 2 0.1.0                      magic, format, game version
//   level 1 3 5c1f...                     mode, level (from 1), content hash of the level data
//   seed 1                                the run's --seed
//   input 46                              bytes of one frame's input state, member by member
//   clock ...  random ...  ads ...  pref KEY int|float VALUE ...
//   frame REPEAT DT REACH STATE-HEX       one line per run of identical frames
//   outcome won|failed  shot FRAME PATH  body X Y Z PATH
//   end CHECKSUM                          FNV-1a 64 of every byte before this line
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input.h"
#include "platform/settings.h"

namespace ls {

/// Why a replay cannot be played: the message names the file and the line or what differs.
class ReplayError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ReplayFrame {
    float dt = 0;          ///< real seconds of the frame
    int reachability = 0;  ///< the device's network reachability during the frame
    InputState input;
};

struct ReplayPref {
    std::string key;
    bool is_int = true;
    int64_t int_value = 0;
    float float_value = 0;
};

/// One shot of the player's weapon: the frame it left on and what it struck ("-": nothing).
struct ReplayShot {
    long frame = 0;
    std::string hit;
    bool operator==(const ReplayShot&) const = default;
};

/// Where a body (an object with a collider or rigid body) ended up.
struct ReplayBody {
    std::string path;
    glm::vec3 position{0};
    bool operator==(const ReplayBody&) const = default;
};

struct Replay {
    /// Bumped whenever the layout of the file changes.
    static constexpr int kFormat = 2;
    /// Bounds the reader holds any file to (a hostile file allocates no more than these).
    static constexpr long kMaxFrames = 60L * 60 * 60;  // an hour at 60 frames a second
    static constexpr size_t kMaxLine = 16384;          // the random state is the longest line
    static constexpr size_t kMaxPrefs = 4096;
    static constexpr size_t kMaxShots = 10000;
    static constexpr size_t kMaxBodies = 20000;

    std::string game_version;
    int mode = 0;   ///< as the player counts (from 1)
    int level = 0;  ///< as the player counts (from 1)
    std::string level_hash;
    uint64_t seed = 0;
    // The moment the mission started.
    double time = 0, real_time = 0;
    long frame_count = 0;
    float time_scale = 1;
    double physics_backlog = 0;
    std::string random_state;
    SimulatedAdSettings ads;
    std::vector<ReplayPref> prefs;
    std::vector<ReplayFrame> frames;
    // What came of it.
    std::string outcome;  ///< "won" or "failed"
    std::vector<ReplayShot> shots;
    std::vector<ReplayBody> bodies;
};

/// The file's text.
std::string write_replay_text(const Replay& r);
/// Parses a file's text; throws ReplayError naming `label` and the line.
Replay read_replay_text(const std::string& text, const std::string& label);
/// Reads a file (at most a bounded size); throws ReplayError naming the file.
Replay read_replay_file(const std::string& path);
/// Writes atomically (a temporary file renamed over it); false on failure.
bool write_replay_file(const std::string& path, const Replay& r);

}  // namespace ls
