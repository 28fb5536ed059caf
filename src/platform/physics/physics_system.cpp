// Index of this file:
// [SECTION] Records and conversions
// [SECTION] Filters and query callbacks
// [SECTION] Impl: structure (colliders, bodies, joints)
// [SECTION] Impl: transforms, step, contacts
// [SECTION] PhysicsSystem
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <unordered_map>

#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/prefetch.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

// [SECTION] Records and conversions -----------------------------------------------------------

namespace {

// Touches closer than this count as contact (Bullet keeps points a little apart too).
constexpr float kTouchDistance = 0.01f;
// Rays longer than this are cut here (Bullet needs a finite end point).
constexpr float kLongestRay = 100000.0f;

// Stored as the Bullet user index of an object, it says what the user pointer points to: a BodyRec
// for kBody, a ColliderRec for kStandalone and kCharacter. Compound children own no Bullet object,
// so kCompoundChild is found in records alone. kNone means detached, and rebuild_structure()
// attaches such a record.
enum Kind : int { kNone = 0, kStandalone = 1, kCompoundChild = 2, kCharacter = 3, kBody = 4 };

btVector3 bt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
glm::vec3 gl(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}
btQuaternion bt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::quat gl(const btQuaternion& q) {
    // glm's constructor takes w first, while Bullet's takes it last.
    return glm::quat(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
}
btTransform bt(const glm::vec3& p, const glm::quat& q) {
    return btTransform(bt(q), bt(p));
}

// A body that may not turn and does not spin (a walker's capsule) keeps no spin: its gyroscopic
// term is exactly zero, so the solver is spared working it out each step.
void settle_spin(btRigidBody& body, const Rigidbody& rb) {
    // The answer depends on the spin of the moment, so this must run again after a spin is set;
    // rebuild_body() and set_angular_velocity() both do so.
    bool still = rb.freeze_rotation && body.getAngularVelocity().isZero();
    int flags = body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    body.setFlags(still ? flags : flags | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
}

// Mirrored objects have negative scale, and shape sizes must be positive, hence the absolute
// value.
glm::vec3 abs_scale(const Transform& t) {
    return glm::abs(t.lossy_scale());
}

// Scale is baked into the size of the shape instead of being set on it, so a new scale needs a new
// shape. Sizes are held at 0.001 or more, so a collider flattened to zero still has a volume.
std::unique_ptr<btCollisionShape> make_shape(const Collider& c, const glm::vec3& s) {
    glm::vec3 h = c.half_extents();
    switch (c.shape()) {
        case ColliderShape::Box:
            return std::make_unique<btBoxShape>(bt(glm::max(h * s, glm::vec3(0.001f))));
        case ColliderShape::Sphere:
            // A sphere cannot be stretched, so the largest axis wins: h.x = 0.5 under scale (1, 2,
            // 3) gives a radius of 1.5.
            return std::make_unique<btSphereShape>(
                std::max(h.x * glm::max(s.x, glm::max(s.y, s.z)), 0.001f));
        case ColliderShape::Capsule: {
            float r = std::max(h.x * std::max(s.x, s.z), 0.001f);
            // Bullet's capsule height runs between the centres of the caps, without the caps. With
            // h.x = 0.5, h.y = 1 and no scale, r is 0.5 and cyl is 2 - 1 = 1. With h.y = 0.5
            // nothing is left between the caps and a sphere takes its place.
            float cyl = 2.0f * h.y * s.y - 2.0f * r;
            if (cyl <= 0.0f) return std::make_unique<btSphereShape>(r);
            return std::make_unique<btCapsuleShape>(r, cyl);
        }
    }
    return nullptr;
}

struct BodyRec;

// What the simulation knows of one collider. It is either a child of its body's compound (body
// set, object null) or has a Bullet object of its own (object set, body null). Bullet objects
// point back at the record, which works because the lists hold records by pointer and the record
// itself stays put when slots are swapped. The shape is declared before the object so that it is
// destroyed after it.
struct ColliderRec {
    Collider* c = nullptr;
    size_t slot = 0;  // index in Impl::colliders
    Kind kind = kNone;
    Rigidbody* logical_body = nullptr;  // the Rigidbody this collider belongs to, if any
    BodyRec* body = nullptr;            // for compound children
    BodyRec* carrier = nullptr;         // for standalone triggers that ride on a body
    int child_index = -1;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // for standalone colliders and characters
    // The Transform version last handed to Bullet. The value ~0 stands for "not placed yet";
    // move_character() puts it back to force a new placement.
    uint64_t version = ~0ull;
    glm::vec3 scale{1};
    int layer = 0;
    bool dirty = true;
    bool moved = false;  // a static collider whose transform has moved: treated as kinematic
    const Collider* key() const { return c; }
};

// What the simulation knows of one Rigidbody. The order of children is the order of shapes in the
// compound, so a child index from Bullet leads straight to a collider. The body uses the compound
// without owning it, so the compound is declared first and goes last.
struct BodyRec {
    Rigidbody* rb = nullptr;
    size_t slot = 0;  // index in Impl::bodies
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRec*> children;
    std::vector<ColliderRec*> riders;  // standalone triggers whose logical body this is
    // Updated both when a transform is pushed to Bullet and when write_back() pulls one out, so a
    // difference means that something else moved the object.
    uint64_t version = ~0ull;
    int layer = 0;
    bool dirty = true;
    // A kinematic body with no shape and no joint to a dynamic one touches nothing and no ray
    // hits it (a living soldier's limbs): it stays out of the simulation until that changes.
    bool kept_out = false;
    bool anchors_joint = false;  // a joint ties it to a dynamic body: simulated even if empty
    const Rigidbody* key() const { return rb; }
};

// The constraint is null while either end it needs is not simulated. It refers to the Bullet
// bodies themselves, so it has to go before either of them does.
struct JointRec {
    HingeJoint* j = nullptr;
    size_t slot = 0;  // index in Impl::joints
    std::unique_ptr<btHingeConstraint> constraint;
    bool dirty = true;
    const HingeJoint* key() const { return j; }
};

// One side of a touching pair: the other collider and the last step they touched in.
struct Partner {
    const Collider* other;
    long last_step;
};

// Appends `rec` to `list`, remembering where it went.
template <class Rec>
void push_slot(std::vector<std::unique_ptr<Rec>>& list, std::unique_ptr<Rec> rec) {
    // The slot has to be right from the start, since swap_out() trusts it instead of searching.
    rec->slot = list.size();
    list.push_back(std::move(rec));
}

// Takes `rec` out of `list` in O(1): the last record moves into its slot.
template <class Rec>
void swap_out(std::vector<std::unique_ptr<Rec>>& list, Rec* rec) {
    // With five records, taking out slot 1 puts record 4 there and leaves four, so the order of
    // the list changes. The record is destroyed at the end, so callers must take its key out of
    // the index first and not touch `rec` afterwards.
    size_t i = rec->slot;
    if (i + 1 != list.size()) {
        std::swap(list[i], list.back());
        list[i]->slot = i;
    }
    list.pop_back();
}

// Drops the records that `gone` picks, keeping the order of the others.
template <class Rec, class Index, class Pred>
void drop_where(std::vector<std::unique_ptr<Rec>>& list, Index& index, Pred gone) {
    // Compacts in place: if records 1 and 3 of five go, records 0, 2 and 4 end up in slots 0, 1
    // and 2. The key is read from the record, so the index entry is erased while the record still
    // exists.
    size_t kept = 0;
    for (auto& r : list) {
        if (gone(*r)) {
            index.erase(r->key());
            continue;
        }
        r->slot = kept;
        // Until the first record is dropped this moves a pointer onto itself, which unique_ptr
        // allows because it releases before it resets.
        list[kept++] = std::move(r);
    }
    list.resize(kept);
}

// One contact on its way to one object. The key is an offset into order_keys and not a rank, so it
// means something only until that buffer is cleared.
struct Delivery {
    size_t key;  // the receiver's order key in Impl::order_keys
    SceneObject* receiver;
    Contact contact;
    bool trigger;
};

// The start of a touch, queued until deliver(). It holds plain pointers, so remove(Collider&)
// takes out the queued events that name the collider.
struct TouchEvent {
    Collider* a;
    Collider* b;
    glm::vec3 point;
    glm::vec3 normal;  // from b toward a
};

// Bullet's island solve looks for each island's joints with a scan of every joint in the world,
// which costs islands x joints a step (a level of soldiers has hundreds of each: the joints of
// their resting rag dolls sit in no island). This world finds them by an index built once a
// step and hands the solver the very same groups in the same order, so the results are the same.
class IndexedIslandWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // The joints must be sorted before setup() indexes them, and the sorted array must not change
    // until flush(), because islands_ keeps a pointer into it. buildAndProcessIslands() calls
    // processIsland() for the islands it finds, and the flush() after it solves the last batch,
    // which may not have reached the minimum size.
    void solveConstraints(btContactSolverInfo& info) override {
        m_sortedConstraints.resize(m_constraints.size());
        for (int i = 0; i < m_constraints.size(); ++i) m_sortedConstraints[i] = m_constraints[i];
        m_sortedConstraints.quickSort(ByIsland());
        islands_.setup(info, m_constraintSolver, getDispatcher(), getDebugDrawer(),
                       m_sortedConstraints);
        m_constraintSolver->prepareSolve(getNumCollisionObjects(),
                                         getDispatcher()->getNumManifolds());
        m_islandManager->buildAndProcessIslands(getDispatcher(), this, &islands_);
        islands_.flush();
        m_constraintSolver->allSolved(info, m_debugDrawer);
    }

  private:
    // Bullet gives static and kinematic bodies the tag -1, so a joint between a moving body and a
    // fixed one takes the island of the moving side. The result is negative when neither side is
    // in an island.
    static int island_of(const btTypedConstraint* c) {
        int a = c->getRigidBodyA().getIslandTag();
        return a >= 0 ? a : c->getRigidBodyB().getIslandTag();
    }
    struct ByIsland {
        bool operator()(const btTypedConstraint* a, const btTypedConstraint* b) const {
            return island_of(a) < island_of(b);
        }
    };
    // Batches islands until a group is big enough, as Bullet's own callback does.
    struct Islands : btSimulationIslandManager::IslandCallback {
        btContactSolverInfo* info = nullptr;
        btConstraintSolver* solver = nullptr;
        btDispatcher* dispatcher = nullptr;
        btIDebugDraw* draw = nullptr;
        btTypedConstraint** sorted = nullptr;
        int count = 0;
        std::vector<std::pair<int, int>> range;  // by island: first sorted index, how many
        btAlignedObjectArray<btCollisionObject*> bodies;
        btAlignedObjectArray<btPersistentManifold*> manifolds;
        btAlignedObjectArray<btTypedConstraint*> joints;

        void setup(btContactSolverInfo& i, btConstraintSolver* s, btDispatcher* d, btIDebugDraw* dd,
                   btAlignedObjectArray<btTypedConstraint*>& list) {
            info = &i;
            solver = s;
            dispatcher = d;
            draw = dd;
            count = list.size();
            sorted = count ? &list[0] : nullptr;
            // Entries are zeroed and not removed, so the table keeps its memory from step to step.
            // A stale count here would hand an island the joints of an earlier step.
            for (auto& r : range) r = {0, 0};
            for (int k = 0; k < count; ++k) {
                int id = island_of(sorted[k]);
                if (id < 0) continue;
                if (size_t(id) >= range.size()) range.resize(size_t(id) + 1, {0, 0});
                // Sorting has put the joints of an island side by side, so a start and a count
                // describe them. Sorted tags -1, 2, 2, 5 give range[2] = {1, 2} and range[5] = {3,
                // 1}; the joint tagged -1 is left out.
                if (range[size_t(id)].second++ == 0) range[size_t(id)].first = k;
            }
            bodies.resize(0);
            manifolds.resize(0);
            joints.resize(0);
        }
        void processIsland(btCollisionObject** b, int nb, btPersistentManifold** m, int nm,
                           int island) override {
            // Bullet passes a negative island when it does not split the world into islands:
            // everything is one group and takes the whole joint list.
            if (island < 0) {
                solver->solveGroup(b, nb, m, nm, sorted, count, *info, draw, dispatcher);
                return;
            }
            // The table reaches only as far as the highest island that has a joint, so an island
            // past its end simply has none.
            auto [first, n] =
                size_t(island) < range.size() ? range[size_t(island)] : std::pair<int, int>{0, 0};
            btTypedConstraint** start = n ? sorted + first : nullptr;
            if (info->m_minimumSolverBatchSize <= 1) {
                solver->solveGroup(b, nb, m, nm, start, n, *info, draw, dispatcher);
                return;
            }
            for (int i = 0; i < nb; ++i) bodies.push_back(b[i]);
            for (int i = 0; i < nm; ++i) manifolds.push_back(m[i]);
            for (int i = 0; i < n; ++i) joints.push_back(start[i]);
            // Small islands are gathered into one solver call. With a minimum of 10, islands of 4
            // and 5 constraints wait, and a third of 3 brings the sum to 12 and solves all three
            // together.
            if (joints.size() + manifolds.size() > info->m_minimumSolverBatchSize) flush();
        }
        // Also runs when nothing is waiting, so empty arrays are passed as null instead of taking
        // the address of an element that does not exist. Resizing to 0 keeps the memory for the
        // next batch.
        void flush() {
            solver->solveGroup(bodies.size() ? &bodies[0] : nullptr, bodies.size(),
                               manifolds.size() ? &manifolds[0] : nullptr, manifolds.size(),
                               joints.size() ? &joints[0] : nullptr, joints.size(), *info, draw,
                               dispatcher);
            bodies.resize(0);
            manifolds.resize(0);
            joints.resize(0);
        }
    } islands_;
};

}  // namespace

// [SECTION] Filters and query callbacks ---------------------------------------------------------

struct PhysicsSystem::Impl {
    explicit Impl(World& w);
    ~Impl();

