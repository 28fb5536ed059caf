// Physics: the narrow interface to the simulation. Ray casts, contacts and trigger entries, layers
// and the engine system that steps the world. No simulation library header is reachable from here.
//
// Contacts and trigger entries are collected during the fixed step and delivered after it, in
// scene order, to the components of both objects (and of the Rigidbody's object when a collider
// sits on a child of its body). A pair is reported once when it starts touching; it may report
// again after it has been apart for a step. Pairs are only looked for where at least one side is
// a dynamic Rigidbody, or, for triggers, where one side moves (a Rigidbody, a CharacterController,
// or a collider whose transform has moved since it was added): two static colliders that never
// moved never report to each other.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/engine_system.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigidbody.h"

namespace ls {

class World;
class TypeRegistry;

/// Layer that default ray casts skip.
constexpr int kIgnoreRaycastLayer = 2;
/// Every layer bit. [Layers 0-31]
constexpr uint32_t kAllLayers = 0xffffffffu;
/// Every layer except kIgnoreRaycastLayer: what rays hit unless told otherwise.
constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

/// One contact as seen by the object that receives it. Valid only during the call.
struct Contact {
    /// The other side's collider.
    Collider* collider = nullptr;
    /// The receiver's own collider in this contact.
    Collider* this_collider = nullptr;
    /// The other side's body, if it has one.
    Rigidbody* rigidbody = nullptr;
    /// Deepest contact point, world space.
    glm::vec3 point{0};
    /// Surface normal at `point`, pointing from the other side toward the receiver.
    glm::vec3 normal{0, 1, 0};
    /// The other side's velocity minus the receiver's, world units per second.
    glm::vec3 relative_velocity{0};
    /// The other side's object.
    SceneObject& other() const { return collider->object(); }
};

/// The nearest hit of a ray.
struct RayHit {
    glm::vec3 point{0};
    /// Surface normal at `point`, unit length, facing the ray's origin side.
    glm::vec3 normal{0, 1, 0};
    /// From the ray's origin to `point`, world units.
    float distance = 0;
    Collider* collider = nullptr;
    /// The body the collider belongs to, if any.
    Rigidbody* rigidbody = nullptr;
    /// The collider's object.
    SceneObject* object() const { return collider ? &collider->object() : nullptr; }
};

/// The world's simulation. make_world installs it; components reach it through physics().
class PhysicsSystem : public EngineSystem {
  public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;

    /// Casts a ray from `origin` along `direction` (any length, normalised here), at most
    /// `max_distance` long; fills `hit` with the nearest collider on a layer of `layer_mask`.
    /// Triggers are skipped unless `hit_triggers`, and so are `ignored` and its descendants (an
    /// actor looking past its own body). [max_distance: > 0, infinity allowed]
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, RayHit* hit = nullptr,
                 float max_distance = std::numeric_limits<float>::infinity(),
                 uint32_t layer_mask = kDefaultRaycastLayers, bool hit_triggers = false,
                 const SceneObject* ignored = nullptr);
    /// Every collider whose shape overlaps the sphere, on a layer of `layer_mask`, triggers
    /// skipped unless asked; in scene order.
    std::vector<Collider*> overlap_sphere(const glm::vec3& center, float radius,
                                          uint32_t layer_mask = kAllLayers,
                                          bool hit_triggers = false);

    /// World gravity, world units per second squared. Default (0, -9.81, 0).
    glm::vec3 gravity() const;
    /// Layer collision matrix: whether bodies on layers `a` and `b` collide and report. Rays are
    /// filtered by their own mask only. Default: every pair collides. [Layers 0-31]
    void set_layers_collide(int a, int b, bool collide);

    /// Queues a touch between two colliders (a mover or projectile that found it by sweeping);
    /// it is reported like a simulated contact after the next step.
    void report_touch(Collider& a, Collider& b, const glm::vec3& point, const glm::vec3& normal);
    /// Brings the simulation up to date with component changes and moved transforms (queries do
    /// this themselves).
    void sync();
    /// Bodies in the simulation, static colliders included (tests and benchmarks).
    int body_count() const;

    /// Syncs moved transforms and changed components, steps the simulation by `dt` seconds,
    /// writes dynamic bodies back to their transforms, then delivers contacts and triggers.
    void physics_step(float dt) override;
    /// Forgets the touching pairs of the scene that goes.
    void scene_unloading() override;

    // -- Component side (the physics components call these; game code uses the components) --
    /// Registers or unregisters a component with the simulation; idempotent.
    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& b);
    void remove(Rigidbody& b);
    void add(HingeJoint& j);
    void remove(HingeJoint& j);
    /// The component's settings changed: its body is rebuilt at the next sync.
    void changed(Collider& c);
    void changed(Rigidbody& b);
    void changed(HingeJoint& j);
    /// Body state, for Rigidbody's accessors (world units, seconds, radians).
    glm::vec3 velocity(const Rigidbody& b) const;
    void set_velocity(Rigidbody& b, const glm::vec3& v);
    glm::vec3 angular_velocity(const Rigidbody& b) const;
    void set_angular_velocity(Rigidbody& b, const glm::vec3& v);
    void add_force(Rigidbody& b, const glm::vec3& f);
    bool is_sleeping(const Rigidbody& b) const;
    void wake_up(Rigidbody& b);
    /// The hinge's angle in degrees, 0 when not simulated.
    float hinge_angle(const HingeJoint& j) const;
    /// CharacterController::move: sweeps and slides the capsule by `delta`.
    MoveFlags move_character(CharacterController& c, const glm::vec3& delta, bool* grounded);

    /// The simulation's private state (Bullet lives only in the .cpp files).
    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

/// The current world's physics system, or null when the world has none.
PhysicsSystem* physics();
/// The physics system of `world`, or null.
PhysicsSystem* physics_of(World& world);

/// Registers the physics component types (colliders, Rigidbody, CharacterController, HingeJoint).
void register_physics_types(TypeRegistry& registry);

}  // namespace ls
