#include "platform/backend/mesh_lod.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <unordered_map>

namespace ls::gfx {

namespace {

/// The grid cell, and which sixteenth of the texture across and down: parts painted from other
/// places of a texture (a figure's clothes and skin) stay apart.
uint64_t cell_key(const Vertex& v, float cell, bool by_paint) {
    constexpr int64_t kBias = 1 << 17;  // 18 bits a coordinate
    auto axis = [&](float x) {
        const auto i = int64_t(std::floor(x / cell));
        return uint64_t(std::clamp<int64_t>(i + kBias, 0, 2 * kBias - 1));
    };
    auto paint = [](float t) { return uint64_t(std::clamp(t - std::floor(t), 0.0f, 0.999f) * 16); };
    const uint64_t at = axis(v.position.x) | axis(v.position.y) << 18 | axis(v.position.z) << 36;
    return by_paint ? at | paint(v.uv.x) << 54 | paint(v.uv.y) << 58 : at;
}

}  // namespace

MeshData simplified(const MeshData& mesh, float cell, bool textured) {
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
        auto [at, added] = merged.try_emplace(cell_key(v, cell, textured), uint32_t(sums.size()));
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
    // Many triangles of a fine mesh fold onto the same three merged corners: one of each is
    // enough (the same corners the other way round face the other way, and stay).
    std::set<std::array<uint32_t, 3>> kept;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        std::array<uint32_t, 3> tri{remap[mesh.indices[t]], remap[mesh.indices[t + 1]],
                                    remap[mesh.indices[t + 2]]};
        if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2]) continue;
        std::rotate(tri.begin(), std::min_element(tri.begin(), tri.end()), tri.end());
        if (kept.insert(tri).second) out.indices.insert(out.indices.end(), tri.begin(), tri.end());
    }
    return out;
}

}  // namespace ls::gfx
