// Index of this file:
// [SECTION] Geometry from colliders
// [SECTION] Mesh build (Recast, Detour)
// [SECTION] Agents (DetourCrowd) and the straight-line fallback
// [SECTION] NavigationSystem and components
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourProximityGrid.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/log.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/reflection.h"
#include "platform/render/viewer.h"
#include "platform/world.h"

namespace ls {

namespace {

constexpr int kMaxAgents = 256;
// How far an agent looks for others to avoid, in its radii.
constexpr float kQueryRangeInRadii = 12.0f;
constexpr float kArriveEpsilon = 0.05f;
// Outside moves of a walking agent shorter than this are taken as its body settling.
constexpr float kNudge = 0.5f;
// A crowd of more agents than this shares a budget for steering around each other: the ones in
// view or nearest the viewer keep the full avoidance every step, the others a coarse one every
// few steps (a shipped level has at most 16 agents, so it always gets the full one).
constexpr int kFullAvoidanceAgents = 32;
constexpr int kCoarseAvoidanceEvery = 4;  // steps
constexpr int kRankEvery = 8;             // steps between choosing who gets the full avoidance
constexpr unsigned char kFullAvoidance = 3, kCoarseAvoidance = 1;  // obstacle avoidance types
constexpr unsigned char kAgentFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS |
                                      DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE |
                                      DT_CROWD_SEPARATION;
constexpr const char* kNoSurfaceLine =
    "Navigation: no walkable surface in this scene; agents walk straight lines";

// [SECTION] Geometry from colliders ------------------------------------------------------------

struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> walkable;  // per triangle: candidate ground or obstacle
    glm::vec3 lo{1e30f}, hi{-1e30f};      // bounds of the walkable part
    glm::vec3 all_hi{-1e30f};

