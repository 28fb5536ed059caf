#include "contracts/contract_kinds.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "mission/LevelTerms.h"
#include "platform/scene_loader.h"

namespace ls {

namespace {

/// How far behind the captor the hostage starts and keeps, world units.
constexpr double kHostageGap = 1.1;
/// The hostage's top speed against the captor's walk: enough to close up after a turn.
constexpr double kKeepUp = 1.3;
/// The captor's avoidance radius: the crowd steers agents apart within 12 radii, so at this one
/// the captor never sees the hostage a step behind and walks at his own pace (the hostage's thin
/// radius in its template lets it close up to that step).
constexpr double kCaptorAvoidance = 0.08;
/// The last check-point's volume: the courier's pick-up size.
constexpr double kCheckPointSize = 5;
/// The check-point marker: a striped gate with a pennant, beside the route on the side away from
/// the perch (so it stands behind the captor, never in front of him).
constexpr const char* kMarkerModel = "checkpoint_marker/Place";
constexpr double kMarkerAside = 1.6;

Json& container(Json& level, const char* name, const std::string& base) {
    if (level.contains("children"))
        for (Json& c : level["children"])
            if (c.value("name", "") == name) return c;
    throw LoadError(fmt::format("{}: the hostage kind needs a \"{}\" container", base, name));
}

/// The first enemy walking a one-way route, and that route's points.
struct Captor {
    Json* enemy = nullptr;
    Json* route = nullptr;
};

Captor find_captor(Json& level, const std::string& base) {
    Json& enemies = container(level, "Enemies", base);
    Json& routes = container(level, "Routes", base);
    if (!enemies.contains("children") || !routes.contains("children"))
        throw LoadError(base + ": the hostage kind needs an enemy walking a one-way route");
    for (Json& e : enemies["children"]) {
        if (!e.is_object() || !e.contains("override") || !e["override"].contains("EnemyAI"))
            continue;
        const Json& ai = e["override"]["EnemyAI"];
        if (!ai.value("patrolOnce", false)) continue;
        for (Json& r : routes["children"])
            if (r.value("name", "") == e.value("name", "") && r.contains("components"))
                for (Json& comp : r["components"])
                    if (comp.value("type", "") == "WaypointPath")
                        return {&e, &comp["fields"]["positions"]};
    }
    throw LoadError(base + ": the hostage kind needs an enemy walking a one-way route");
}

double walk_speed(const Json& enemy) {
    return enemy["override"]["EnemyAI"].value("walkSpeed", 1.2);
}

double round2(double v) {
    return std::round(v * 100) / 100;
}

/// The hostage a step behind the captor's start, facing the first leg of the route.
Json hostage_at(const Json& route, const Json& captor, double speed) {
    const double x0 = route[0][0].get<double>(), z0 = route[0][2].get<double>();
    const double dx = route[1][0].get<double>() - x0, dz = route[1][2].get<double>() - z0;
    const double len = std::max(1e-6, std::hypot(dx, dz));
    Json h = {{"use", kHostageTemplate}, {"name", "Hostage"}};
    h["position"] = {round2(x0 - dx / len * kHostageGap), 0.0, round2(z0 - dz / len * kHostageGap)};
    h["rotation"] = captor.value("rotation", Json::array({0, 0, 0}));
    h["override"] = {
        {"CharacterAI", {{"characterDestination", "../../Enemies/" + captor.value("name", "")}}},
        {"NavAgent",
         {{"speed", round2(std::max(1.4, speed * kKeepUp))}, {"stoppingDistance", kHostageGap}}}};
    return h;
}

/// The route's end: entering it fails the mission, as the courier reaching his pick-up does.
Json last_check_point(const Json& route) {
    const Json& end = route.back();
    Json box = {{"size", {kCheckPointSize, 3, kCheckPointSize}},
                {"center", {0, 1.5, 0}},
                {"isTrigger", true}};
    return {{"name", "LastCheckPoint"},
            {"tag", "LevelFail"},
            {"position", {end[0], 0.0, end[2]}},
            {"components", {{{"type", "BoxCollider"}, {"fields", box}}}}};
}

/// A marker at each check-point of the route after the captor's start: looks only, no collider,
/// so neither the walkers nor the shots meet it.
Json check_point_markers(const Json& route, const Json& perch) {
    const Json model = {{"model", kMarkerModel}, {"materials", {"PlacePlain"}}};
    Json markers = Json::array();
    auto at = [&](size_t i, int axis) { return route[i][axis].get<double>(); };
    for (size_t i = 1; i < route.size(); ++i) {
        // Along the walk here: the legs in and out of the point, averaged.
        const size_t next = std::min(i + 1, route.size() - 1);
        double dx = at(next, 0) - at(i - 1, 0), dz = at(next, 2) - at(i - 1, 2);
        const double len = std::max(1e-6, std::hypot(dx, dz));
        dx /= len;
        dz /= len;
        double nx = -dz, nz = dx;  // across the walk, turned away from the perch
        if (nx * (at(i, 0) - perch[0].get<double>()) + nz * (at(i, 2) - perch[2].get<double>()) <
            0) {
            nx = -nx;
            nz = -nz;
        }
        markers.push_back(
            {{"name", fmt::format("CheckPointMarker{}", i)},
             {"position",
              {round2(at(i, 0) + nx * kMarkerAside), 0.0, round2(at(i, 2) + nz * kMarkerAside)}},
             {"rotation", {0.0, round2(std::atan2(-dz, dx) * 180 / M_PI), 0.0}},
             {"components", {{{"type", "MeshRenderer"}, {"fields", model}}}}});
    }
    return {{"name", "CheckPointMarkers"}, {"children", std::move(markers)}};
}

void make_hostage(const std::string& base, Json& level) {
    Captor c = find_captor(level, base);
    if (!c.route->is_array() || c.route->size() < 2)
        throw LoadError(base + ": the captor's route needs at least two points");
    Json& crowd = container(level, "Civilians", base);
    if (!crowd.contains("children")) crowd["children"] = Json::array();
    crowd["children"].push_back(hostage_at(*c.route, *c.enemy, walk_speed(*c.enemy)));
    Json& comps = (*c.enemy)["components"];
    if (!comps.is_array()) comps = Json::array();
    comps.push_back({{"type", "CheckTriggers"}});
    (*c.enemy)["override"]["NavAgent"] = {{"radius", kCaptorAvoidance}};
    Json volumes = {{"name", "Volumes"}, {"children", {last_check_point(*c.route)}}};
    level["children"].push_back(std::move(volumes));
    const Json& start = level["children"][0];
    const Json perch = start.contains("position") ? start["position"] : Json{0.0, 0.0, 0.0};
    level["children"].push_back(check_point_markers(*c.route, perch));
}

}  // namespace

void apply_kind(const std::string& kind, const std::string& base, Json& level) {
    if (kind == "hostage") make_hostage(base, level);
}

std::string read_kind_objective(const Json& kind, const std::string& where) {
    const std::string field = where + ": \"objective\"";
    if (!kind.contains("objective") || !kind["objective"].is_string() ||
        kind["objective"].get<std::string>().empty())
        throw LoadError(field + " must be a non-empty string");
    std::string line = kind["objective"].get<std::string>();
    if (size_t n = LevelTerms::letters(line); n > LevelTerms::kMaxObjectiveLetters)
        throw LoadError(fmt::format("{}: {} letters, more than {}", field, n,
                                    LevelTerms::kMaxObjectiveLetters));
    const size_t at = line.find("{}");
    if (at != std::string::npos && line.find("{}", at + 2) != std::string::npos)
        throw LoadError(field + ": \"{}\" (the clock's seconds) may stand only once");
    return line;
}

void check_kind_objective_clock(const std::string& line, int slot,
                                const std::vector<double>& clocks, const std::string& where) {
    const bool timed = size_t(slot) < clocks.size() && clocks[size_t(slot)] > 0;
    if (line.find("{}") != std::string::npos && !timed)
        throw LoadError(fmt::format(
            "{}: \"objective\": says \"{{}}\" seconds, but slot {} runs no clock", where, slot));
}

std::string kind_objective(const std::string& line, double seconds) {
    std::string out = line;
    if (size_t at = out.find("{}"); at != std::string::npos)
        out.replace(at, 2, fmt::format("{:.0f}", seconds));
    return out;
}

}  // namespace ls
