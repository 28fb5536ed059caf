// A headless world for tests: built from a JSON snippet or a shipped scene, stepped by hand.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/world.h"

namespace ls::test {

struct Harness {
    /// A world with an in-memory store over `data_dir` (empty: no data folder).
    explicit Harness(std::string data_dir = "", uint64_t seed = 1);
    /// The shipped data folder.
    static std::string shipped_data() { return LONGSHOT_TEST_DATA_DIR; }
    ~Harness();

    World& world() { return *world_; }
    /// Loads a scene from a JSON snippet; fails the test with the loader's message if it fails.
    void load(const std::string& json);
    /// Loads a shipped scene by build index.
    void load_scene(int index);
    /// Steps `n` frames of `dt` seconds (default 1/60 s).
    void step(int n = 1, float dt = 1.0f / 60.0f);
    /// Steps whole seconds at 60 frames per second.
    void seconds(float s);
    SceneObject& at(const std::string& path);
    template <class T>
    T& get(const std::string& path) {
        T* t = at(path).get_component<T>();
        if (!t) throw std::runtime_error("no such component at " + path);
        return *t;
    }
    const std::vector<std::string>& log() const { return world_->log().captured(); }
    bool logged(const std::string& line) const { return world_->log().contains(line); }

  private:
    std::unique_ptr<World> world_;
};

/// Runs the real binary with `args`; returns its exit status, with stdout+stderr in `output`.
int run_binary(const std::string& args, std::string* output = nullptr);

/// The real binary started with `args` (no shell), stdout and stderr to `output_file`, with
/// `env` ("NAME=value") added to the environment; `as_nobody`: with the rights of an ordinary
/// user when the tests run as root. Returns its process id.
int start_binary(const std::vector<std::string>& args, const std::string& output_file,
                 const std::vector<std::string>& env = {}, bool as_nobody = false);
/// Waits up to `seconds` for a started binary: its exit status, 128 + N when a signal N ended
/// it, or -1 after killing it when it did not end in time.
int wait_binary(int pid, double seconds);
/// The whole text of a file ("" when missing).
std::string read_text(const std::string& path);

/// A fresh temporary directory, removed when the object goes.
struct TempDir {
    TempDir();
    ~TempDir();
    std::string path;
    std::string file(const std::string& name) const { return path + "/" + name; }
    /// Writes `text` to `name` inside the directory and returns its path.
    std::string write(const std::string& name, const std::string& text) const;
};

}  // namespace ls::test