    void add_box(const glm::mat4& m, const glm::vec3& center, const glm::vec3& h, bool ground) {
        int base = int(verts.size() / 3);
        for (int i = 0; i < 8; ++i) {
            glm::vec3 c =
                center + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
            glm::vec3 w = glm::vec3(m * glm::vec4(c, 1));
            verts.insert(verts.end(), {w.x, w.y, w.z});
            if (ground) {
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
            all_hi = glm::max(all_hi, w);
        }
        // Faces wound counter-clockwise seen from outside (Recast wants up-facing tops CCW from
        // above in its right-handed, y-up frame).
        static const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                        {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        bool mirrored = glm::determinant(glm::mat3(m)) < 0;
        for (auto& f : faces) {
            int q[4] = {f[0], f[1], f[2], f[3]};
            if (mirrored) std::swap(q[1], q[3]);
            tris.insert(tris.end(), {base + q[0], base + q[1], base + q[2]});
            tris.insert(tris.end(), {base + q[0], base + q[2], base + q[3]});
            walkable.insert(walkable.end(), {ground, ground});
        }
    }
};

bool has_surface_above(const SceneObject& o, const NavMeshSurface** found) {
    for (const SceneObject* p = &o; p; p = p->parent())
        for (auto* s : p->get_components<NavMeshSurface>())
            if (s->is_active_and_enabled() && (p == &o || s->include_children)) {
                *found = s;
                return true;
            }
    return false;
}

bool is_agent_body(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->get_component<NavAgent>()) return true;
    return false;
}

Geometry collect(World& world, const NavMeshSurface** surface) {
    Geometry g;
    *surface = nullptr;
    for (Collider* c : world.find_components<Collider>()) {
        if (!c->is_active_and_enabled() || c->is_trigger) continue;
        if (dynamic_cast<CharacterController*>(c) || c->attached_rigidbody()) continue;
        if (is_agent_body(c->object())) continue;
        const NavMeshSurface* s = nullptr;
        bool ground = has_surface_above(c->object(), &s);
        if (ground && !*surface) *surface = s;
        g.add_box(c->transform().local_to_world(), c->center, c->half_extents(), ground);
    }
    return g;
}

// [SECTION] Mesh build (Recast, Detour) ---------------------------------------------------------

struct RecastParts {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

std::vector<unsigned char> failed(std::string* why, const char* step) {
    *why = step;
    return {};
}

// The mesh's Detour data for `g` walked with the surface's settings, or empty with `why`.
std::vector<unsigned char> build_mesh_data(const Geometry& g, const NavMeshSurface& s,
                                           std::string* why) {
    float extent = std::max(g.hi.x - g.lo.x, g.hi.z - g.lo.z);
    rcConfig cfg{};
    cfg.cs = std::max({s.cell_size, extent / 1500.0f, 0.05f});
    // Fine height steps: agents stand at the mesh's height, and each step is a gap a person
    // would float over the floor by. A span's height has 13 bits.
    glm::vec3 lo = g.lo - glm::vec3(1.0f, 0.5f, 1.0f);
    glm::vec3 hi = glm::vec3(g.hi.x, std::max(g.hi.y, g.all_hi.y), g.hi.z) +
                   glm::vec3(1.0f, s.agent_height + 1.0f, 1.0f);
    cfg.ch = std::max(0.05f, (hi.y - lo.y) / 8000.0f);
    cfg.walkableSlopeAngle = std::clamp(s.max_slope, 0.0f, 89.0f);
    cfg.walkableHeight = std::max(3, int(std::ceil(s.agent_height / cfg.ch)));
    cfg.walkableClimb = std::max(0, int(std::floor(s.max_climb / cfg.ch)));
    cfg.walkableRadius = std::max(0, int(std::ceil(s.agent_radius / cfg.cs)));
    cfg.maxEdgeLen = int(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcVcopy(cfg.bmin, &lo.x);
    rcVcopy(cfg.bmax, &hi.x);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    RecastParts p;
    int nv = int(g.verts.size() / 3), nt = int(g.tris.size() / 3);
    std::vector<unsigned char> areas(nt, RC_NULL_AREA);
    // Ground triangles flat enough are walkable; obstacle triangles stay solid but never ground.
    std::vector<unsigned char> slope(nt, 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), nv, g.tris.data(), nt,
                            slope.data());
    for (int i = 0; i < nt; ++i) areas[i] = g.walkable[i] ? slope[i] : RC_NULL_AREA;

    p.solid = rcAllocHeightfield();
    if (!p.solid || !rcCreateHeightfield(&ctx, *p.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                         cfg.cs, cfg.ch))
        return failed(why, "heightfield");
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), nv, g.tris.data(), areas.data(), nt, *p.solid,
                              cfg.walkableClimb))
        return failed(why, "rasterise");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *p.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *p.solid);
    p.chf = rcAllocCompactHeightfield();
    if (!p.chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid, *p.chf))
        return failed(why, "compact heightfield");
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *p.chf)) return failed(why, "erode");
    if (!rcBuildDistanceField(&ctx, *p.chf)) return failed(why, "distance field");
    if (!rcBuildRegions(&ctx, *p.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return failed(why, "regions");
    p.cset = rcAllocContourSet();
    if (!p.cset ||
        !rcBuildContours(&ctx, *p.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *p.cset))
        return failed(why, "contours");
    p.pmesh = rcAllocPolyMesh();
    if (!p.pmesh || !rcBuildPolyMesh(&ctx, *p.cset, cfg.maxVertsPerPoly, *p.pmesh))
        return failed(why, "polygons");
    p.dmesh = rcAllocPolyMeshDetail();
    if (!p.dmesh || !rcBuildPolyMeshDetail(&ctx, *p.pmesh, *p.chf, cfg.detailSampleDist,
                                           cfg.detailSampleMaxError, *p.dmesh))
        return failed(why, "detail mesh");
    if (p.pmesh->npolys == 0) return failed(why, "no walkable area left");
    for (int i = 0; i < p.pmesh->npolys; ++i) p.pmesh->flags[i] = 1;

    dtNavMeshCreateParams params{};
    params.verts = p.pmesh->verts;
    params.vertCount = p.pmesh->nverts;
    params.polys = p.pmesh->polys;
    params.polyAreas = p.pmesh->areas;
    params.polyFlags = p.pmesh->flags;
    params.polyCount = p.pmesh->npolys;
    params.nvp = p.pmesh->nvp;
    params.detailMeshes = p.dmesh->meshes;
    params.detailVerts = p.dmesh->verts;
    params.detailVertsCount = p.dmesh->nverts;
    params.detailTris = p.dmesh->tris;
    params.detailTriCount = p.dmesh->ntris;
    params.walkableHeight = s.agent_height;
    params.walkableRadius = s.agent_radius;
    params.walkableClimb = s.max_climb;
    rcVcopy(params.bmin, p.pmesh->bmin);
    rcVcopy(params.bmax, p.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return failed(why, "mesh data");
    std::vector<unsigned char> out(data, data + size);
    dtFree(data);
    return out;
}

// A mesh of its own over a copy of `data` (Detour links its tiles in place).
dtNavMesh* mesh_from_data(const std::vector<unsigned char>& data, std::string* why) {
    auto* copy = static_cast<unsigned char*>(dtAlloc(int(data.size()), DT_ALLOC_PERM));
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!copy || !mesh) {
        dtFree(copy);
        dtFreeNavMesh(mesh);
        return *why = "mesh init", nullptr;
    }
    std::memcpy(copy, data.data(), data.size());
    if (dtStatusFailed(mesh->init(copy, int(data.size()), DT_TILE_FREE_DATA))) {
        dtFree(copy);
        dtFreeNavMesh(mesh);
        return *why = "mesh init", nullptr;
    }
    return mesh;
}

template <class T>
void append_bytes(std::vector<unsigned char>& out, const T* p, size_t n) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    out.insert(out.end(), b, b + n * sizeof(T));
}

