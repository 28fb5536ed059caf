// Physics and navigation: a level-sized world stepped through the engine, against a bare Bullet
// world of the same bodies stepped the same way; and batches of ray casts.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>

#include "game_setup.h"
#include "platform/codecs.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace {

using namespace ls;

constexpr int kStatic = 200;  // the floor and 199 boxes
constexpr int kDynamic = 30;
constexpr int kAgents = 20;
constexpr int kDropEvery = 100;  // steps between re-drops, so the bodies never sleep

struct Box {
    glm::vec3 pos, size;
};

// The same level for both worlds: a 200 x 200 floor, a grid of boxes, dropping bodies, agents.
struct Level {
    std::vector<Box> statics;
    std::vector<glm::vec3> drops;
    std::vector<glm::vec3> agent_centres;
    Level() {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        statics.push_back({{0, -0.5f, 0}, {200, 1, 200}});
        for (int i = 0; statics.size() < size_t(kStatic); ++i) {
            float x = -84.0f + float(i % 15) * 12.0f, z = -84.0f + float(i / 15) * 12.0f;
            statics.push_back({{x, 1, z}, {2 + 2 * u(rng), 2, 2 + 2 * u(rng)}});
        }
        for (int i = 0; i < kDynamic; ++i)
            drops.push_back({-6.0f + float(i % 6) * 2.0f + 0.3f * u(rng), 4.0f + float(i / 6),
                             float(i % 5) * 1.5f});
        // Midway between four boxes, so the circles below stay clear of them.
        for (int i = 0; i < kAgents; ++i)
            agent_centres.push_back(
                {-78.0f + float(i % 5) * 24.0f, 0, -78.0f + float(i / 5) * 24.0f});
    }
    // Where agent `i` stands at step `n` (a circle of radius 4, a lap every 10 s).
    glm::vec3 agent_at(int i, long n) const {
        float a = float(n) * 0.02f * 0.628f + float(i);
        return agent_centres[size_t(i)] + glm::vec3(4 * std::cos(a), 0, 4 * std::sin(a));
    }
    Json scene(bool with_nav) const {
        Json objects = Json::array();
        for (size_t i = 0; i < statics.size(); ++i) {
            Json comps = Json::array(
                {{{"type", "BoxCollider"},
                  {"fields",
                   {{"size", {statics[i].size.x, statics[i].size.y, statics[i].size.z}}}}}});
            if (i == 0 && with_nav) comps.push_back({{"type", "NavMeshSurface"}});
            objects.push_back({{"name", "S" + std::to_string(i)},
                               {"position", {statics[i].pos.x, statics[i].pos.y, statics[i].pos.z}},
                               {"components", comps}});
        }
        for (size_t i = 0; i < drops.size(); ++i) {
            const char* shape = i % 2 ? "SphereCollider" : "BoxCollider";
            objects.push_back(
                {{"name", "D" + std::to_string(i)},
                 {"position", {drops[i].x, drops[i].y, drops[i].z}},
                 {"components", Json::array({{{"type", "Rigidbody"}}, {{"type", shape}}})}});
        }
        for (int i = 0; i < kAgents; ++i) {
            glm::vec3 p = agent_at(i, 0);
            Json comps =
                Json::array({{{"type", "CapsuleCollider"}, {"fields", {{"center", {0, 1, 0}}}}},
                             {{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}}}}});
            if (with_nav) comps.push_back({{"type", "NavAgent"}});
            objects.push_back({{"name", "A" + std::to_string(i)},
                               {"position", {p.x, p.y, p.z}},
                               {"components", comps}});
        }
        return {{"objects", objects}};
    }
};

const Level& level() {
    static Level l;
    return l;
}

std::unique_ptr<World> engine_world(bool with_nav) {
    Options o;
    o.prefs_path = ":memory:";
    auto w = make_world(o);
    w->load_scene_json_now(level().scene(with_nav).dump());
    w->step(0);  // starts
    return w;
}