    World& world;
    // The Bullet parts are declared in the order they need one another, each taking pointers to
    // earlier ones, and so are destroyed in the reverse order. Moving one of these members would
    // hand out pointers to parts not yet built.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    IndexedIslandWorld dynamics{&dispatcher, &broadphase, &solver, &config};

    struct Filter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        // Bullet asks this when two bounds begin to overlap, not each step they stay so. A change
        // to anything pair_wanted() reads therefore takes effect once the object leaves the
        // simulation and enters again.
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return impl->pair_wanted(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                     static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    } filter;

    // Registered components, in registration order (kept for deterministic rebuilds).
    std::vector<std::unique_ptr<ColliderRec>> colliders;
    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<std::unique_ptr<JointRec>> joints;
    // The three maps lead from a component to its record and own nothing. An entry must be added
    // and erased together with its record in the list, or rec_of() would return a dead pointer.
    std::unordered_map<const Collider*, ColliderRec*> collider_index;
    std::unordered_map<const Rigidbody*, BodyRec*> body_index;
    std::unordered_map<const HingeJoint*, JointRec*> joint_index;
    // Shapes that a compound may still point at until the next rebuild.
    std::vector<std::unique_ptr<btCollisionShape>> graveyard;
    std::vector<std::unique_ptr<btCompoundShape>> compound_graveyard;
    // Asks for a rebuild_structure() before the next query or step. Registering and changing
    // components just set it, so many changes in a row cost one rebuild.
    bool structure_dirty = false;
    uint64_t synced_at = ~0ull;  // Transform::any_change() at the last full transform sync

    // Bit y of entry x says whether layers x and y meet. set_layers_collide() writes both
    // directions, so pair_wanted() can look up just one of them.
    uint32_t layer_matrix[32];
    // Touching pairs, listed under both colliders, so that a removal finds its own at once.
    std::unordered_map<const Collider*, std::vector<Partner>> pairs;
    std::vector<TouchEvent> events;
    // Advanced once per physics_step(), after the simulation and before contacts are gathered.
    // Partner::last_step is compared with it to tell a new touch from a lasting one.
    long step_index = 0;
    // Scratch of deliver(), kept so that a step with contacts allocates nothing new.
    std::vector<TouchEvent> delivering;
    std::vector<Delivery> deliveries;
    std::vector<uint32_t> order_keys;

    // What pair_wanted() needs to know about one object. The defaults describe a solid, unmoving
    // object on layer 0.
    struct Side {
        bool trigger = false;
        bool dynamic = false;
        bool has_body = false;  // a Rigidbody (any kind) or a character
        int layer = 0;
    };
    Side side_of(const btCollisionObject* o) const;
    bool pair_wanted(const btCollisionObject* a, const btCollisionObject* b) const;
    Collider* resolve(const btCollisionObject* o, int child) const;
    bool layers_ok(int layer, const Collider* c) const {
        return (layer_matrix[layer] >> c->object().layer()) & 1u;
    }
    // The test shared by rays and overlap queries. A null collider is refused, so callers can pass
    // the result of resolve() as it is. A collider on layer 3 needs bit 3 of the mask, the value
    // 8.
    bool accepts(const Collider* c, uint32_t mask, bool triggers) const {
        return c && !c->is_destroyed() && ((mask >> c->object().layer()) & 1u) &&
               (triggers || !c->is_trigger);
    }

    // Structure
    ColliderRec* rec_of(const Collider& c) const {
        auto it = collider_index.find(&c);
        return it == collider_index.end() ? nullptr : it->second;
    }
    BodyRec* rec_of(const Rigidbody& b) const {
        auto it = body_index.find(&b);
        return it == body_index.end() ? nullptr : it->second;
    }
    JointRec* rec_of(const HingeJoint& j) const {
        auto it = joint_index.find(&j);
        return it == joint_index.end() ? nullptr : it->second;
    }
    Rigidbody* owner_body(const Collider& c) const;
    void detach(ColliderRec& r);
    void attach(ColliderRec& r, Rigidbody* body);
    /// Puts static colliders made in one pass into the simulation together.
    void enter_static(std::vector<btCollisionObject*>& objects);
    // While colliders are attached in one pass (batching), their static objects wait here.
    std::vector<btCollisionObject*> entering;
    bool batching = false;
    void place_standalone(ColliderRec& r);
    void rebuild_body(BodyRec& b);
    void drop_body_object(BodyRec& b);
    void drop_joints_of(const BodyRec& b);
    void rebuild_joint(JointRec& j);
    void mark_joint_anchors();
    // Triggers that ride on the body do not count here, since they have Bullet objects of their
    // own. rebuild_structure() compares this with kept_out to see whether a body must enter or
    // leave.
    bool keeps_out(const BodyRec& b) const {
        return b.rb->is_kinematic() && b.children.empty() && !b.anchors_joint;
    }
    void rebuild_structure();
    btTransform child_local(const BodyRec& b, const ColliderRec& r) const;
    void clear_simulation();
    void drop_scene();