// Everything a build reads, byte for byte: equal keys give equal meshes.
std::vector<unsigned char> mesh_key(const Geometry& g, const NavMeshSurface& s) {
    std::vector<unsigned char> key;
    const float settings[] = {s.agent_radius, s.agent_height, s.max_climb, s.max_slope,
                              s.cell_size};
    append_bytes(key, settings, std::size(settings));
    append_bytes(key, &g.lo, 1);
    append_bytes(key, &g.hi, 1);
    append_bytes(key, &g.all_hi, 1);
    size_t sizes[] = {g.verts.size(), g.tris.size(), g.walkable.size()};
    append_bytes(key, sizes, std::size(sizes));
    append_bytes(key, g.verts.data(), g.verts.size());
    append_bytes(key, g.tris.data(), g.tris.size());
    append_bytes(key, g.walkable.data(), g.walkable.size());
    return key;
}

// Meshes built in this process, by their exact input: a scene or level loaded again reuses its
// mesh instead of voxelising the same boxes again. A failed build is kept with its reason.
struct BuiltMesh {
    std::vector<unsigned char> key, data;
    std::string why;
};
constexpr size_t kKeptMeshes = 64;  // more distinct layouts than the shipped scenes and levels

dtNavMesh* build_mesh(const Geometry& g, const NavMeshSurface& s, std::string* why) {
    static std::mutex guard;
    static std::vector<BuiltMesh> built;
    std::vector<unsigned char> key = mesh_key(g, s);
    std::lock_guard<std::mutex> lock(guard);
    auto it =
        std::find_if(built.begin(), built.end(), [&](const BuiltMesh& m) { return m.key == key; });
    if (it == built.end()) {
        if (built.size() >= kKeptMeshes) built.erase(built.begin());
        BuiltMesh m{std::move(key), {}, {}};
        m.data = build_mesh_data(g, s, &m.why);
        built.push_back(std::move(m));
        it = built.end() - 1;
    }
    if (it->data.empty()) return *why = it->why, nullptr;
    return mesh_from_data(it->data, why);
}

float turn_toward(float from_deg, float to_deg, float max_step) {
    float d = std::fmod(to_deg - from_deg + 540.0f, 360.0f) - 180.0f;
    return from_deg + std::clamp(d, -max_step, max_step);
}

// The crowd's neighbour grid comes with cells of 3 radii, so each agent's query (12 radii each
// way) probes some 80 cells; cells as wide as the query range probe at most 9 and find the same
// neighbours, in the same order but among ones exactly as far apart. The grid is the crowd's,
// made anew in place (its init does not free the old cells).
void widen_grid(dtCrowd& crowd, float cell) {
    auto* grid = const_cast<dtProximityGrid*>(crowd.getGrid());
    grid->~dtProximityGrid();
    new (grid) dtProximityGrid();
    grid->init(kMaxAgents * 4, cell);
}

}  // namespace