// The engine's physics step alone: agents moved by their transforms, bodies re-dropped.
void BM_EnginePhysicsStep(benchmark::State& state) {
    auto w = engine_world(false);
    PhysicsSystem& phys = *physics_of(*w);
    std::vector<SceneObject*> agents, bodies;
    for (int i = 0; i < kAgents; ++i) agents.push_back(w->find("/A" + std::to_string(i)));
    for (int i = 0; i < kDynamic; ++i) bodies.push_back(w->find("/D" + std::to_string(i)));
    long n = 0;
    for (auto _ : state) {
        ++n;
        for (int i = 0; i < kAgents; ++i)
            agents[size_t(i)]->transform().set_position(level().agent_at(i, n));
        if (n % kDropEvery == 0)
            for (int i = 0; i < kDynamic; ++i) {
                bodies[size_t(i)]->transform().set_position(level().drops[size_t(i)]);
                bodies[size_t(i)]->get_component<Rigidbody>()->set_velocity({0, 0, 0});
            }
        phys.physics_step(0.02f);
    }
    state.counters["bodies"] = phys.body_count();
}
BENCHMARK(BM_EnginePhysicsStep)->Unit(benchmark::kMicrosecond);

// The same bodies in a plain Bullet world, built the way the engine builds them, so the ratio
// counts only the engine's own work: static colliders are sleeping static collision objects and
// no step forces the bounds of every object; bodies are one-child compounds (the agents' capsule
// offset by its centre); the pairs admitted are the engine's (no static or kinematic pairs).
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> dynamic, kinematic;

    static btTransform at(const glm::vec3& p) {
        return btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
    }
    btCompoundShape* compound(btCollisionShape* child, const glm::vec3& offset) {
        shapes.emplace_back(child);
        auto* c = new btCompoundShape(true, 1);
        c->addChildShape(at(offset), child);
        shapes.emplace_back(c);
        return c;
    }
    std::unique_ptr<btRigidBody> body(btCompoundShape* s, const glm::vec3& p, float mass) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) s->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, s, inertia);
        info.m_startWorldTransform = at(p);
        info.m_angularDamping = 0.05f;  // the engine's default angular drag
        auto b = std::make_unique<btRigidBody>(info);
        if (mass == 0) {
            b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b->forceActivationState(DISABLE_DEACTIVATION);
        }
        world.addRigidBody(b.get());
        return b;
    }
    BareWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        for (auto& s : level().statics) {
            shapes.emplace_back(new btBoxShape(btVector3(s.size.x, s.size.y, s.size.z) * 0.5f));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes.back().get());
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            o->forceActivationState(ISLAND_SLEEPING);
            o->setWorldTransform(at(s.pos));
            world.addCollisionObject(
                o.get(), btBroadphaseProxy::StaticFilter,
                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            statics.push_back(std::move(o));
        }
        for (size_t i = 0; i < level().drops.size(); ++i) {
            btCollisionShape* shape = i % 2
                                          ? static_cast<btCollisionShape*>(new btSphereShape(0.5f))
                                          : new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
            dynamic.push_back(body(compound(shape, glm::vec3(0)), level().drops[i], 1));
        }
        for (int i = 0; i < kAgents; ++i)
            kinematic.push_back(body(compound(new btCapsuleShape(0.5f, 1.0f), {0, 1, 0}),
                                     level().agent_at(i, 0), 0));
    }
    ~BareWorld() {
        for (auto* list : {&dynamic, &kinematic})
            for (auto& b : *list) world.removeRigidBody(b.get());
        for (auto& o : statics) world.removeCollisionObject(o.get());
    }
    // Moves a body the way the engine's sync does: a new position, the rotation it has, both
    // transforms, so Bullet sees no jump.
    static void place(btRigidBody& b, const glm::vec3& p) {
        btTransform t = b.getWorldTransform();
        t.setOrigin(btVector3(p.x, p.y, p.z));
        b.setWorldTransform(t);
        b.setInterpolationWorldTransform(t);
    }
};

