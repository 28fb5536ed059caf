#include "platform/backend/mesh_lod.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace ls::gfx {

namespace {

/// The grid cell, and which sixteenth of the texture across and down: parts painted from other
/// places of a texture (a figure's clothes and skin) stay apart.
uint64_t cell_key(const Vertex& v, float cell) {
    constexpr int64_t kBias = 1 << 17;  // 18 bits a coordinate
    auto axis = [&](float x) {
        const auto i = int64_t(std::floor(x / cell));
        return uint64_t(std::clamp<int64_t>(i + kBias, 0, 2 * kBias - 1));
    };
    auto paint = [](float t) { return uint64_t(std::clamp(t - std::floor(t), 0.0f, 0.999f) * 16); };
    return axis(v.position.x) | axis(v.position.y) << 18 | axis(v.position.z) << 36 |
           paint(v.uv.x) << 54 | paint(v.uv.y) << 58;
}

}  // namespace

MeshData simplified(const MeshData& mesh, float cell) {
    if (!(cell > 0) || mesh.vertices.empty()) return mesh;
    struct Sum {
        Vertex v{};
        glm::vec3 first_normal{0};
        int count = 0;
    };
    std::unordered_map<uint64_t, uint32_t> merged;
    std::vector<Sum> sums;
    std::vector<uint32_t> remap(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vertex& v = mesh.vertices[i];
        auto [at, added] = merged.try_emplace(cell_key(v, cell), uint32_t(sums.size()));
        if (added) {
            sums.push_back({});
            sums.back().v = {glm::vec3(0), glm::vec3(0), glm::vec2(0), glm::vec4(0)};
            sums.back().first_normal = v.normal;
        }
        Sum& s = sums[at->second];
        s.v.position += v.position;
        s.v.normal += v.normal;
        s.v.uv += v.uv;
        s.v.color += v.color;
        ++s.count;
        remap[i] = at->second;
    }
    MeshData out;
    out.bounding_radius = mesh.bounding_radius;
    out.vertices.reserve(sums.size());
    for (const Sum& s : sums) {
        const float k = 1.0f / float(s.count);
        Vertex v{s.v.position * k, s.first_normal, s.v.uv * k, s.v.color * k};
        if (glm::length(s.v.normal) > 1e-6f) v.normal = glm::normalize(s.v.normal);
        out.vertices.push_back(v);
    }
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t a = remap[mesh.indices[t]], b = remap[mesh.indices[t + 1]],
                       c = remap[mesh.indices[t + 2]];
        if (a != b && b != c && a != c) out.indices.insert(out.indices.end(), {a, b, c});
    }
    return out;
}

}  // namespace ls::gfx