// [SECTION] Agents (DetourCrowd) and the straight-line fallback --------------------------------

struct AgentRec {
    NavAgent* a = nullptr;
    int idx = -1;  // crowd slot, or -1 for the straight-line fallback
    uint64_t version = ~0ull;
    float speed = -1, accel = -1, radius = -1, height = -1;
    float fallback_speed = 0;
    bool full_avoidance = true;  // under the crowd budget: in view or near the viewer
};

struct NavigationSystem::Impl {
    World& world;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    std::vector<std::unique_ptr<AgentRec>> agents;
    bool logged_fallback = false;
    bool surfaces_dirty = false;
    bool budgeted = false;  // the crowd budget is on: some agents avoid coarsely
    long steps = 0;
    struct Rank {
        bool out_of_view;
        float distance2;
        AgentRec* agent;
        bool operator<(const Rank& o) const {
            if (out_of_view != o.out_of_view) return !out_of_view;
            if (distance2 != o.distance2) return distance2 < o.distance2;
            return agent->idx < o.agent->idx;  // a total order: the same choice on every run
        }
    };
    std::vector<Rank> ranking;  // scratch of rank_agents()

    explicit Impl(World& w) : world(w) {}
    ~Impl() { free_mesh(); }

    void free_mesh() {
        for (auto& r : agents) r->idx = -1;
        budgeted = false;
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        crowd = nullptr;
        query = nullptr;
        mesh = nullptr;
    }

    AgentRec* rec_of(const NavAgent& a) {
        for (auto& r : agents)
            if (r->a == &a) return r.get();
        return nullptr;
    }

    dtCrowdAgentParams params_of(const NavAgent& a) const {
        dtCrowdAgentParams p{};
        p.radius = std::max(a.radius, 0.05f);
        p.height = std::max(a.height, 0.1f);
        p.maxAcceleration = std::max(a.acceleration, 0.01f);
        p.maxSpeed = std::max(a.speed, 0.0f);
        p.collisionQueryRange = p.radius * kQueryRangeInRadii;
        p.pathOptimizationRange = p.radius * 30.0f;
        p.updateFlags = kAgentFlags;
        p.obstacleAvoidanceType = kFullAvoidance;
        p.separationWeight = 2.0f;
        p.queryFilterType = 0;
        p.userData = const_cast<NavAgent*>(&a);
        return p;
    }

    void cache_params(AgentRec& r) {
        r.speed = r.a->speed;
        r.accel = r.a->acceleration;
        r.radius = r.a->radius;
        r.height = r.a->height;
    }

    // Puts the agent into the crowd at its transform's position, or into the fallback.
    void place(AgentRec& r) {
        if (r.idx >= 0 && crowd) crowd->removeAgent(r.idx);
        r.idx = -1;
        NavAgent& a = *r.a;
        glm::vec3 p = a.transform().position();
        r.version = a.transform().version();
        cache_params(r);
        a.on_mesh_ = false;
        if (!crowd) return;
        dtCrowdAgentParams params = params_of(a);
        int idx = crowd->addAgent(&p.x, &params);
        if (idx < 0) return;
        if (crowd->getAgent(idx)->state == DT_CROWDAGENT_STATE_INVALID) {
            crowd->removeAgent(idx);
            return;
        }
        r.idx = idx;
        a.on_mesh_ = true;
        if (a.has_target_ && !a.arrived_) a.target_changed_ = true;
    }

    void request_target(AgentRec& r) {
        NavAgent& a = *r.a;
        a.target_changed_ = false;
        a.arrived_ = false;
        if (r.idx < 0) return;
        const float ext[3] = {std::max(2.0f, a.radius * 4), std::max(4.0f, a.height * 2),
                              std::max(2.0f, a.radius * 4)};
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(&a.target_.x, ext, crowd->getFilter(0), &ref, nearest);
        if (!ref) {  // unreachable: no target near the mesh
            a.has_target_ = false;
            crowd->resetMoveTarget(r.idx);
            return;
        }
        crowd->requestMoveTarget(r.idx, ref, nearest);
    }

