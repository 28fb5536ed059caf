#include "support/harness.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "game_setup.h"

namespace ls::test {

Harness::Harness(std::string data_dir, uint64_t seed) {
    register_game_types();
    Options o;
    o.data_dir = std::move(data_dir);
    o.prefs_path = ":memory:";
    o.headless = true;
    o.seed = seed;
    world_ = make_world(o);
}

Harness::~Harness() = default;

void Harness::load(const std::string& json) {
    size_t before = world_->log().captured().size();
    if (!world_->load_scene_json_now(json)) {
        std::string msg = world_->log().captured().size() > before ? world_->log().captured().back()
                                                                   : "load failed";
        throw std::runtime_error(msg);
    }
}

void Harness::load_scene(int index) {
    if (!world_->load_scene_now(index)) throw std::runtime_error(world_->log().captured().back());
}

void Harness::step(int n, float dt) {
    world_->step_frames(n, dt);
}

void Harness::seconds(float s) {
    step(static_cast<int>(s * 60.0f + 0.5f));
}

SceneObject& Harness::at(const std::string& path) {
    SceneObject* o = world_->find(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
}

int run_binary(const std::string& args, std::string* output) {
    std::string cmd = std::string(LONGSHOT_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf;
    std::string out;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int status = pclose(p);
    if (output) *output = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "longshot-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    path = mkdtemp(buf.data());
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
    std::ofstream(file(name)) << text;
    return file(name);
}

}  // namespace ls::test