    // Step
    void sync();
    void sync_transforms();
    void write_back();
    void gather_contacts();
    void touch(Collider* a, Collider* b, const glm::vec3& point, const glm::vec3& normal);
    void expire_pairs();
    void forget_pairs(const Collider* c);
    size_t append_order_key(const SceneObject& o);
    void deliver();
};

PhysicsSystem::Impl::Impl(World& w) : world(w) {
    filter.impl = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    // Static colliders are moved by hand (and their bounds updated then), not every step.
    dynamics.setForceUpdateAllAabbs(false);
    for (auto& m : layer_matrix) m = kAllLayers;
}

PhysicsSystem::Impl::~Impl() {
    // The records are declared after the Bullet world and so are destroyed before it. The objects
    // must be out of the world by then, or it would be left holding pointers to freed ones.
    clear_simulation();
}

// The layer comes from the record and not from the scene object, so answers stay the same until
// sync_transforms() or a rebuild has seen the new layer and entered the object again.
PhysicsSystem::Impl::Side PhysicsSystem::Impl::side_of(const btCollisionObject* o) const {
    Side s;
    if (o->getUserIndex() == kBody) {
        auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        s.dynamic = !b->rb->is_kinematic();
        s.has_body = true;
        s.layer = b->layer;
    } else if (o->getUserIndex() == kStandalone || o->getUserIndex() == kCharacter) {
        auto* r = static_cast<const ColliderRec*>(o->getUserPointer());
        s.trigger = r->c->is_trigger;
        s.has_body = r->logical_body != nullptr || r->kind == kCharacter || r->moved;
        s.layer = r->layer;
    }
    return s;
}

bool PhysicsSystem::Impl::pair_wanted(const btCollisionObject* a,
                                      const btCollisionObject* b) const {
    // Two solids pair only if one is dynamic; a trigger pairs with a non-trigger if either side
    // has a body, is a character or has moved. So a walker's capsule and a still trigger pair,
    // while the capsule and a still wall do not: move_character() finds walls by its own sweep.
    Side x = side_of(a), y = side_of(b);
    if (!((layer_matrix[x.layer] >> y.layer) & 1u)) return false;
    if (x.trigger && y.trigger) return false;
    if (x.trigger || y.trigger) return x.has_body || y.has_body;
    return x.dynamic || y.dynamic;
}

Collider* PhysicsSystem::Impl::resolve(const btCollisionObject* o, int child) const {
    if (!o) return nullptr;
    if (o->getUserIndex() == kBody) {
        auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        if (b->children.empty()) return nullptr;
        // A hit without a usable child index falls back to the first child, so a body that has
        // colliders still resolves to one of them.
        if (child < 0 || child >= int(b->children.size())) child = 0;
        return b->children[child]->c;
    }
    if (o->getUserIndex() == kStandalone || o->getUserIndex() == kCharacter)
        return static_cast<const ColliderRec*>(o->getUserPointer())->c;
    return nullptr;
}

namespace {

// Finds the nearest collider that the mask, the trigger setting and the ignored object allow. The
// filter runs twice: needsCollision() lets a body through if one of its children may be hit, and
// addSingleResult() then judges the very child that was hit.
struct RayCallback : btCollisionWorld::RayResultCallback {
    const PhysicsSystem::Impl* impl;
    uint32_t mask;
    bool triggers;
    const SceneObject* ignored = nullptr;
    Collider* best = nullptr;
    btVector3 normal{0, 1, 0};
    RayCallback(const PhysicsSystem::Impl* i, uint32_t m, bool t, const SceneObject* skip)
        : impl(i), mask(m), triggers(t), ignored(skip) {}
    bool wanted(const Collider* c) const {
        return impl->accepts(c, mask, triggers) && !(ignored && c->object().is_child_of(*ignored));
    }
    // An object none of whose colliders the ray may hit (an actor's own limbs under its shadow
    // ray) is skipped before its shape is tested.
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (o->getUserIndex() == kBody) {
            for (const ColliderRec* r : static_cast<const BodyRec*>(o->getUserPointer())->children)
                if (wanted(r->c)) return true;
            return false;
        }
        if (o->getUserIndex() == kStandalone || o->getUserIndex() == kCharacter)
            return wanted(static_cast<const ColliderRec*>(o->getUserPointer())->c);
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool world_normal) override {
        // For a compound shape Bullet reports the number of the child in m_triangleIndex. That
        // number indexes BodyRec::children.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = impl->resolve(r.m_collisionObject, child);
        // Returning the present fraction for a refused hit does not shorten the ray, so a collider
        // behind the refused one can still be found.
        if (!wanted(c) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = c;
        normal = world_normal
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Finds the first solid collider in the way of a moving character. Refused hits leave
// m_closestHitFraction as it was, so hits farther along still count. The owner is set by the
// caller after construction.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    const PhysicsSystem::Impl* impl;
    const btCollisionObject* self;
    const SceneObject* owner = nullptr;
    int layer;
    btVector3 dir;
    Collider* best = nullptr;
    SweepCallback(const PhysicsSystem::Impl* i, const btCollisionObject* s, int l,
                  const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), impl(i), self(s), layer(l), dir(to - from) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return p->m_clientObject != self; }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool world_normal) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = impl->resolve(r.m_hitCollisionObject, child);
        if (!c || c->is_destroyed() || c->is_trigger || !impl->layers_ok(layer, c)) return 1;
        if (owner && c->object().is_child_of(*owner)) return 1;  // its own parts
        btVector3 n = world_normal ? r.m_hitNormalLocal
                                   : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                         r.m_hitNormalLocal;
        // Lets a shape that already touches something slide along it or leave it. On a floor with
        // normal (0, 1, 0), a move along (1, 0, 0) gives a dot product of 0 and the floor is
        // ignored; with any part of the move going down, it counts.
        if (n.dot(dir) >= 0) return 1;  // moving away from it
        if (r.m_hitFraction >= m_closestHitFraction) return 1;
        best = c;
        return ClosestConvexResultCallback::addSingleResult(r, world_normal);
    }
};

// Collects each accepted collider once, though a pair of shapes may give several contact points.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsSystem::Impl* impl;
    const btCollisionObject* probe;
    uint32_t mask;
    bool triggers;
    std::vector<Collider*> found;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet may pass the probe as either side of the pair, so the other object and its child
        // index are picked together.
        bool first_is_probe = w0->getCollisionObject() == probe;
        const btCollisionObject* other =
            first_is_probe ? w1->getCollisionObject() : w0->getCollisionObject();
        int idx = first_is_probe ? i1 : i0;
        // A positive distance means the surfaces are still apart: near, but not overlapping.
        if (cp.getDistance() > 0) return 0;
        Collider* c = impl->resolve(other, idx);
        if (impl->accepts(c, mask, triggers) &&
            std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0;
    }
};

}  // namespace

// [SECTION] Impl: structure (colliders, bodies, joints) ------------------------------------------

Rigidbody* PhysicsSystem::Impl::owner_body(const Collider& c) const {
    // Looks on the collider's own object first and then upwards, so the nearest body wins.
    // Destroyed or unregistered bodies are passed over and the search goes on above them. A
    // character does not join a body even when one sits above it.
    if (dynamic_cast<const CharacterController*>(&c)) return nullptr;
    for (const SceneObject* o = &c.object(); o; o = o->parent())
        for (size_t i = 0; i < o->component_count(); ++i)
            if (auto* rb = dynamic_cast<Rigidbody*>(o->component(i));
                rb && !rb->is_destroyed() && body_index.count(rb))
                return rb;
    return nullptr;
}

// Undoes attach() and may be called on a record that is already detached, as each part is tested
// first. The record stays in its list with kind kNone, so the next rebuild attaches it again
// unless it is removed.
void PhysicsSystem::Impl::detach(ColliderRec& r) {
    if (r.object) {
        dynamics.removeCollisionObject(r.object.get());
        r.object.reset();
    }
    if (r.body) {
        auto& ch = r.body->children;
        ch.erase(std::remove(ch.begin(), ch.end(), &r), ch.end());
        r.body->dirty = true;
        structure_dirty = true;
        r.body = nullptr;
    }
    if (r.carrier) {
        auto& riders = r.carrier->riders;
        riders.erase(std::remove(riders.begin(), riders.end(), &r), riders.end());
        r.carrier = nullptr;
    }
    // The body's compound may still point at this shape until rebuild_body() replaces it, so the
    // shape is parked and not freed.
    if (r.shape) graveyard.push_back(std::move(r.shape));
    r.kind = kNone;
    r.logical_body = nullptr;
    r.child_index = -1;
}

// Uses the scale stored in the record, so a caller that finds a new scale must store it first.
// Bounds are refreshed by hand because the world does not do this for static objects; before its
// first entry the object has no broadphase handle and there is nothing to refresh.
void PhysicsSystem::Impl::place_standalone(ColliderRec& r) {
    Transform& t = r.c->transform();
    glm::quat q = t.rotation();
    glm::vec3 p = t.position() + q * (r.c->center * r.scale);
    r.object->setWorldTransform(bt(p, q));
    r.object->setInterpolationWorldTransform(r.object->getWorldTransform());
    if (r.object->getBroadphaseHandle()) dynamics.updateSingleAabb(r.object.get());
}