    void before_update(AgentRec& r) {
        NavAgent& a = *r.a;
        if (a.transform().version() != r.version) {
            // Moved from outside. A small nudge of a walking agent (its own body settling on
            // the ground) leaves the crowd in charge; anything else re-places the agent there.
            glm::vec3 p = a.transform().position();
            const float* np = r.idx >= 0 ? crowd->getAgent(r.idx)->npos : nullptr;
            bool walking = np && a.has_target_ && !a.arrived_;
            if (walking && glm::length(glm::vec2(p.x - np[0], p.z - np[2])) < kNudge &&
                std::abs(p.y - np[1]) < kNudge)
                r.version = a.transform().version();
            else
                place(r);
        }
        if (r.idx >= 0 && (r.speed != a.speed || r.accel != a.acceleration ||
                           r.radius != a.radius || r.height != a.height)) {
            dtCrowdAgentParams params = params_of(a);
            crowd->updateAgentParameters(r.idx, &params);
            cache_params(r);
        }
        if (a.target_changed_) request_target(r);
    }

    void after_crowd(AgentRec& r, float dt) {
        NavAgent& a = *r.a;
        const dtCrowdAgent* ag = crowd->getAgent(r.idx);
        glm::vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
        glm::vec3 vel(ag->vel[0], ag->vel[1], ag->vel[2]);
        if (a.has_target_ && !a.arrived_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            float rem = 0;
            glm::vec3 prev = pos;
            for (int k = 0; k < ag->ncorners; ++k) {
                glm::vec3 c(ag->cornerVerts[k * 3], ag->cornerVerts[k * 3 + 1],
                            ag->cornerVerts[k * 3 + 2]);
                rem += glm::distance(prev, c);
                prev = c;
            }
            bool end_in_view =
                ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
            if (!end_in_view) rem += glm::distance(prev, a.target_);
            a.remaining_ = rem;
            if (end_in_view && rem <= std::max(a.stopping_distance, kArriveEpsilon)) {
                a.arrived_ = true;
                a.remaining_ = rem;
                crowd->resetMoveTarget(r.idx);
                dtCrowdAgent* e = crowd->getEditableAgent(r.idx);
                dtVset(e->vel, 0, 0, 0);
                dtVset(e->dvel, 0, 0, 0);
                dtVset(e->nvel, 0, 0, 0);
                vel = glm::vec3(0);
            }
        }
        a.velocity_ = vel;
        bool moving = glm::dot(vel, vel) > 1e-6f;
        if (!moving && !(a.has_target_ && !a.arrived_)) return;  // idle: the transform leads
        Transform& t = a.transform();
        t.set_position(pos);
        face(a, vel, dt);
        r.version = t.version();
    }

    void face(NavAgent& a, const glm::vec3& vel, float dt) {
        glm::vec2 flat(vel.x, vel.z);
        if (!a.update_rotation || glm::length(flat) < 0.05f) return;
        Transform& t = a.transform();
        float yaw = glm::degrees(std::atan2(flat.x, flat.y));
        glm::vec3 e = t.euler_angles();
        e.y = turn_toward(e.y, yaw, a.angular_speed * dt);
        t.set_euler_angles(e);
    }

    void fallback_step(AgentRec& r, float dt) {
        NavAgent& a = *r.a;
        Transform& t = a.transform();
        if (!a.has_target_ || a.arrived_) {
            r.fallback_speed = 0;
            a.velocity_ = glm::vec3(0);
            return;
        }
        a.target_changed_ = false;
        if (!mesh && !logged_fallback) {
            logged_fallback = true;
            log_line(kNoSurfaceLine);
        }
        glm::vec3 p = t.position();
        glm::vec2 to(a.target_.x - p.x, a.target_.z - p.z);
        float dist = glm::length(to);
        a.remaining_ = dist;
        float stop = std::max(a.stopping_distance, kArriveEpsilon);
        if (dist <= stop) {
            a.arrived_ = true;
            r.fallback_speed = 0;
            a.velocity_ = glm::vec3(0);
            return;
        }
        r.fallback_speed = std::min(a.speed, r.fallback_speed + a.acceleration * dt);
        float step = std::min(r.fallback_speed * dt, dist - stop * 0.5f);
        glm::vec2 d = to / dist;
        t.set_position(p + glm::vec3(d.x, 0, d.y) * step);
        a.velocity_ = glm::vec3(d.x, 0, d.y) * r.fallback_speed;
        a.remaining_ = dist - step;
        if (a.remaining_ <= stop) a.arrived_ = true;
        face(a, a.velocity_, dt);
        r.version = t.version();
    }

