// Colliders: the solid or trigger shapes of an object. A collider belongs to the Rigidbody on its
// own object or nearest ancestor (which moves it); without one it is static and simply follows its
// transform. Trigger colliders never push: they report entries instead.
#pragma once

#include <glm/glm.hpp>

#include "platform/component.h"

namespace ls {

template <class T>
struct TypeBuilder;
class Rigidbody;

/// Shape kinds, for code that reads collider geometry (the navigation builder).
enum class ColliderShape { Box, Sphere, Capsule };

/// Base of every collider. Enable or disable it with set_enabled; size changes apply at the next
/// physics step or query.
class Collider : public Component {
  public:
    /// Offset of the shape from the object's origin, in the object's local space.
    glm::vec3 center{0};
    /// A trigger reports entries (on_trigger_enter) and never collides.
    bool is_trigger = false;

    virtual ColliderShape shape() const = 0;
    /// Half-size of the shape's local bounding box, before the object's scale.
    virtual glm::vec3 half_extents() const = 0;
    /// The Rigidbody that moves this collider (own object or nearest ancestor), or null (static).
    Rigidbody* attached_rigidbody() const;
    /// Marks the shape as changed, so the physics world rebuilds it (call after editing fields).
    void shape_changed();
    void set_trigger(bool on);

    /// Register with the physics system while enabled and active.
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

  protected:
    /// The fields every collider has (center, isTrigger).
    template <class T>
    static void reflect_common(TypeBuilder<T>& t);
};

/// A box of `size` (full edge lengths, local units) around `center`.
class BoxCollider : public Collider {
  public:
    glm::vec3 size{1};
    ColliderShape shape() const override { return ColliderShape::Box; }
    glm::vec3 half_extents() const override { return size * 0.5f; }
    static void reflect(TypeBuilder<BoxCollider>& t);
};

/// A sphere of `radius` around `center` (scaled by the largest axis of the object's scale).
class SphereCollider : public Collider {
  public:
    float radius = 0.5f;
    ColliderShape shape() const override { return ColliderShape::Sphere; }
    glm::vec3 half_extents() const override { return glm::vec3(radius); }
    static void reflect(TypeBuilder<SphereCollider>& t);
};

/// A capsule along the local Y axis: `height` is the full height, caps included. [Limit: height
/// >= 2 * radius; a shorter height becomes a sphere]
class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;
    ColliderShape shape() const override { return ColliderShape::Capsule; }
    glm::vec3 half_extents() const override {
        return {radius, glm::max(height * 0.5f, radius), radius};
    }
    static void reflect(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace ls
