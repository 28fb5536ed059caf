// City level 9 with its soldiers repeated, for the benchmarks of a frame's cost per soldier.
#pragma once

#include <benchmark/benchmark.h>

#include <iterator>
#include <string>

#include "platform/codecs.h"
#include "platform/scene_loader.h"
#include "platform/world.h"

namespace ls::bench {

/// The soldier counts every such benchmark is run at: the level's own, 4x and 16x.
inline void soldier_counts(benchmark::internal::Benchmark* b) {
    b->ArgName("soldiers")->Arg(10)->Arg(40)->Arg(160);
}

/// The heaviest shipped level: ten soldiers, six civilians.
inline constexpr const char* kSoldierLevel = "templates/levels/city/level_9.json";

// The level with its soldiers repeated to `n`: copy k of a soldier
// stands kCopyOffsets[k] metres behind or before it, on its own copy of its route, all on the
// walkable ground, so the copies patrol as far apart as the level's own soldiers do.
inline constexpr float kCopyOffsets[] = {0,   4,  -4,  8,  -8, 12, -12, 16,
                                         -16, 20, -20, 24, 28, 32, -24, 34};

inline Json* child_named(Json& level, const char* name) {
    for (Json& c : level["children"])
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

inline Json level_with_soldiers(World& world, int n) {
    Json level = world.templates().get(kSoldierLevel);
    Json* enemies = child_named(level, "Enemies");
    Json* routes = child_named(level, "Routes");
    if (!enemies || !routes) return level;
    Json soldiers = (*enemies)["children"], paths = (*routes)["children"];
    (*enemies)["children"] = Json::array();
    (*routes)["children"] = Json::array();
    for (int i = 0; i < n; ++i) {
        size_t original = size_t(i) % soldiers.size();
        float dz = kCopyOffsets[(size_t(i) / soldiers.size()) % std::size(kCopyOffsets)];
        std::string name = "Enemy" + std::to_string(i);
        Json s = soldiers[original], route = paths[original];
        s["name"] = route["name"] = name;
        s["position"][2] = s["position"][2].get<float>() + dz;
        s["override"]["EnemyAI"]["path"] = "../../Routes/" + name + "#WaypointPath";
        for (Json& at : route["components"][0]["fields"]["positions"])
            at[2] = at[2].get<float>() + dz;
        (*enemies)["children"].push_back(std::move(s));
        (*routes)["children"].push_back(std::move(route));
    }
    return level;
}

}  // namespace ls::bench