    // Chooses the agents that keep the full avoidance: those in view first, then the nearest.
    void rank_agents() {
        Viewer v = viewer_of(world);
        ranking.clear();
        for (auto& r : agents) {
            if (r->idx < 0) continue;
            float d2 = 0;
            bool in_view = v.sees(r->a->transform().position(), d2);
            ranking.push_back({!in_view, d2, r.get()});
        }
        // In view before out of view; among each, nearer first. Not a stable sort: that one
        // takes a buffer from the heap on every call.
        std::sort(ranking.begin(), ranking.end());
        for (size_t i = 0; i < ranking.size(); ++i)
            ranking[i].agent->full_avoidance = i < size_t(kFullAvoidanceAgents);
    }

    void set_avoidance(const AgentRec& r, unsigned char type, bool on) {
        dtCrowdAgentParams& p = crowd->getEditableAgent(r.idx)->params;
        p.obstacleAvoidanceType = type;
        // Off its step a far agent also leaves its path's shortcuts for the next one.
        p.updateFlags = on ? kAgentFlags
                           : (kAgentFlags & ~(DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS));
    }

    // Far agents of a big crowd sample their way round others coarsely, and only every few
    // steps (each on its own step); in between they follow their path with separation only.
    void budget_avoidance() {
        int in_crowd = 0;
        for (auto& r : agents) in_crowd += r->idx >= 0;
        if (in_crowd <= kFullAvoidanceAgents) {
            if (budgeted)
                for (auto& r : agents)
                    if (r->idx >= 0) set_avoidance(*r, kFullAvoidance, true);
            budgeted = false;
            return;
        }
        if (!budgeted || steps % kRankEvery == 0) rank_agents();
        budgeted = true;
        for (auto& r : agents) {
            if (r->idx < 0) continue;
            if (r->full_avoidance)
                set_avoidance(*r, kFullAvoidance, true);
            else
                set_avoidance(*r, kCoarseAvoidance, (steps + r->idx) % kCoarseAvoidanceEvery == 0);
        }
    }

    void step(float dt) {
        for (auto& r : agents) before_update(*r);
        if (crowd) {
            budget_avoidance();
            crowd->update(dt, nullptr);
        }
        ++steps;
        for (auto& r : agents) {
            if (r->idx >= 0)
                after_crowd(*r, dt);
            else
                fallback_step(*r, dt);
        }
    }

    void rebuild() {
        surfaces_dirty = false;
        free_mesh();
        logged_fallback = false;
        const NavMeshSurface* surface = nullptr;
        Geometry g = collect(world, &surface);
        if (surface) {
            std::string why;
            mesh = build_mesh(g, *surface, &why);
            if (!mesh)
                log_line("Navigation: the walkable surface gave no mesh (" + why +
                         "); agents walk straight lines");
        }
        if (mesh) {
            query = dtAllocNavMeshQuery();
            query->init(mesh, 2048);
            float max_radius = surface->agent_radius;
            for (auto& r : agents) max_radius = std::max(max_radius, r->a->radius);
            crowd = dtAllocCrowd();
            crowd->init(kMaxAgents, max_radius, mesh);
            widen_grid(*crowd, max_radius * kQueryRangeInRadii);
            dtObstacleAvoidanceParams oa;
            std::memcpy(&oa, crowd->getObstacleAvoidanceParams(0), sizeof(oa));
            oa.velBias = 0.5f;
            oa.adaptiveDivs = 7;
            oa.adaptiveRings = 3;
            oa.adaptiveDepth = 3;
            crowd->setObstacleAvoidanceParams(kFullAvoidance, &oa);
            // The far agents' of a big crowd: a few samples round the desired velocity.
            oa.adaptiveDivs = 5;
            oa.adaptiveRings = 2;
            oa.adaptiveDepth = 1;
            crowd->setObstacleAvoidanceParams(kCoarseAvoidance, &oa);
        }
        for (auto& r : agents) place(*r);
    }
};

