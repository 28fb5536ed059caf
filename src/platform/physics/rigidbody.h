// Rigidbody: makes its object's colliders (and those of descendants without a Rigidbody of their
// own) one body moved by the simulation, or, when kinematic, by its transform.
#pragma once

#include <glm/glm.hpp>

#include "platform/component.h"

namespace ls {

template <class T>
struct TypeBuilder;

class Rigidbody : public Component {
  public:
    /// Mass in kilograms. [Limit: > 0]
    float mass = 1.0f;
    /// Linear damping per second. [Limit: 0-1]
    float drag = 0.0f;
    /// Angular damping per second. [Limit: 0-1]
    float angular_drag = 0.05f;
    /// Continuous collision for fast bodies (sweeps a sphere of the body's size each step).
    bool continuous = false;
    /// Keeps the body upright: the simulation never turns it.
    bool freeze_rotation = false;

    /// A kinematic body follows its transform and pushes dynamic bodies; it ignores forces.
    bool is_kinematic() const { return kinematic_; }
    void set_kinematic(bool on);
    bool use_gravity() const { return use_gravity_; }

    /// Linear velocity in world units per second.
    glm::vec3 velocity() const;
    void set_velocity(const glm::vec3& v);
    glm::vec3 angular_velocity() const;
    void set_angular_velocity(const glm::vec3& radians_per_second);
    /// Changes the velocity at once by `delta` (world axes), whatever the mass.
    void add_velocity_change(const glm::vec3& delta);
    /// A force in newtons applied during the next physics step.
    void add_force(const glm::vec3& force);
    /// Whether the simulation has put the body to sleep.
    bool is_sleeping() const;
    void wake_up();

    /// Register with the physics system while enabled and active.
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    static void reflect(TypeBuilder<Rigidbody>& t);

  private:
    friend class PhysicsSystem;
    bool kinematic_ = false;
    bool use_gravity_ = true;
    // Held while no simulation body exists (inactive, or no physics system); copied in at creation.
    glm::vec3 velocity_{0};
    glm::vec3 angular_velocity_{0};
    glm::vec3 force_{0};
};

}  // namespace ls