// Expects a detached record, and reads layer, scale and version afresh. A solid collider with a
// body becomes a child of that body's compound. Others get an object of their own, even a trigger
// with a body: the "no contact response" flag covers a whole Bullet object, so inside the compound
// it would make the solid parts pass through things too.
void PhysicsSystem::Impl::attach(ColliderRec& r, Rigidbody* body) {
    r.scale = abs_scale(r.c->transform());
    r.shape = make_shape(*r.c, r.scale);
    r.layer = r.c->object().layer();
    r.version = r.c->transform().version();
    r.dirty = false;
    r.logical_body = body;
    bool character = dynamic_cast<CharacterController*>(r.c) != nullptr;
    if (body && !r.c->is_trigger) {
        BodyRec* b = body_index.at(body);
        r.kind = kCompoundChild;
        r.body = b;
        b->children.push_back(&r);
        // Nothing enters the simulation here. The compound is built by rebuild_body(), which
        // rebuild_structure() calls once all colliders are attached.
        b->dirty = true;
        return;
    }
    r.kind = character ? kCharacter : kStandalone;
    if (body) {
        r.carrier = body_index.at(body);
        r.carrier->riders.push_back(&r);
    }
    r.object = std::make_unique<btCollisionObject>();
    r.object->setCollisionShape(r.shape.get());
    // Whatever may change place counts as kinematic, including a collider without a body that has
    // been seen to move before.
    bool moving = body || character || r.moved;
    int flags =
        moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (character) flags |= btCollisionObject::CF_CHARACTER_OBJECT;
    if (r.c->is_trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.object->setCollisionFlags(flags);
    // Moving ones stay awake; static ones sleep, so the step skips their bounds.
    r.object->forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    r.object->setUserIndex(r.kind);
    r.object->setUserPointer(&r);
    place_standalone(r);
    // Still objects wait for enter_static() during a batch, the others enter now. Group and mask
    // -1 set all of Bullet's filter bits; which pairs are kept is decided by pair_wanted().
    if (!moving && batching)
        entering.push_back(r.object.get());
    else
        dynamics.addCollisionObject(r.object.get(), -1, -1);
}

void PhysicsSystem::Impl::enter_static(std::vector<btCollisionObject*>& objects) {
    // The broadphase tree grows one leaf at a time, each put beside its nearest: statics in scene
    // order (neighbours one after another) make a chain hundreds deep, slow to grow and to search.
    // Bit-reversed order spreads every run of neighbours across the level.
    // Each entering proxy looks for its overlaps at once; a static one pairs only with something
    // that moves, so with nothing moving in the simulation yet (a load) the search is skipped.
    bool anything_moves = false;
    const auto& present = dynamics.getCollisionObjectArray();
    for (int i = 0; i < present.size() && !anything_moves; ++i)
        anything_moves = !present[i]->isStaticObject();
    broadphase.m_deferedcollide = !anything_moves;
    size_t n = objects.size();
    int bits = 0;
    while ((size_t(1) << bits) < n) ++bits;
    // Counts through all values of `bits` bits, reverses each and skips those past the end. For
    // five objects the reversed values are 0, 4, 2, 6, 1, 5, 3, 7, so they enter as 0, 4, 2, 1, 3.
    // Reversal gives each value once, so no object is missed or added twice. An empty list adds
    // nothing.
    for (size_t v = 0; v < (size_t(1) << bits); ++v) {
        size_t r = 0;
        for (int b = 0; b < bits; ++b)
            if ((v >> b) & 1) r |= size_t(1) << (bits - 1 - b);
        if (r < n) dynamics.addCollisionObject(objects[r], -1, -1);
    }
    // Must be switched back, since objects that enter from here on need their overlaps found at
    // once.
    broadphase.m_deferedcollide = false;
    objects.clear();
}

// Gives the place of a collider's centre in the frame of its body. Scale is already in the shape,
// so only the offset is scaled. With an unturned body at (1, 0, 0), a collider at (1, 2, 0),
// centre (0, 0.5, 0) and scale 2, the world centre is (1, 3, 0) and the result (0, 3, 0).
btTransform PhysicsSystem::Impl::child_local(const BodyRec& b, const ColliderRec& r) const {
    const Transform& bt_ = b.rb->transform();
    const Transform& ct = r.c->transform();
    glm::quat qb = bt_.rotation(), qc = ct.rotation();
    glm::vec3 world_center = ct.position() + qc * (r.c->center * r.scale);
    glm::quat inv = glm::inverse(qb);
    return bt(inv * (world_center - bt_.position()), inv * qc);
}

// A constraint refers to its bodies directly, so those tied to this body must leave the world
// before it does. They are marked dirty and rebuild_joint() makes them again against the new body.
void PhysicsSystem::Impl::drop_joints_of(const BodyRec& b) {
    for (auto& j : joints) {
        if (!j->constraint) continue;
        const btRigidBody* a = &j->constraint->getRigidBodyA();
        const btRigidBody* c = &j->constraint->getRigidBodyB();
        if (a == b.body.get() || c == b.body.get()) {
            dynamics.removeConstraint(j->constraint.get());
            j->constraint.reset();
            j->dirty = true;
            structure_dirty = true;
        }
    }
}

void PhysicsSystem::Impl::drop_body_object(BodyRec& b) {
    if (!b.body) return;
    drop_joints_of(b);
    // While a dynamic body is simulated its speed lives in Bullet. Copying it back lets
    // rebuild_body() pass it on, so a body rebuilt in mid flight does not stop.
    if (!b.rb->is_kinematic()) {
        b.rb->velocity_ = gl(b.body->getLinearVelocity());
        b.rb->angular_velocity_ = gl(b.body->getAngularVelocity());
    }
    dynamics.removeRigidBody(b.body.get());
    b.body.reset();
    if (b.compound) compound_graveyard.push_back(std::move(b.compound));
}

// Builds the Bullet body anew from the component and the attached children; nothing but velocity
// carries over from the old one. Flags and mass have to be set before the body is added to the
// world, because Bullet reads them on entry.
void PhysicsSystem::Impl::rebuild_body(BodyRec& b) {
    drop_body_object(b);
    b.dirty = false;
    Rigidbody& rb = *b.rb;
    b.kept_out = keeps_out(b);
    if (b.kept_out) {
        // Without a Bullet body there is nothing to place. The body is built when keeps_out()
        // changes its answer or the record turns dirty.
        b.version = rb.transform().version();
        return;
    }
    b.compound = std::make_unique<btCompoundShape>(true, int(b.children.size()));
    for (size_t i = 0; i < b.children.size(); ++i) {
        // The index must match the order in which shapes are added, as resolve() goes from one to
        // the other.
        b.children[i]->child_index = int(i);
        b.compound->addChildShape(child_local(b, *b.children[i]), b.children[i]->shape.get());
    }
    bool kinematic = rb.is_kinematic();
    // Bullet takes mass 0 to mean a body that does not move, so a dynamic body with no mass set
    // gets a tiny one instead.
    float mass = kinematic ? 0.0f : std::max(rb.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    // With no shape the inertia stays zero, which Bullet turns into a zero inverse: such a body
    // falls and can be pushed but no torque turns it.
    if (!kinematic && !b.children.empty()) b.compound->calculateLocalInertia(mass, inertia);
    // No motion state is given; write_back() reads the world transform from the body instead.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.compound.get(), inertia);
    Transform& t = rb.transform();
    info.m_startWorldTransform = bt(t.position(), t.rotation());
    info.m_linearDamping = std::clamp(rb.drag, 0.0f, 1.0f);
    info.m_angularDamping = std::clamp(rb.angular_drag, 0.0f, 1.0f);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(kBody);
    b.body->setUserPointer(&b);
    if (kinematic) {
        b.body->setCollisionFlags(b.body->getCollisionFlags() |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
        b.body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        if (!rb.use_gravity()) b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (rb.freeze_rotation) b.body->setAngularFactor(0);
        // Fast bodies are swept so that they do not pass through thin things within a step. Bounds
        // of 2 by 0.4 by 1 give r = 0.2: sweeping starts when a step moves the body more than 0.2,
        // with a sphere of radius 0.1.
        if (rb.continuous && !b.children.empty()) {
            btVector3 lo, hi;
            b.compound->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 size = hi - lo;
            float r = 0.5f * float(std::min({size.x(), size.y(), size.z()}));
            b.body->setCcdMotionThreshold(r);
            b.body->setCcdSweptSphereRadius(r * 0.5f);
        }
    }
    b.layer = rb.object().layer();
    dynamics.addRigidBody(b.body.get(), -1, -1);
    if (!kinematic) {
        // Adding a body gives it the world's gravity unless the flag set above forbids it. Its own
        // gravity is then set to zero explicitly.
        if (!rb.use_gravity()) b.body->setGravity(btVector3(0, 0, 0));
        b.body->setLinearVelocity(bt(rb.velocity_));
        b.body->setAngularVelocity(bt(rb.angular_velocity_));
        settle_spin(*b.body, rb);
    }
    b.version = t.version();
    // Joints of this body lost their constraints with the old object, and others may have been
    // waiting for it to appear. rebuild_structure() goes through the joints after the bodies, so
    // they are made in the same pass.
    for (auto& j : joints) j->dirty = true;
}

// The dirty mark is cleared even if an end is missing and no constraint can be made. That is
// enough, because rebuild_body() marks the joints again when a body appears.
void PhysicsSystem::Impl::rebuild_joint(JointRec& jr) {
    jr.dirty = false;
    if (jr.constraint) {
        dynamics.removeConstraint(jr.constraint.get());
        jr.constraint.reset();
    }
    HingeJoint& j = *jr.j;
    Rigidbody* own = j.object().get_component<Rigidbody>();
    BodyRec* a = own ? rec_of(*own) : nullptr;
    if (!a || !a->body) return;
    BodyRec* b = j.connected_body ? rec_of(*j.connected_body) : nullptr;
    // A joint whose other end is named but absent must not fall through to the branch below, which
    // would pin the body to a point in the world.
    if (j.connected_body && (!b || !b->body)) return;  // the other end is not simulated now
    glm::vec3 s = abs_scale(j.transform());
    btVector3 pivot_a = bt(j.anchor * s);
    // A zero axis cannot be normalized, so the x axis stands in for it.
    glm::vec3 axis = glm::length(j.axis) > 1e-6f ? glm::normalize(j.axis) : glm::vec3(1, 0, 0);
    btVector3 axis_a = bt(axis);
    if (b) {
        btTransform ta = a->body->getWorldTransform(), tb = b->body->getWorldTransform();
        // Takes the pivot from the first body to the world and on into the second, so both ends
        // agree in the pose of this moment. With unturned bodies at (0, 0, 0) and (0, -1, 0) and
        // pivot_a (0, -0.5, 0), pivot_b is (0, 0.5, 0). The axis is a direction, so it is turned
        // but not shifted.
        btVector3 pivot_b = tb.inverse() * (ta * pivot_a);
        btVector3 axis_b = tb.getBasis().transpose() * (ta.getBasis() * axis_a);
        jr.constraint = std::make_unique<btHingeConstraint>(*a->body, *b->body, pivot_a, pivot_b,
                                                            axis_a, axis_b);
    } else {
        jr.constraint = std::make_unique<btHingeConstraint>(*a->body, pivot_a, axis_a);
    }
    // The limits are put in order because Bullet takes a lower limit above the upper one to mean a
    // hinge without limits.
    if (j.use_limits)
        jr.constraint->setLimit(glm::radians(std::min(j.min_angle, j.max_angle)),
                                glm::radians(std::max(j.min_angle, j.max_angle)));
    // The second argument turns off collision between the two linked bodies, which often overlap
    // at the hinge.
    dynamics.addConstraint(jr.constraint.get(), true);
}

// Worked out from nothing at each rebuild, so a removed joint or a body turned kinematic leaves no
// mark behind. It must run before keeps_out() is asked. A joint whose ends are all kinematic marks
// neither of them.
void PhysicsSystem::Impl::mark_joint_anchors() {
    for (auto& b : bodies) b->anchors_joint = false;
    for (auto& jr : joints) {
        HingeJoint& j = *jr->j;
        Rigidbody* own = j.object().get_component<Rigidbody>();
        Rigidbody* other = j.connected_body.get();
        BodyRec* a = own ? rec_of(*own) : nullptr;
        BodyRec* c = other ? rec_of(*other) : nullptr;
        if (!a) continue;
        bool dynamic = !a->rb->is_kinematic() || (c && !c->rb->is_kinematic());
        a->anchors_joint |= dynamic;
        if (c) c->anchors_joint |= dynamic;
    }
}

// The order matters: attaching colliders settles the children and marks bodies dirty, bodies are
// then built from these children, and joints come last because they need finished bodies.
void PhysicsSystem::Impl::rebuild_structure() {
    structure_dirty = false;
    batching = true;
    for (auto& r : colliders) {
        Rigidbody* want = owner_body(*r->c);
        // Comparing with the body found now catches a collider moved under another parent, or one
        // whose body was added or removed, even if nobody reported the collider itself as changed.
        if (r->dirty || r->kind == kNone || r->logical_body != want) {
            detach(*r);
            attach(*r, want);
        }
    }
    batching = false;
    enter_static(entering);  // before the bodies, which meet them as they always have
    mark_joint_anchors();
    for (auto& b : bodies)
        if (b->dirty || b->kept_out != keeps_out(*b)) rebuild_body(*b);
    for (auto& j : joints)
        if (j->dirty) rebuild_joint(*j);
    // detach() and drop_joints_of() raise the flag again during the pass, but what they asked for
    // was done by the loops above.
    structure_dirty = false;
    // The compounds that used these shapes have been replaced by now, so nothing points at them
    // any more.
    graveyard.clear();
    compound_graveyard.clear();
}

void PhysicsSystem::Impl::clear_simulation() {
    for (auto& j : joints)
        if (j->constraint) {
            dynamics.removeConstraint(j->constraint.get());
            j->constraint.reset();
        }
    // Every pair in one pass first, so that no removal below searches the pair cache.
    struct DropAll : btOverlapCallback {
        bool processOverlap(btBroadphasePair&) override { return true; }
    } all;
    broadphase.getOverlappingPairCache()->processAllOverlappingPairs(&all, &dispatcher);
    // Bullet finds a moving body by a linear search of its list: take the first each time.
    auto& moving = dynamics.getNonStaticRigidBodies();
    while (moving.size() > 0) dynamics.removeRigidBody(moving[0]);
    // Takes out whatever the loop above left. The array shrinks with each removal, so its last
    // element is looked up again every time.
    auto& objects = dynamics.getCollisionObjectArray();
    while (objects.size() > 0) dynamics.removeCollisionObject(objects[objects.size() - 1]);
}

void PhysicsSystem::Impl::drop_scene() {
    // The whole simulation goes in one pass; the records of kept objects stay and are built
    // again at the next sync, the scene's are forgotten (their components' removals find none).
    clear_simulation();
    // The simulation is already empty, so drop_body_object() is not needed; the speeds are still
    // saved here for bodies that live on. The child and rider lists are cleared because some of
    // the records they point to are about to be freed.
    for (auto& b : bodies) {
        if (b->body && !b->rb->is_kinematic()) {
            b->rb->velocity_ = gl(b->body->getLinearVelocity());
            b->rb->angular_velocity_ = gl(b->body->getAngularVelocity());
        }
        b->body.reset();
        b->compound.reset();
        b->children.clear();
        b->riders.clear();
        b->dirty = true;
    }
    // The object is freed before the shape it uses. `moved` is left alone, so a kept collider that
    // has moved comes back as kinematic.
    for (auto& r : colliders) {
        r->object.reset();
        r->shape.reset();
        r->body = r->carrier = nullptr;
        r->logical_body = nullptr;
        r->kind = kNone;
        r->child_index = -1;
        r->dirty = true;
    }
    graveyard.clear();
    compound_graveyard.clear();
    // Reads the scene object through the component, so drop_scene() has to run while the
    // components of the old scene still exist.
    auto in_scene = [](const auto& rec) { return !rec.key()->object().root().kept_across_loads(); };
    drop_where(colliders, collider_index, in_scene);
    drop_where(bodies, body_index, in_scene);
    drop_where(joints, joint_index, in_scene);
    for (auto& j : joints) j->dirty = true;
    pairs.clear();
    events.clear();
    structure_dirty = true;
    // No real counter is expected to match this value, so the next sync() goes through all
    // transforms.
    synced_at = ~0ull;
}

// [SECTION] Impl: transforms, step, contacts ----------------------------------------------------

void PhysicsSystem::Impl::sync() {
    // The cheap way in for queries: with no structural change and no transform touched since the
    // last time, it costs two comparisons. A change of layer alone is not noticed here but at the
    // next physics_step().
    if (structure_dirty) rebuild_structure();
    if (synced_at == Transform::any_change()) return;  // nothing moved since the last sync
    sync_transforms();
    synced_at = Transform::any_change();
}

namespace {

/// For record `i` of a list: asks for the record kPrefetchAhead on, the component of the one half
/// as far on and the object of the one a quarter as far on, each asked for at the step before.
/// `component_of` gives null for a record the loop passes over.
template <class Rec, class Of>
void prefetch_records(const std::vector<std::unique_ptr<Rec>>& list, size_t i, Of component_of) {
    // Reading the component pointer needs the record in the cache, hence the shrinking distances.
    // If kPrefetchAhead were 8, step 10 would ask for record 18, the component of record 14 and
    // the object of record 12.
    const size_t n = list.size();
    if (i + kPrefetchAhead < n) prefetch(list[i + kPrefetchAhead].get());
    if (i + kPrefetchAhead / 2 < n)
        if (const Component* c = component_of(*list[i + kPrefetchAhead / 2])) prefetch(c);
    if (i + kPrefetchAhead / 4 < n)
        if (const Component* c = component_of(*list[i + kPrefetchAhead / 4]))
            prefetch_object(c->object());
}

// Must pick the same records as the loop in sync_transforms() works on, so that memory is not
// fetched for those it skips. simulated_body() does this for the two loops over bodies.
const Component* placed_collider(const ColliderRec& r) {
    return r.object ? r.c : nullptr;
}

const Component* simulated_body(const BodyRec& b) {
    return b.body ? b.rb : nullptr;
}

}  // namespace

void PhysicsSystem::Impl::sync_transforms() {
    for (size_t i = 0; i < colliders.size(); ++i) {
        prefetch_records(colliders, i, placed_collider);
        auto& r = colliders[i];
        // Compound children have no object of their own and are passed over; Bullet moves them
        // with their body.
        if (!r->object) continue;
        Transform& t = r->c->transform();
        uint64_t v = t.version();
        int layer = r->c->object().layer();
        if (v == r->version && layer == r->layer) continue;
        // Characters and colliders already known to move are kinematic from the start, so the
        // switch below is not for them.
        bool first_move = v != r->version && r->kind == kStandalone && !r->moved;
        r->version = v;
        if (first_move) {
            // A static collider that moves (an agent's, a mover's) acts as a kinematic body from
            // now on, so that triggers notice it.
            r->moved = true;
            r->object->setCollisionFlags(
                (r->object->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                btCollisionObject::CF_KINEMATIC_OBJECT);
            r->object->forceActivationState(DISABLE_DEACTIVATION);
        }
        if (layer != r->layer || first_move) {  // pairs are filtered on entry: enter again
            r->layer = layer;
            dynamics.removeCollisionObject(r->object.get());
            dynamics.addCollisionObject(r->object.get(), -1, -1);
        }
        glm::vec3 s = abs_scale(t);
        // The small tolerance keeps rounding in the scale from making a new shape after every turn
        // or move.
        if (glm::any(glm::greaterThan(glm::abs(s - r->scale), glm::vec3(1e-5f)))) {
            r->scale = s;
            // The object still points at the old shape until setCollisionShape() below, so the old
            // one is parked and freed at the end of the pass.
            graveyard.push_back(std::move(r->shape));
            r->shape = make_shape(*r->c, s);
            r->object->setCollisionShape(r->shape.get());
        }
        place_standalone(*r);
    }
    for (size_t i = 0; i < bodies.size(); ++i) {
        prefetch_records(bodies, i, simulated_body);
        auto& b = bodies[i];
        if (!b->body) continue;
        Transform& t = b->rb->transform();
        uint64_t v = t.version();
        // Pairs are filtered on entry, so a body on a new layer has to enter again; the rebuild at
        // the end of this pass does that before the step runs.
        if (b->rb->object().layer() != b->layer) {
            b->dirty = true;
            structure_dirty = true;
        }
        // An equal version means that nobody but write_back() has touched the transform, so
        // Bullet's own state stands.
        if (v == b->version) continue;
        b->version = v;
        btTransform x = bt(t.position(), t.rotation());
        b->body->setWorldTransform(x);
        b->body->setInterpolationWorldTransform(x);
        // A sleeping body put somewhere else would hang in the air, so it is woken.
        if (!b->rb->is_kinematic()) b->body->activate(true);
        dynamics.updateSingleAabb(b->body.get());
    }
    if (structure_dirty) rebuild_structure();
    graveyard.clear();
}

void PhysicsSystem::Impl::write_back() {
    for (size_t i = 0; i < bodies.size(); ++i) {
        prefetch_records(bodies, i, simulated_body);
        auto& b = bodies[i];
        // Kinematic bodies follow their transform and not the other way round, and sleeping ones
        // have not moved.
        if (!b->body || b->rb->is_kinematic() || !b->body->isActive()) continue;
        const btTransform& x = b->body->getWorldTransform();
        Transform& t = b->rb->transform();
        t.set_position(gl(x.getOrigin()));
        t.set_rotation(gl(x.getRotation()));
        // Without this the next sync_transforms() would take our own write for an outside move and
        // wake the body again each step, so that it could not fall asleep.
        b->version = t.version();
    }
}

// Notes that two colliders touch in this step and queues an event if the touch is new. Contacts
// from the simulation, sweeps of characters and report_touch() all come through here, so a pair
// found twice in a step gives one event.
void PhysicsSystem::Impl::touch(Collider* a, Collider* b, const glm::vec3& point,
                                const glm::vec3& normal) {
    if (!a || !b || a == b) return;
    auto& of_a = pairs[a];
    auto& of_b = pairs[b];  // element references survive a rehash
    auto with = [](std::vector<Partner>& list, const Collider* other) -> Partner* {
        for (Partner& p : list)
            if (p.other == other) return &p;
        return nullptr;
    };
    Partner* ab = with(of_a, b);
    // A pair last seen at step 7 is still touching at step 8 and gives no event. If it is next
    // seen at step 9, a step went by without contact and it counts as a new touch.
    bool touching = ab && ab->last_step >= step_index - 1;
    if (ab) {
        ab->last_step = step_index;
        // The other entry can be used without a test because pairs are added to both lists
        // together, carry the same step and so expire together.
        with(of_b, a)->last_step = step_index;
    } else {
        of_a.push_back({b, step_index});
        of_b.push_back({a, step_index});
    }
    if (!touching) events.push_back({a, b, point, normal});
}

void PhysicsSystem::Impl::expire_pairs() {
    // Lists stay (empty) while their collider lives, so a pair that comes back allocates nothing.
    for (auto& [c, list] : pairs)
        std::erase_if(list, [&](const Partner& p) { return p.last_step < step_index - 1; });
}

// Also cleans the lists of the partners. A leftover entry there would break the rule that both
// sides list a pair, and a later collider at the same address would seem to be touching already.
void PhysicsSystem::Impl::forget_pairs(const Collider* c) {
    auto it = pairs.find(c);
    if (it == pairs.end()) return;
    for (const Partner& p : it->second)
        if (auto other = pairs.find(p.other); other != pairs.end())
            std::erase_if(other->second, [&](const Partner& q) { return q.other == c; });
    pairs.erase(it);
}

void PhysicsSystem::Impl::gather_contacts() {
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int best = -1;
        // Picks the deepest of the points that are close enough, so a box lying flat on four
        // corners reports one touch and not four. Points farther apart than kTouchDistance are
        // ones Bullet keeps in advance.
        for (int k = 0; k < m->getNumContacts(); ++k)
            if (m->getContactPoint(k).getDistance() <= kTouchDistance &&
                (best < 0 ||
                 m->getContactPoint(k).getDistance() < m->getContactPoint(best).getDistance()))
                best = k;
        if (best < 0) continue;
        const btManifoldPoint& p = m->getContactPoint(best);
        Collider* a = resolve(m->getBody0(), p.m_index0);
        Collider* b = resolve(m->getBody1(), p.m_index1);
        // Bullet's normal points from the second body toward the first, which is the direction
        // TouchEvent expects for a and b in this order.
        touch(a, b, gl(p.getPositionWorldOnB()), gl(p.m_normalWorldOnB));
    }
    // Comes after the loop, so that pairs still in contact have been given the new step number
    // first.
    expire_pairs();
}

// Appends the length and then the path, and returns where the length stands. Child 2 of child 0 of
// root 3 is pushed as 0, 2, 0, 3; the part after the length is reversed and the key reads 3, 3, 0,
// 2. A parent's path is the beginning of its children's paths, so the parent sorts first.
size_t PhysicsSystem::Impl::append_order_key(const SceneObject& o) {
    // Scene order (kept roots first, then depth first) is the sibling indexes from the root down,
    // compared in turn: found by walking up from the receiver, not by walking the whole tree.
    size_t start = order_keys.size();
    order_keys.push_back(0);  // the key's length, filled in below
    const SceneObject* at = &o;
    for (; at->parent(); at = at->parent()) {
        const SceneObject& up = *at->parent();
        uint32_t i = 0;
        while (i < up.child_count() && up.child(i) != at) ++i;
        order_keys.push_back(i);
    }
    uint32_t root = 0;
    auto find_root = [&](const std::vector<std::unique_ptr<SceneObject>>& roots) {
        for (auto& r : roots) {
            if (r.get() == at) return true;
            ++root;
        }
        return false;
    };
    // The counter runs on from the kept roots into the scene roots: with two kept roots, the
    // second scene root gets number 3.
    if (!find_root(world.kept_roots())) find_root(world.scene_roots());
    order_keys.push_back(root);
    std::reverse(order_keys.begin() + long(start) + 1, order_keys.end());
    order_keys[start] = uint32_t(order_keys.size() - start - 1);
    return start;
}

// Turns queued touches into calls on components in three passes: collect, sort, call. All contacts
// are filled in before the first handler runs, so velocities do not depend on what earlier
// handlers did.
void PhysicsSystem::Impl::deliver() {
    if (events.empty()) return;
    std::swap(delivering, events);  // handlers may report more: they wait for the next step
    order_keys.clear();
    auto body_velocity = [&](Collider* c) {
        Rigidbody* rb = c->attached_rigidbody();
        return rb ? rb->velocity() : glm::vec3(0);
    };
    std::vector<Delivery>& out = deliveries;
    out.clear();
    auto add = [&](Collider* self, Collider* other, const glm::vec3& point, const glm::vec3& n) {
        Contact c;
        c.collider = other;
        c.this_collider = self;
        c.rigidbody = other->attached_rigidbody();
        c.point = point;
        c.normal = n;
        // The speed of the other collider as seen from this one: along an axis, 3 for the other
        // and -1 for self gives 4.
        c.relative_velocity = body_velocity(other) - body_velocity(self);
        bool trig = self->is_trigger || other->is_trigger;
        SceneObject* own = &self->object();
        out.push_back({append_order_key(*own), own, c, trig});
        // A collider on a child object also reports to the object that holds the Rigidbody. The
        // test keeps an object that has both from being told twice.
        if (Rigidbody* rb = self->attached_rigidbody(); rb && &rb->object() != own)
            out.push_back({append_order_key(rb->object()), &rb->object(), c, trig});
    };
    for (auto& e : delivering) {
        // Both sides hear of the touch. The normal is flipped for b, so for each receiver it
        // points toward its own collider.
        add(e.a, e.b, e.point, e.normal);
        add(e.b, e.a, e.point, -e.normal);
    }
    delivering.clear();
    // Gives iterators into order_keys, so it may be used only when all keys are in: a later append
    // could move the buffer.
    auto key = [&](size_t at) {
        auto first = order_keys.begin() + long(at) + 1;
        return std::pair(first, first + order_keys[at]);
    };
    // Keys are appended in report order, so their offsets break ties as a stable sort would,
    // without the buffer a stable sort allocates.
    std::sort(out.begin(), out.end(), [&](const Delivery& x, const Delivery& y) {
        auto [xa, xb] = key(x.key);
        auto [ya, yb] = key(y.key);
        if (std::lexicographical_compare(xa, xb, ya, yb)) return true;
        if (std::lexicographical_compare(ya, yb, xa, xb)) return false;
        return x.key < y.key;
    });
    for (auto& d : out) {
        // Tested right before each call, because an earlier handler may have destroyed or switched
        // off the receiver or one of the colliders.
        if (d.receiver->is_destroyed() || !d.receiver->active_in_hierarchy()) continue;
        if (d.contact.collider->is_destroyed() || d.contact.this_collider->is_destroyed()) continue;
        // Goes by index and asks for the count each time, since a handler may add or remove
        // components on the object.
        for (size_t i = 0; i < d.receiver->component_count(); ++i) {
            Component* c = d.receiver->component(i);
            if (!c || !c->receives_hooks()) continue;
            if (d.trigger)
                c->on_trigger_enter(*d.contact.collider);
            else
                c->on_contact(d.contact);
        }
    }
}

// [SECTION] PhysicsSystem -----------------------------------------------------------------------

PhysicsSystem::PhysicsSystem(World& world) : impl_(std::make_unique<Impl>(world)) {}
// Defined here because destroying the unique_ptr needs the full definition of Impl.
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* physics_of(World& world) {
    return world.system<PhysicsSystem>();
}
PhysicsSystem* physics() {
    World* w = World::current();
    return w ? physics_of(*w) : nullptr;
}

// Transforms go in, the simulation runs, results come out and touches are delivered last, so
// handlers see bodies where this step left them.
void PhysicsSystem::physics_step(float dt) {
    Impl& m = *impl_;
    // A full pass every step: layer changes do not show in the transform counter.
    if (m.structure_dirty) m.rebuild_structure();
    m.sync_transforms();
    m.synced_at = Transform::any_change();
    // With 0 substeps Bullet advances once by exactly dt, without splitting or interpolating, so
    // the caller decides on the step length.
    m.dynamics.stepSimulation(dt, 0);
    m.write_back();
    // Must come between the simulation and gather_contacts(), which stamps this step's touches
    // with the new number.
    ++m.step_index;
    m.gather_contacts();
    m.deliver();
}

void PhysicsSystem::scene_unloading() {
    impl_->drop_scene();
}

void PhysicsSystem::sync() {
    impl_->sync();
}

// Counts Bullet objects: colliders with an object of their own and characters are included,
// compound children and bodies that are kept out are not.
int PhysicsSystem::body_count() const {
    impl_->sync();
    return impl_->dynamics.getNumCollisionObjects();
}

bool PhysicsSystem::raycast(const glm::vec3& origin, const glm::vec3& direction, RayHit* hit,
                            float max_distance, uint32_t layer_mask, bool hit_triggers,
                            const SceneObject* ignored) {
    float len = glm::length(direction);
    // Written as a negated comparison so that a NaN distance is turned away as well as zero and
    // negative ones.
    if (len < 1e-8f || !(max_distance > 0)) return false;
    Impl& m = *impl_;
    m.sync();
    glm::vec3 dir = direction / len;
    float reach = std::min(max_distance, kLongestRay);
    btVector3 from = bt(origin), to = bt(origin + dir * reach);
    RayCallback cb(&m, layer_mask, hit_triggers, ignored);
    m.dynamics.rayTest(from, to, cb);
    if (!cb.best) return false;
    if (hit) {
        // Bullet's fraction is relative to the ray as cut, so it is multiplied by reach: with
        // max_distance 50 and a fraction of 0.2 the hit is 10 away.
        float f = float(cb.m_closestHitFraction);
        hit->distance = f * reach;
        hit->point = origin + dir * hit->distance;
        glm::vec3 n = gl(cb.normal);
        // A degenerate normal cannot be normalized; the answer then faces back along the ray.
        hit->normal = glm::length(n) > 1e-6f ? glm::normalize(n) : -dir;
        hit->collider = cb.best;
        hit->rigidbody = cb.best->attached_rigidbody();
    }
    return true;
}

// Tests a temporary sphere against the world without adding it. The result is sorted into scene
// order, so it does not depend on the order in which Bullet visits objects.
std::vector<Collider*> PhysicsSystem::overlap_sphere(const glm::vec3& center, float radius,
                                                     uint32_t layer_mask, bool hit_triggers) {
    Impl& m = *impl_;
    m.sync();
    btSphereShape shape(std::max(radius, 0.001f));
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    OverlapCallback cb;
    cb.impl = &m;
    cb.probe = &probe;
    cb.mask = layer_mask;
    cb.triggers = hit_triggers;
    m.dynamics.contactTest(&probe, cb);
    // Shares this buffer with deliver(), which has finished sorting before it calls the first
    // handler, so a query from within a handler may clear it.
    m.order_keys.clear();
    std::vector<std::pair<size_t, Collider*>> keyed;
    for (Collider* c : cb.found) keyed.emplace_back(m.append_order_key(c->object()), c);
    auto key = [&](size_t at) {
        auto first = m.order_keys.begin() + long(at) + 1;
        return std::pair(first, first + m.order_keys[at]);
    };
    // Colliders on the same object have equal keys and keep the order in which they were found.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& x, const auto& y) {
        auto [xa, xb] = key(x.first);
        auto [ya, yb] = key(y.first);
        return std::lexicographical_compare(xa, xb, ya, yb);
    });
    for (size_t i = 0; i < keyed.size(); ++i) cb.found[i] = keyed[i].second;
    return cb.found;
}

glm::vec3 PhysicsSystem::gravity() const {
    return gl(impl_->dynamics.getGravity());
}
void PhysicsSystem::set_layers_collide(int a, int b, bool collide) {
    // The numbers are used as array index and as shift count, so those outside 0 to 31 are
    // ignored.
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    // Writes one direction; it is called for both. Separating layers 3 and 5 clears bit 5 of entry
    // 3 and bit 3 of entry 5.
    auto set = [&](int x, int y) {
        impl_->layer_matrix[x] =
            collide ? (impl_->layer_matrix[x] | (1u << y)) : (impl_->layer_matrix[x] & ~(1u << y));
    };
    set(a, b);
    set(b, a);
    // Existing pairs were admitted under the old matrix: re-enter every object.
    for (auto& r : impl_->colliders)
        if (r->object) {
            impl_->dynamics.removeCollisionObject(r->object.get());
            impl_->dynamics.addCollisionObject(r->object.get(), -1, -1);
        }
    // Bodies enter again by being rebuilt at the next sync or step, while the objects above have
    // done so already.
    for (auto& body : impl_->bodies) body->dirty = true;
    impl_->structure_dirty = true;
}

// Feeds a touch found outside the simulation into the same queue, with the normal pointing from b
// toward a. Handlers hear of it in the next deliver(), and not if the pair was already touching.
void PhysicsSystem::report_touch(Collider& a, Collider& b, const glm::vec3& point,
                                 const glm::vec3& normal) {
    impl_->touch(&a, &b, point, normal);
}

// Only makes the record; shape and object follow at the next rebuild, when owner_body() looks for
// a body. Adding a collider twice has no effect.
void PhysicsSystem::add(Collider& c) {
    Impl& m = *impl_;
    if (m.rec_of(c)) return;
    auto r = std::make_unique<ColliderRec>();
    r->c = &c;
    m.collider_index[&c] = r.get();
    push_slot(m.colliders, std::move(r));
    m.structure_dirty = true;
}

void PhysicsSystem::remove(Collider& c) {
    Impl& m = *impl_;
    m.forget_pairs(&c);  // a reported touch may have listed a collider never registered
    std::erase_if(m.events, [&](const TouchEvent& e) { return e.a == &c || e.b == &c; });
    ColliderRec* r = m.rec_of(c);
    if (!r) return;
    // Takes the object out of the world and parks the shape. This must come before swap_out(),
    // which destroys the record that Bullet's user pointer leads to.
    m.detach(*r);
    m.collider_index.erase(&c);
    swap_out(m.colliders, r);
    m.structure_dirty = true;
}

void PhysicsSystem::add(Rigidbody& b) {
    Impl& m = *impl_;
    if (m.rec_of(b)) return;
    auto r = std::make_unique<BodyRec>();
    r->rb = &b;
    m.body_index[&b] = r.get();
    push_slot(m.bodies, std::move(r));
    m.structure_dirty = true;
}

// The colliders outlive their body: they are cut loose here, and the next rebuild gives them to a
// body further up or makes them standalone.
void PhysicsSystem::remove(Rigidbody& b) {
    Impl& m = *impl_;
    BodyRec* r = m.rec_of(b);
    if (!r) return;
    m.drop_body_object(*r);
    for (ColliderRec* c : r->children) {
        c->body = nullptr;
        c->kind = kNone;
        c->logical_body = nullptr;
        // The old compound is still waiting in its own graveyard and points at these shapes, so
        // they are parked as well.
        m.graveyard.push_back(std::move(c->shape));
    }
    for (ColliderRec* c : r->riders) {  // standalone triggers that rode on this body
        c->carrier = nullptr;
        c->dirty = true;
    }
    m.body_index.erase(&b);
    swap_out(m.bodies, r);
    m.structure_dirty = true;
}

void PhysicsSystem::add(HingeJoint& j) {
    Impl& m = *impl_;
    if (m.rec_of(j)) return;
    auto r = std::make_unique<JointRec>();
    r->j = &j;
    m.joint_index[&j] = r.get();
    push_slot(m.joints, std::move(r));
    m.structure_dirty = true;
}

void PhysicsSystem::remove(HingeJoint& j) {
    Impl& m = *impl_;
    JointRec* r = m.rec_of(j);
    if (!r) return;
    // The world holds a plain pointer to the constraint, so it must let go before swap_out() frees
    // it.
    if (r->constraint) m.dynamics.removeConstraint(r->constraint.get());
    m.joint_index.erase(&j);
    swap_out(m.joints, r);
}

void PhysicsSystem::changed(Collider& c) {
    if (ColliderRec* r = impl_->rec_of(c)) {
        r->dirty = true;
        impl_->structure_dirty = true;
    }
}
void PhysicsSystem::changed(Rigidbody& b) {
    if (BodyRec* r = impl_->rec_of(b)) {
        // A body that is kept out has no Bullet object to ask, but only kinematic ones are kept
        // out, so the flag answers for it.
        bool was_kinematic = r->kept_out || (r->body && r->body->isStaticOrKinematicObject());
        if (!b.is_kinematic() && was_kinematic) {
            // Turning dynamic: start from rest, like a body that was just let go.
            b.velocity_ = glm::vec3(0);
            b.angular_velocity_ = glm::vec3(0);
        }
        r->dirty = true;
        impl_->structure_dirty = true;
    }
}
void PhysicsSystem::changed(HingeJoint& j) {
    if (JointRec* r = impl_->rec_of(j)) r->dirty = true;
    impl_->structure_dirty = true;
}

// Bullet has the current value while a dynamic body is simulated. Otherwise the value stored in
// the component counts, which is also what rebuild_body() starts from.
glm::vec3 PhysicsSystem::velocity(const Rigidbody& b) const {
    BodyRec* r = impl_->rec_of(b);
    if (!r || !r->body || b.is_kinematic()) return b.velocity_;
    return gl(r->body->getLinearVelocity());
}
void PhysicsSystem::set_velocity(Rigidbody& b, const glm::vec3& v) {
    // Stored first, so a speed set before the body has entered the simulation is not lost but
    // applied by rebuild_body().
    b.velocity_ = v;
    BodyRec* r = impl_->rec_of(b);
    if (!r || !r->body || b.is_kinematic()) return;
    r->body->setLinearVelocity(bt(v));
    // A sleeping body is not moved by the solver, so without waking it the new speed would have no
    // effect.
    r->body->activate(true);
}
glm::vec3 PhysicsSystem::angular_velocity(const Rigidbody& b) const {
    BodyRec* r = impl_->rec_of(b);
    if (!r || !r->body || b.is_kinematic()) return b.angular_velocity_;
    return gl(r->body->getAngularVelocity());
}
void PhysicsSystem::set_angular_velocity(Rigidbody& b, const glm::vec3& v) {
    b.angular_velocity_ = v;
    BodyRec* r = impl_->rec_of(b);
    if (!r || !r->body || b.is_kinematic()) return;
    r->body->setAngularVelocity(bt(v));
    settle_spin(*r->body, b);
    r->body->activate(true);
}
void PhysicsSystem::add_force(Rigidbody& b, const glm::vec3& f) {
    BodyRec* r = impl_->rec_of(b);
    // Unlike a velocity, a force is not stored: for a body that is not simulated at this moment it
    // is dropped.
    if (!r || !r->body || b.is_kinematic()) return;
    r->body->applyCentralForce(bt(f));
    r->body->activate(true);
}
bool PhysicsSystem::is_sleeping(const Rigidbody& b) const {
    BodyRec* r = impl_->rec_of(b);
    // Bodies that are kinematic or not simulated count as awake.
    return r && r->body && !b.is_kinematic() && !r->body->isActive();
}
void PhysicsSystem::wake_up(Rigidbody& b) {
    BodyRec* r = impl_->rec_of(b);
    if (r && r->body) r->body->activate(true);
}
float PhysicsSystem::hinge_angle(const HingeJoint& j) const {
    JointRec* r = impl_->rec_of(j);
    return r && r->constraint ? glm::degrees(float(r->constraint->getHingeAngle())) : 0.0f;
}

// Moves the capsule by sweeping and sliding instead of by the solver. Each sweep goes as far as
// the first obstacle, and what is left of the move then runs along its surface. Returns which
// sides were hit.
MoveFlags PhysicsSystem::move_character(CharacterController& c, const glm::vec3& delta,
                                        bool* grounded) {
    Impl& m = *impl_;
    m.sync();
    *grounded = false;
    ColliderRec* r = m.rec_of(c);
    Transform& t = c.transform();
    // Without an object in the simulation there is nothing to sweep with, so the character moves
    // freely and reports no contact.
    if (!r || !r->object) {
        t.translate(delta);
        return MoveFlags::None;
    }
    // The cast holds because make_shape() builds boxes, spheres and capsules, which are all convex
    // in Bullet.
    auto* shape = static_cast<btConvexShape*>(r->shape.get());
    glm::quat q = t.rotation();
    glm::vec3 offset = q * (c.center * r->scale);
    glm::vec3 pos = t.position() + offset;
    glm::vec3 remaining = delta;
    // Turns the slope limit into a bound on the height of the normal: at 45 degrees, surfaces with
    // n.y of about 0.707 or more are ground.
    float cos_slope = std::cos(glm::radians(std::clamp(c.slope_limit, 0.0f, 90.0f)));
    float skin = std::max(c.skin_width, 1e-4f);
    MoveFlags flags = MoveFlags::None;
    // Four rounds are enough for a floor and a corner and put a bound on the cost. Whatever is
    // left of the move after them is dropped.
    for (int iter = 0; iter < 4; ++iter) {
        float len = glm::length(remaining);
        if (len < 1e-6f) break;
        glm::vec3 dir = remaining / len;
        SweepCallback cb(&m, r->object.get(), c.object().layer(), bt(pos), bt(pos + remaining));
        cb.owner = &c.object();
        m.dynamics.convexSweepTest(shape, bt(pos, q), bt(pos + remaining, q), cb);
        if (!cb.best) {
            pos += remaining;
            break;
        }
        // Stops short of the surface by the skin, so the next sweep does not start inside it. A
        // move of length 1 with a hit at 0.5 and a skin of 0.08 goes 0.42. If the hit is nearer
        // than the skin the character stays put and is not pushed back.
        float travel = std::max(0.0f, float(cb.m_closestHitFraction) * len - skin);
        pos += dir * travel;
        glm::vec3 n = glm::normalize(gl(cb.m_hitNormalWorld));
        // Stamped with the number of the last finished step. A character that presses on a wall
        // with a move in every step thus keeps the pair alive and reports it once.
        m.touch(&c, cb.best, gl(cb.m_hitPointWorld), n);
        if (n.y >= cos_slope)
            flags = flags | MoveFlags::Below;
        else if (n.y <= -0.7f)
            flags = flags | MoveFlags::Above;
        else
            flags = flags | MoveFlags::Sides;
        glm::vec3 rest = dir * (len - travel);
        // Removes the part that goes into the surface. On a floor with normal (0, 1, 0), a rest of
        // (0.5, -0.5, 0) becomes (0.5, 0, 0), so the walker keeps its way forward and loses the
        // fall.
        remaining = rest - glm::dot(rest, n) * n;
    }
    // The sweep worked on the centre of the shape, so the offset is taken off again to get the
    // object's own position.
    t.set_position(pos - offset);
    // Makes the record look out of date, so the pass below places the object whatever the
    // transform's version. Queries and other characters that move later in the same frame then
    // meet it at its new place.
    r->version = ~0ull;
    m.sync_transforms();
    *grounded = any(flags, MoveFlags::Below);
    return flags;
}

void register_physics_types(TypeRegistry& r) {
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<CharacterController>("CharacterController");
    r.add<Rigidbody>("Rigidbody");
    r.add<HingeJoint>("HingeJoint");
}

}  // namespace ls