// The bare world stepped and driven the same way as the engine's.
void BM_BareBulletStep(benchmark::State& state) {
    BareWorld bare;
    long n = 0;
    for (auto _ : state) {
        ++n;
        for (int i = 0; i < kAgents; ++i)
            BareWorld::place(*bare.kinematic[size_t(i)], level().agent_at(i, n));
        if (n % kDropEvery == 0)
            for (size_t i = 0; i < bare.dynamic.size(); ++i) {
                BareWorld::place(*bare.dynamic[i], level().drops[i]);
                bare.dynamic[i]->setLinearVelocity(btVector3(0, 0, 0));
                bare.dynamic[i]->activate(true);
            }
        bare.world.stepSimulation(0.02f, 0);
        benchmark::DoNotOptimize(bare.dynamic[0]->getWorldTransform());
    }
    state.counters["bodies"] = bare.world.getNumCollisionObjects();
}
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMicrosecond);

// A whole frame of the level through the world: navigation (20 agents walking) and physics.
void BM_LevelFrameWithAgents(benchmark::State& state) {
    auto w = engine_world(true);
    std::vector<NavAgent*> agents;
    for (int i = 0; i < kAgents; ++i)
        agents.push_back(w->find("/A" + std::to_string(i))->get_component<NavAgent>());
    long n = 0;
    for (auto _ : state) {
        if (n++ % 150 == 0)
            for (int i = 0; i < kAgents; ++i)
                agents[size_t(i)]->set_destination(
                    level().agent_centres[size_t((i + n / 150) % kAgents)]);
        w->step(0.02f);
    }
    state.counters["on_mesh"] = double(
        std::count_if(agents.begin(), agents.end(), [](auto* a) { return a->is_on_navmesh(); }));
}
BENCHMARK(BM_LevelFrameWithAgents)->Unit(benchmark::kMicrosecond);

// Walking rigs as a level's soldiers are built: a dynamic capsule body on the floor, moved by its
// transform, and seven jointed limb bodies that the animation swings while they are kinematic
// and their colliders are off. Arg: how many rigs; x_of_10 is the step's time over ten rigs'.
Json rig_scene(int rigs) {
    Json objects = Json::array(
        {{{"name", "Floor"},
          {"position", {0, -0.5f, 0}},
          {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {400, 1, 400}}}}}}}}});
    const char* limbs[] = {"Hips", "Chest", "Head", "ArmL", "ArmR", "LegL", "LegR"};
    for (int i = 0; i < rigs; ++i) {
        Json children = Json::array();
        for (int k = 0; k < 7; ++k) {
            Json comps = Json::array(
                {{{"type", "Rigidbody"}, {"fields", {{"mass", 10}, {"isKinematic", true}}}},
                 {{"type", "BoxCollider"},
                  {"enabled", false},
                  {"fields", {{"size", {0.3f, 0.4f, 0.2f}}}}}});
            if (k > 0)
                comps.push_back({{"type", "HingeJoint"},
                                 {"fields",
                                  {{"connectedBody", "../Hips#Rigidbody"},
                                   {"anchor", {0, -0.2f, 0}},
                                   {"axis", {1, 0, 0}}}}});
            children.push_back({{"name", limbs[k]},
                                {"position", {0.1f * float(k % 3), 0.6f + 0.15f * float(k), 0}},
                                {"components", comps}});
        }
        objects.push_back(
            {{"name", "R" + std::to_string(i)},
             {"position", {-90.0f + float(i % 16) * 12.0f, 0, -90.0f + float(i / 16) * 12.0f}},
             {"components",
              {{{"type", "Rigidbody"},
                {"fields", {{"mass", 70}, {"freezeRotation", true}, {"useGravity", false}}}},
               {{"type", "CapsuleCollider"},
                {"fields", {{"radius", 0.35f}, {"height", 1.8f}, {"center", {0, 0.9f, 0}}}}}}},
             {"children", {{{"name", "Rig"}, {"children", children}}}}});
    }
    return {{"objects", objects}};
}

