/*
 * Turns a level file written by a player into a contract the game can stage, or into a list of
 * reasons why it cannot. Reading one file resolves its two extra keys against the building blocks,
 * fills a Contract from them and from the rest of the JSON, then runs the contract checker and
 * rewords its findings to name the level file. Checking, listing and playing a level all go
 * through that one reader, and a level counts as usable only while its problem list is empty.
 */
#include "contracts/custom_levels.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "contracts/contract_kinds.h"
#include "contracts/contract_prover.h"
#include "game_core/scene_flow.h"
#include "game_setup.h"
#include "options.h"
#include "platform/scene_loader.h"
#include "platform/world.h"

namespace ls {

namespace fs = std::filesystem;

namespace {

// Returns a pointer into the caller's list, so it is valid only while that list lives and is not
// resized. The first match wins when a name occurs twice.
template <class T>
const T* by_name(const std::vector<T>& list, const std::string& name) {
    for (const T& x : list)
        if (x.name == name) return &x;
    return nullptr;
}

template <class T>
std::string names(const std::vector<T>& list) {
    std::string s;
    for (const T& x : list) s += (s.empty() ? "" : ", ") + x.name;
    return s;
}

/// A message about the gameplay scene told as one about the level file: the file named first,
/// the object path as it is inside the level file.
std::string as_level_problem(std::string message, const std::string& file,
                             const std::string& scene_file, const Contract& c) {
    // rfind at position 0 matches a prefix only, so the scene file is cut from the front of the
    // message and nowhere else.
    if (message.rfind(scene_file + ": ", 0) == 0) message.erase(0, scene_file.size() + 2);
    // For mode 2, "/Modes/Mode2/LevelsContainer/Level/Target" becomes "Level/Target". The loop
    // removes every occurrence and ends because each erase shortens the message.
    const std::string container = fmt::format("/Modes/Mode{}/LevelsContainer/", c.environment.mode);
    for (size_t at; (at = message.find(container)) != std::string::npos;)
        message.erase(at, container.size());
    return file + ": " + message;
}

/// The level's own "environment" or "kind", checked against the building blocks.
template <class T>
const T* pick(const Json& level, const char* key, const std::vector<T>& list,
              const std::string& file, std::vector<std::string>& problems) {
    // Each null return comes with one new problem, so the caller can stop on null without adding a
    // message. A key that is not a string is reported like a missing one.
    if (!level.contains(key) || !level[key].is_string()) {
        problems.push_back(fmt::format("{}: {}: \"{}\" is missing (one of {})", file,
                                       level.value("name", "(level)"), key, names(list)));
        return nullptr;
    }
    const T* found = by_name(list, level[key].get<std::string>());
    if (!found)
        problems.push_back(fmt::format("{}: {}: \"{}\": no {} \"{}\" (one of {})", file,
                                       level.value("name", "(level)"), key, key,
                                       level[key].get<std::string>(), names(list)));
    return found;
}

}  // namespace

std::string custom_levels_dir() {
    return xdg_dir("XDG_DATA_HOME", ".local/share") + "/levels";
}

CustomLevel read_custom_level(World& world, const ContractBlocks& blocks, const std::string& file) {
    CustomLevel out;
    out.file = file;
    // For ".../levels/mine/a.json" this gives "mine/a.json".
    out.name =
        fs::path(file).parent_path().filename().string() + "/" + fs::path(file).filename().string();
    Json level;
    try {
        level = SceneLoader::read_json(file);
    } catch (const LoadError& e) {
        // An unreadable file becomes a problem of this level instead of an exception, so a listing
        // goes on to the next file.
        out.problems.push_back(e.what());
        return out;
    }
    // The lookups below need an object: value() throws on an array or a number.
    if (!level.is_object()) {
        out.problems.push_back(file + ": a level file holds one object");
        return out;
    }
    // Both keys are looked up before either result is tested, so a file lacking both gets both
    // messages in one run.
    const ContractEnvironment* env =
        pick(level, "environment", blocks.environments, file, out.problems);
    const ContractKind* kind = pick(level, "kind", blocks.kinds, file, out.problems);
    if (!env || !kind) return out;
    // These two keys are not part of the shipped level format, so they go before the JSON becomes
    // the contract's level. env and kind point into `blocks`, not into `level`, and stay valid.
    level.erase("environment");
    level.erase("kind");
    Contract& c = out.level;
    c.environment = *env;
    c.kind = *kind;
    // The shipped level this one is based on: environment "desert" and slot 3 give
    // templates/levels/desert/level_3.json.
    c.base = fmt::format("templates/levels/{}/level_{}.json", env->name, kind->slot);
    // Must come before the objective, whose default text uses the limit. With no positive limit
    // the text takes the clock of the kind's slot, or 0 when the slot lies beyond the clock list.
    if (level.contains("time_limit") && level["time_limit"].is_number())
        c.time_limit = level["time_limit"].get<double>();
    // Without its own objective a level says its kind's.
    if (!level.contains("objective"))
        level["objective"] =
            kind_objective(kind->objective, c.time_limit > 0 ? c.time_limit
                                            : size_t(kind->slot) < blocks.clocks.size()
                                                ? blocks.clocks[size_t(kind->slot)]
                                                : 0);
    // Moved last, since the lines above still read and edit `level`.
    c.level = std::move(level);
    // Has to be spelled as the checker spells it at the start of its messages, or as_level_problem
    // leaves that prefix in place.
    const std::string scene_file = world.templates().data_dir() + "/scenes/" +
                                   world.build_list().scenes.at(scene_flow::kGameplay).file;
    for (const std::string& p : check_contract(world, c))
        out.problems.push_back(as_level_problem(p, file, scene_file, c));
    return out;
}

// Looks exactly one folder deep: a .json directly in `dir` or in a nested subfolder is not found.
// With the error_code overload a missing folder gives an empty range instead of an exception.
std::vector<std::string> custom_level_files(const std::string& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& folder : fs::directory_iterator(dir, ec)) {
        if (!folder.is_directory(ec)) continue;
        for (const auto& f : fs::directory_iterator(folder.path(), ec))
            if (f.is_regular_file(ec) && f.path().extension() == ".json")
                files.push_back(f.path().string());
    }
    // Directory iteration has no defined order. The sort compares characters, so "10.json" comes
    // before "2.json".
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<CustomLevel> find_custom_levels(World& world, const ContractBlocks& blocks,
                                            const std::string& dir) {
    std::vector<CustomLevel> out;
    for (const std::string& f : custom_level_files(dir))
        out.push_back(read_custom_level(world, blocks, f));
    return out;
}

namespace {

void print_problems(const CustomLevel& l) {
    for (const std::string& p : l.problems) std::cerr << "  " << p << "\n";
}

}  // namespace

int check_level(const Options& options) {
    auto world = make_world(quiet_options(options));
    ContractBlocks blocks = ContractBlocks::read(options.data_dir);
    CustomLevel l = read_custom_level(*world, blocks, options.check_level);
    if (!l.ready()) {
        std::cerr << "longshot: level check failed:\n";
        print_problems(l);
        return 1;
    }
    std::cout << fmt::format("level check passed: {} ({}, {})\n", l.file, l.level.kind.name,
                             l.level.environment.name);
    return 0;
}

void list_custom_levels(const Options& options) {
    const std::string dir = custom_levels_dir();
    std::error_code ec;
    // Tested first so that a player without the folder does not pay for building a world and
    // reading the blocks.
    if (!fs::is_directory(dir, ec)) return;
    auto checker = make_world(quiet_options(options));
    ContractBlocks blocks = ContractBlocks::read(options.data_dir);
    for (const CustomLevel& l : find_custom_levels(*checker, blocks, dir)) {
        if (l.ready()) {
            std::cerr << fmt::format("custom level {}: ready ({}, {})\n", l.name, l.level.kind.name,
                                     l.level.environment.name);
            continue;
        }
        std::cerr << fmt::format("custom level {}: faulty, not loaded:\n", l.name);
        print_problems(l);
    }
}

// The level is checked in the same world it is then staged in, and staging starts only once the
// check found nothing. A LoadError from the blocks, the check or the staging ends as a message and
// false.
bool setup_custom_level(World& world, const Options& options) {
    try {
        ContractBlocks blocks = ContractBlocks::read(options.data_dir);
        CustomLevel l = read_custom_level(world, blocks, options.level_file);
        if (!l.ready()) {
            std::cerr << "longshot: " << l.file << " cannot be played:\n";
            print_problems(l);
            return false;
        }
        stage_contract(world, l.level);
    } catch (const LoadError& e) {
        std::cerr << "longshot: " << e.what() << "\n";
        return false;
    }
    return true;
}

}  // namespace ls
