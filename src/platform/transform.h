// Position, rotation and scale of a scene object, local to its parent, with derived world values.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ls {

class SceneObject;

/// Axis convention: +X right, +Y up, +Z forward. Euler angles are degrees, applied Z, then X,
/// then Y (roll, pitch, yaw), and read back in [0, 360).
class Transform {
  public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    const glm::vec3& local_position() const { return local_position_; }
    const glm::quat& local_rotation() const { return local_rotation_; }
    const glm::vec3& local_scale() const { return local_scale_; }
    void set_local_position(const glm::vec3& p);
    void set_local_rotation(const glm::quat& q);
    void set_local_scale(const glm::vec3& s);
    glm::vec3 local_euler_angles() const;
    void set_local_euler_angles(const glm::vec3& degrees);

    /// World-space values, derived from the parent chain.
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossy_scale() const;
    void set_position(const glm::vec3& world);
    void set_rotation(const glm::quat& world);
    glm::vec3 euler_angles() const;
    void set_euler_angles(const glm::vec3& degrees);

    /// Local-to-world matrix.
    glm::mat4 local_to_world() const;
    glm::mat4 world_to_local() const { return glm::inverse(local_to_world()); }
    glm::vec3 transform_point(const glm::vec3& local) const;
    glm::vec3 inverse_transform_point(const glm::vec3& world) const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    /// Moves by `delta` in world space.
    void translate(const glm::vec3& delta) { set_position(position() + delta); }
    /// Turns so that forward points at `target` (world), keeping `up` as near vertical as it can.
    void look_at(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});

    /// Bumped on every change of this transform or an ancestor's; physics uses it to sync.
    uint64_t version() const;
    /// Its parent changed: what was derived from the old chain is stale here and below.
    void reparented() const { invalidate(); }
    /// Bumped on every change of any transform in the process; lets physics skip a sync when
    /// nothing moved.
    static uint64_t any_change() { return changes_; }

    static glm::quat euler_to_quat(const glm::vec3& degrees);
    static glm::vec3 quat_to_euler(const glm::quat& q);
    /// A rotation whose forward is `forward` and whose up is as near `up` as it can be.
    static glm::quat look_rotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});

  private:
    // The world matrix and rotation as last derived, and what they were derived from: valid while
    // the parent, the parent's own derivation (its stamp) and this transform's version stay.
    // A change marks the transform and everything below it stale at once, so a valid one has
    // valid ancestors and is read without walking up the chain.
    struct Derived {
        glm::mat4 matrix{1};
        glm::quat rotation{1, 0, 0, 0};
        const Transform* parent = nullptr;
        uint64_t parent_stamp = 0;
        uint64_t version = 0;
        bool valid = false;
    };
    const Derived& derived() const;
    void changed() {
        ++version_;
        ++changes_;
        invalidate();
    }
    /// Marks this and its subtree stale; stops where both caches already are (all below are too).
    void invalidate() const;
    static inline uint64_t changes_ = 0;
    SceneObject& owner_;
    glm::vec3 local_position_{0};
    glm::quat local_rotation_{1, 0, 0, 0};
    glm::vec3 local_scale_{1};
    uint64_t version_ = 0;
    mutable Derived derived_;
    mutable uint64_t stamp_ = 0;          // bumped each time derived_ is derived again
    mutable uint64_t chain_version_ = 0;  // version() as last summed, while chain_valid_
    mutable bool chain_valid_ = false;
};

}  // namespace ls