double g_ten_rigs_us = 0;

void BM_WalkingRigsStep(benchmark::State& state) {
    int rigs = int(state.range(0));
    Options o;
    o.prefs_path = ":memory:";
    auto w = make_world(o);
    w->load_scene_json_now(rig_scene(rigs).dump());
    w->step(0);
    PhysicsSystem& phys = *physics_of(*w);
    std::vector<SceneObject*> roots, limbs;
    for (int i = 0; i < rigs; ++i) {
        roots.push_back(w->find("/R" + std::to_string(i)));
        for (size_t k = 0; k < roots.back()->child(0)->child_count(); ++k)
            limbs.push_back(roots.back()->child(0)->child(k));
    }
    std::vector<glm::vec3> homes;
    for (SceneObject* r : roots) homes.push_back(r->transform().position());
    long n = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ++n;
        float a = float(n) * 0.02f;
        for (size_t i = 0; i < roots.size(); ++i)
            roots[i]->transform().set_position(homes[i] +
                                               glm::vec3(3 * std::cos(a), 0, 3 * std::sin(a)));
        for (size_t k = 0; k < limbs.size(); ++k)
            limbs[k]->transform().set_local_rotation(
                glm::angleAxis(0.4f * std::sin(a * 6 + float(k)), glm::vec3(1, 0, 0)));
        phys.physics_step(0.02f);
    }
    double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() /
        double(state.iterations());
    if (rigs == 10) g_ten_rigs_us = us;
    if (g_ten_rigs_us > 0) state.counters["x_of_10"] = us / g_ten_rigs_us;
    state.counters["bodies"] = phys.body_count();
}
BENCHMARK(BM_WalkingRigsStep)
    ->ArgName("rigs")
    ->Arg(10)
    ->Arg(40)
    ->Arg(160)
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

// 1,000 rays of up to 150 units across the level, from head height in varied directions.
const std::vector<std::pair<glm::vec3, glm::vec3>>& rays() {
    static std::vector<std::pair<glm::vec3, glm::vec3>> r = [] {
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        std::vector<std::pair<glm::vec3, glm::vec3>> v;
        for (int i = 0; i < 1000; ++i)
            v.push_back(
                {{80 * u(rng), 1.6f, 80 * u(rng)}, {u(rng), 0.3f * u(rng) - 0.05f, u(rng)}});
        return v;
    }();
    return r;
}

void BM_RayCasts1000(benchmark::State& state) {
    auto w = engine_world(false);
    PhysicsSystem& phys = *physics_of(*w);
    long hits = 0;
    phys.sync();
    for (auto _ : state) {
        for (auto& [o, d] : rays()) {
            RayHit hit;
            hits += phys.raycast(o, d, &hit, 150.0f);
        }
    }
    state.counters["hit_share"] = double(hits) / double(state.iterations() * 1000);
}
BENCHMARK(BM_RayCasts1000)->Unit(benchmark::kMicrosecond);

// The same rays in the bare world, with Bullet's closest-hit callback.
void BM_BareBulletRayCasts1000(benchmark::State& state) {
    BareWorld bare;
    long hits = 0;
    for (auto _ : state) {
        for (auto& [o, d] : rays()) {
            glm::vec3 e = o + glm::normalize(d) * 150.0f;
            btVector3 from(o.x, o.y, o.z), to(e.x, e.y, e.z);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            bare.world.rayTest(from, to, cb);
            hits += cb.hasHit();
        }
    }
    state.counters["hit_share"] = double(hits) / double(state.iterations() * 1000);
}
BENCHMARK(BM_BareBulletRayCasts1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