// [SECTION] NavigationSystem and components ------------------------------------------------------

NavigationSystem::NavigationSystem(World& world) : impl_(std::make_unique<Impl>(world)) {}
NavigationSystem::~NavigationSystem() = default;

NavigationSystem* navigation_of(World& world) {
    return world.system<NavigationSystem>();
}

void NavigationSystem::rebuild() {
    impl_->rebuild();
}
bool NavigationSystem::has_mesh() const {
    return impl_->mesh != nullptr;
}
bool NavigationSystem::crowd_budgeted() const {
    return impl_->budgeted;
}

bool NavigationSystem::nearest_point(const glm::vec3& p, glm::vec3* out, float search) const {
    if (!impl_->query) return false;
    const float ext[3] = {search, search, search};
    dtQueryFilter filter;
    dtPolyRef ref = 0;
    float nearest[3];
    impl_->query->findNearestPoly(&p.x, ext, &filter, &ref, nearest);
    if (!ref) return false;
    if (out) *out = glm::vec3(nearest[0], nearest[1], nearest[2]);
    return true;
}

std::vector<glm::vec3> NavigationSystem::find_path(const glm::vec3& from,
                                                   const glm::vec3& to) const {
    std::vector<glm::vec3> out;
    dtNavMeshQuery* q = impl_->query;
    if (!q) return out;
    const float ext[3] = {2, 4, 2};
    dtQueryFilter filter;
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    q->findNearestPoly(&from.x, ext, &filter, &a, pa);
    q->findNearestPoly(&to.x, ext, &filter, &b, pb);
    if (!a || !b) return out;
    dtPolyRef polys[256];
    int npolys = 0;
    q->findPath(a, b, pa, pb, &filter, polys, &npolys, 256);
    if (!npolys) return out;
    float pts[256 * 3];
    int npts = 0;
    q->findStraightPath(pa, pb, polys, npolys, pts, nullptr, nullptr, &npts, 256);
    for (int i = 0; i < npts; ++i) out.emplace_back(pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]);
    return out;
}

void NavigationSystem::surfaces_changed() {
    impl_->surfaces_dirty = true;
}

void NavigationSystem::physics_step(float dt) {
    if (impl_->surfaces_dirty) impl_->rebuild();
    impl_->step(dt);
}
void NavigationSystem::scene_loaded() {
    impl_->rebuild();
}
void NavigationSystem::scene_unloading() {
    impl_->free_mesh();
}

void NavigationSystem::add(NavAgent& a) {
    if (impl_->rec_of(a)) return;
    auto r = std::make_unique<AgentRec>();
    r->a = &a;
    impl_->place(*r);
    impl_->agents.push_back(std::move(r));
}

void NavigationSystem::remove(NavAgent& a) {
    auto& list = impl_->agents;
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)->a == &a) {
            if ((*it)->idx >= 0 && impl_->crowd) impl_->crowd->removeAgent((*it)->idx);
            a.velocity_ = glm::vec3(0);
            a.on_mesh_ = false;
            list.erase(it);
            return;
        }
}

void NavigationSystem::stop(NavAgent& a) {
    if (AgentRec* r = impl_->rec_of(a); r && r->idx >= 0 && impl_->crowd)
        impl_->crowd->resetMoveTarget(r->idx);
}

void NavigationSystem::warp(NavAgent& a, const glm::vec3& p) {
    a.transform().set_position(p);
    if (AgentRec* r = impl_->rec_of(a)) impl_->place(*r);
}

void register_navigation_types(TypeRegistry& r) {
    r.add<NavMeshSurface>("NavMeshSurface");
    r.add<NavAgent>("NavAgent");
}

}  // namespace ls
