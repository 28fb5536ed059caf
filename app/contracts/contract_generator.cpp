/*
 * Turns a seed and a rank into a playable level by altering a stock level's JSON.
 * ContractBlocks::read must come first: it loads and checks the choices and ranges, throwing
 * LoadError on bad data so that generation can rely on them. generate_contract then draws the
 * environment, kind and changes, applies them through Layout and the field helpers, and leaves a
 * Contract that write_contract can save. All random choices come from one Draw, so adding,
 * removing or reordering a draw changes what existing seeds produce.
 */
#include "contracts/contract_generator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "contracts/contract_kinds.h"
#include "contracts/level_clocks.h"
#include "mission/LevelTerms.h"
#include "platform/scene_loader.h"

namespace ls {

namespace fs = std::filesystem;

// [SECTION] Building blocks ---------------------------------------------------------------------

namespace {

// Returns a reference into obj, which must outlive it. Testing is_object first makes a value of
// the wrong type give the same LoadError as an absent key.
const Json& member(const Json& obj, const char* key, const std::string& where) {
    if (!obj.is_object() || !obj.contains(key))
        throw LoadError(fmt::format("{}: \"{}\" is missing", where, key));
    return obj.at(key);
}

double number(const Json& obj, const char* key, const std::string& where, double lo, double hi) {
    const Json& v = member(obj, key, where);
    if (!v.is_number() || v.get<double>() < lo || v.get<double>() > hi)
        throw LoadError(
            fmt::format("{}: \"{}\" must be a number from {} to {}", where, key, lo, hi));
    return v.get<double>();
}

// Each end is checked against the bounds by itself and their order is not, so [1.2, 0.8] is
// accepted and describes a value that falls as rank rises.
ContractRange range(const Json& obj, const char* key, const std::string& where, double lo,
                    double hi) {
    const Json& v = member(obj, key, where);
    auto ok = [&](const Json& x) {
        return x.is_number() && x.get<double>() >= lo && x.get<double>() <= hi;
    };
    if (!v.is_array() || v.size() != 2 || !ok(v[0]) || !ok(v[1]))
        throw LoadError(
            fmt::format("{}: \"{}\" must be [first, top], each from {} to {}", where, key, lo, hi));
    return {v[0].get<double>(), v[1].get<double>()};
}

std::string text(const Json& obj, const char* key, const std::string& where) {
    const Json& v = member(obj, key, where);
    if (!v.is_string() || v.get<std::string>().empty())
        throw LoadError(fmt::format("{}: \"{}\" must be a non-empty string", where, key));
    return v.get<std::string>();
}

}  // namespace

ContractBlocks ContractBlocks::read(const std::string& data_dir) {
    std::string file = data_dir + "/contracts/contracts.json";
    Json doc = SceneLoader::read_json(file);
    ContractBlocks b;
    const Json& envs = member(doc, "environments", file);
    for (size_t i = 0; i < envs.size(); ++i) {
        std::string where = fmt::format("{}: environments[{}]", file, i);
        std::string name = text(envs[i], "name", where);
        // The name becomes part of the level path in generate_contract, so a misspelt folder is
        // caught here instead of when a seed happens to draw it.
        if (!fs::is_directory(fs::path(data_dir) / "templates/levels" / name))
            throw LoadError(
                fmt::format("{}: \"name\": no level folder templates/levels/{}", where, name));
        b.environments.push_back({name, int(number(envs[i], "mode", where, 0, 63))});
    }
    const Json& kinds = member(doc, "kinds", file);
    for (size_t i = 0; i < kinds.size(); ++i) {
        std::string where = fmt::format("{}: kinds[{}]", file, i);
        ContractKind k{
            text(kinds[i], "name", where), int(number(kinds[i], "slot", where, 0, 9)), {}};
        k.objective = read_kind_objective(kinds[i], where);
        b.kinds.push_back(std::move(k));
    }
    // Draw::below divides by the list's size, so an empty list must not get past this point.
    if (b.environments.empty() || b.kinds.empty())
        throw LoadError(file + ": needs at least one entry in \"environments\" and in \"kinds\"");
    std::string where = file + ": difficulty";
    const Json& d = member(doc, "difficulty", file);
    b.ranks_to_top = int(number(d, "ranks_to_top", where, 1, 1000));
    b.distance = range(d, "distance", where, 0.5, 3);
    b.speed = range(d, "speed", where, 0.25, 4);
    b.extra_civilians = range(d, "extra_civilians", where, 0, 20);
    b.time = range(d, "time", where, 0.5, 2);
    // At most 0.5, which keeps the multiplier 1 - jitter at half or more, so distance and speed
    // stay above zero.
    b.jitter = number(d, "jitter", where, 0, 0.5);
    b.daily_rank = int(number(doc, "daily_rank", file, 1, 1000));
    // Has to be filled before the loop below, which checks each kind's objective against the
    // clocks by slot.
    b.clocks = shipped_time_limits(data_dir);
    for (size_t i = 0; i < b.kinds.size(); ++i)
        check_kind_objective_clock(b.kinds[i].objective, b.kinds[i].slot, b.clocks,
                                   fmt::format("{}: kinds[{}]", file, i));
    return b;
}

// [SECTION] Identity and seeds ------------------------------------------------------------------

std::string ContractId::text() const {
    return fmt::format("{}:{}", seed, rank);
}

// Reads what text() writes, and also a bare seed: "123" means rank 1 and "123:4" rank 4. On
// failure out is left as it was.
bool ContractId::parse(const std::string& s, ContractId& out) {
    size_t colon = s.find(':');
    std::string seed = s.substr(0, colon);
    std::string rank = colon == std::string::npos ? "1" : s.substr(colon + 1);
    auto digits = [](const std::string& x) {
        // Nineteen digits reach at most 9999999999999999999, which still fits 64 bits, so stoull
        // cannot throw.
        return !x.empty() && x.size() <= 19 &&
               std::all_of(x.begin(), x.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // The order matters: stoi runs only once the rank is known to be one to six digits. "5:" has
    // an empty rank and is refused.
    if (!digits(seed) || !digits(rank) || rank.size() > 6 || std::stoi(rank) < 1) return false;
    out = {std::stoull(seed), std::stoi(rank)};
    return true;
}

namespace {

/// splitmix64: a fixed, portable mix (the standard distributions differ between libraries).
uint64_t mix(uint64_t x) {
    // Added first so that a seed of 0 does not stay 0 through the steps below. The unsigned
    // arithmetic is meant to wrap.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Maps the engine's output to ranges by hand, because the standard fixes what mt19937_64 yields
// but not how its distributions use it. Each call takes exactly one engine value.
class Draw {
  public:
    explicit Draw(uint64_t seed) : engine_(mix(seed)) {}
    /// [0, n)
    size_t below(size_t n) { return size_t(engine_() % n); }
    /// [lo, hi]
    double between(double lo, double hi) {
        // The shift keeps 53 bits, as many as a double holds exactly, and the last factor scales
        // them into [0, 1). A value halfway along gives 2.25 for between(1.5, 3.0).
        return lo + (hi - lo) * double(engine_() >> 11) * 0x1.0p-53;
    }

  private:
    std::mt19937_64 engine_;
};

}  // namespace

// The shift keeps rank clear of attempts below 1048576, so the pairs do not overlap before mixing.
// The remainder limits the seed to nine digits, which ContractId::parse accepts.
uint64_t series_seed(uint64_t series, int rank, int attempt) {
    return mix(mix(series) ^ (uint64_t(rank) << 20) ^ uint64_t(attempt)) % 1000000000ull;
}

// Gives the number of days since 1970-01-01, which is itself 0, so neighbouring dates have
// neighbouring seeds; Draw mixes them apart.
uint64_t daily_seed(int year, int month, int day) {
    // Days from civil date (proleptic Gregorian), so no clock or time zone is read.
    year -= month <= 2;
    // Years here start in March, which puts the leap day last. The 399 makes the division round
    // down for negative years: -1 falls in era -1, not 0.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = unsigned(year - era * 400);
    const unsigned doy = unsigned((153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return uint64_t(int64_t(era) * 146097 + int64_t(doe) - 719468);
}

// [SECTION] Changing a level --------------------------------------------------------------------

namespace {

/// How a contract moves things about the perch.
struct Layout {
    double ox = 0, oz = 0;  // the start's ground position
    double distance = 1;
    double speed = 1;
    bool mirrored = false;

    // Mirrors x about the start, then stretches x and z away from it; height stays. With ox 10,
    // distance 1.5 and mirroring, x 14 becomes 6 and then 4. The start's own point does not move.
    void place(Json& p) const {
        if (!p.is_array() || p.size() != 3) return;
        double x = p[0].get<double>(), z = p[2].get<double>();
        if (mirrored) x = 2 * ox - x;
        p[0] = round2(ox + (x - ox) * distance);
        p[2] = round2(oz + (z - oz) * distance);
    }
    // Mirroring reverses the heading: 90 becomes 270. The outer fmod brings 360 back to 0.
    void turn(Json& r) const {
        if (!mirrored || !r.is_array() || r.size() != 3) return;
        r[1] = round2(std::fmod(360.0 - r[1].get<double>(), 360.0));
    }
    static double round2(double v) { return std::round(v * 100) / 100; }
};

void scale_field(Json& fields, const char* key, double factor) {
    if (fields.contains(key) && fields[key].is_number())
        fields[key] = Layout::round2(fields[key].get<double>() * factor);
}

/// The drone's flight box, moved and stretched like the ground below it.
void drone_box(Json& f, const Layout& L) {
    if (!f.contains("minPositionX") || !f.contains("maxPostionX")) return;
    Json lo = Json::array({f["minPositionX"], 0, f.value("minPositionZ", 0.0)});
    Json hi = Json::array({f["maxPostionX"], 0, f.value("maxPositionZ", 0.0)});
    L.place(lo);
    L.place(hi);
    // Mirroring swaps the two sides: about 0, a box from -5 to 20 turns into 5 and -20, so the
    // ends are sorted again. Z is only stretched and keeps its order.
    f["minPositionX"] = std::min(lo[0].get<double>(), hi[0].get<double>());
    f["maxPostionX"] = std::max(lo[0].get<double>(), hi[0].get<double>());
    if (f.contains("minPositionZ")) f["minPositionZ"] = lo[2];
    if (f.contains("maxPositionZ")) f["maxPositionZ"] = hi[2];
}

/// Component fields (of a component or of a template's override) that hold places or speeds.
void change_fields(const std::string& type, Json& f, const Layout& L) {
    if (type == "WaypointPath" && f.contains("positions"))
        for (Json& p : f["positions"]) L.place(p);
    if (type == "EnemyAI") scale_field(f, "walkSpeed", L.speed);
    if (type == "WaypointMover") scale_field(f, "speed", L.speed);
    if (type == "DroneAI") {
        scale_field(f, "Speed", L.speed);
        drone_box(f, L);
    }
}

// keep_place spares this object's position alone; its rotation, components and children still
// change. Each child gets its own flag, true just for one named "Perch".
void change_object(Json& o, const Layout& L, bool keep_place) {
    if (!keep_place && o.contains("position")) L.place(o["position"]);
    if (o.contains("rotation")) L.turn(o["rotation"]);
    if (o.contains("components"))
        for (Json& c : o["components"])
            if (c.contains("fields")) change_fields(c.value("type", ""), c["fields"], L);
    // An override maps a type name to its fields, whereas components is a list of objects that
    // carry their type.
    if (o.contains("override"))
        for (auto& [type, fields] : o["override"].items()) change_fields(type, fields, L);
    if (o.contains("children"))
        for (Json& child : o["children"])
            change_object(child, L, child.value("name", "") == "Perch");
}

/// Copies of the crowd's civilians, a step or two beside the ones they copy; returns how many
/// were added (none in a level without a crowd).
int add_civilians(Json& level, int extra, Draw& draw) {
    int added = 0;
    for (Json& container : level["children"]) {
        if (container.value("name", "") != "Civilians" || !container.contains("children")) continue;
        Json& crowd = container["children"];
        // Counted before any copy is added, so copies are made from the original civilians and not
        // from other copies.
        const size_t shipped = crowd.size();
        for (int i = 0; i < extra && shipped > 0; ++i) {
            // A copy by value: p below points into it, and it joins the crowd only once finished.
            // With 5 civilians present, the next are named Civilian5 and Civilian6.
            Json copy = crowd[draw.below(shipped)];
            copy["name"] = fmt::format("Civilian{}", crowd.size());
            Json& p = copy["position"];
            double side = draw.between(1.5, 3.0) * (draw.below(2) ? 1 : -1);
            p[0] = Layout::round2(p[0].get<double>() + side);
            p[2] = Layout::round2(p[2].get<double>() + draw.between(-2.0, 2.0));
            crowd.push_back(std::move(copy));
            ++added;
        }
    }
    return added;
}

}  // namespace

// Rank does not affect the draws up to the mirroring, so one seed keeps its environment, kind and
// mirroring at every rank while the difficulty changes.
Contract generate_contract(const ContractBlocks& blocks, const std::string& data_dir,
                           ContractId id) {
    Draw draw(id.seed);
    Contract c;
    c.id = id;
    c.environment = blocks.environments[draw.below(blocks.environments.size())];
    c.kind = blocks.kinds[draw.below(blocks.kinds.size())];
    // Runs from 0 at rank 1 to 1 at ranks_to_top and stays there: with 11 ranks, rank 6 gives 0.5.
    // The max avoids dividing by zero when ranks_to_top is 1.
    const double t = std::min(1.0, double(id.rank - 1) / std::max(1, blocks.ranks_to_top - 1));
    auto jittered = [&](const ContractRange& r) {
        return r.at(t) * draw.between(1 - blocks.jitter, 1 + blocks.jitter);
    };
    c.distance = Layout::round2(jittered(blocks.distance));
    c.speed = Layout::round2(jittered(blocks.speed));
    c.extra_civilians = int(std::lround(blocks.extra_civilians.at(t) * draw.between(0.5, 1.0)));
    c.mirrored = draw.below(2) == 1;
    c.base = fmt::format("templates/levels/{}/level_{}.json", c.environment.name, c.kind.slot);
    c.level = SceneLoader::read_json(data_dir + "/" + c.base);

    Layout L;
    L.distance = c.distance;
    L.speed = c.speed;
    L.mirrored = c.mirrored;
    // The start is the level's first child. Without one, or without its position, places are
    // mirrored and stretched about the origin.
    if (c.level.contains("children") && !c.level["children"].empty()) {
        const Json& start = c.level["children"][0];
        if (start.contains("position")) {
            L.ox = start["position"][0].get<double>();
            L.oz = start["position"][2].get<double>();
        }
    }
    change_object(c.level, L, true);
    // Comes after change_object so that the copies start from places already moved and their side
    // steps are not stretched. The count returned replaces the one asked for, so describe() tells
    // what was really added.
    c.extra_civilians = add_civilians(c.level, c.extra_civilians, draw);
    // A slot with no entry, or one of 0, gets no time limit here. Otherwise 90 seconds at a factor
    // of 0.9 gives 81, before clamping to the allowed range.
    if (size_t(c.kind.slot) < blocks.clocks.size() && blocks.clocks[size_t(c.kind.slot)] > 0) {
        c.time_limit =
            std::clamp(std::round(blocks.clocks[size_t(c.kind.slot)] * blocks.time.at(t)),
                       double(LevelTerms::kMinSeconds), double(LevelTerms::kMaxSeconds));
        c.level["time_limit"] = c.time_limit;
    }
    apply_kind(c.kind.name, c.base, c.level);
    // Needs the final time_limit, so it follows the clock step, and it replaces any objective
    // already in the level.
    c.level["objective"] = kind_objective(c.kind.objective, c.time_limit);
    return c;
}

std::string Contract::describe() const {
    return fmt::format(
        "contract {} ({}, {}, slot {}): distance x{:.2f}, speed x{:.2f}, +{} "
        "civilians{}{}",
        id.text(), kind.name, environment.name, kind.slot, distance, speed, extra_civilians,
        mirrored ? ", mirrored" : "", time_limit > 0 ? fmt::format(", {:.0f} s", time_limit) : "");
}

// The file name depends on seed and rank alone, so writing the same contract again replaces the
// earlier file. The extra keys go into a copy and leave c.level unchanged.
std::string write_contract(const Contract& c, const std::string& folder) {
    fs::create_directories(folder);
    fs::path path = fs::path(folder) / fmt::format("contract_{}_{}.json", c.id.seed, c.id.rank);
    // Named like a player's level, so the file also plays from the custom levels' folder.
    nlohmann::json level = c.level;
    level["environment"] = c.environment.name;
    level["kind"] = c.kind.name;
    std::ofstream out(path);
    out << level.dump(2) << "\n";
    // A failed open leaves the stream in its failed state through the write, so this one test
    // covers both.
    if (!out) throw LoadError(path.string() + ": cannot be written");
    return path.string();
}

}  // namespace ls
