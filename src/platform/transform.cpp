/*
 * Keeps a local position, rotation and scale, and derives world values through the parent chain.
 * Setters store a local value and call changed(), which marks the caches of this transform and its
 * descendants stale; world setters first convert into the parent's space. The next read through
 * derived() rebuilds the matrix and rotation, parents first. version() keeps a cache of its own,
 * filled in the same parent-first order, and invalidate() depends on that order.
 */
#include "platform/transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>

#include "platform/scene_object.h"

namespace ls {

namespace {
float wrap360(float deg) {
    // fmod keeps the sign, so -90 becomes 270. Adding 360 to a tiny negative angle can round to
    // 360 itself, hence the snap to 0 just below the top.
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0;
    return r;
}
}  // namespace

glm::quat Transform::euler_to_quat(const glm::vec3& d) {
    glm::vec3 r = glm::radians(d);
    // The rightmost factor acts first. quat_to_euler() reads its matrix elements on the basis of
    // this exact order, so the two must change together.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::quat_to_euler(const glm::quat& qin) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(qin));
    // m = Ry * Rx * Rz; m[2][1] (column 2, row 1) = -sin(x).
    float sx = -m[2][1];
    // Rounding can push the value slightly past 1, where asin would return NaN.
    sx = glm::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // The elements read here all carry a factor cos(x), which fades to nothing near a pitch of 90
    // degrees and leaves atan2 only rounding noise. The limit lies at about 89.2 degrees.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all of the turn into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        // At this pitch yaw and roll turn about the same axis, so only their combination can be
        // recovered: (90, 30, 10) reads back as (90, 20, 0), the same rotation.
        z = 0;
    }
    return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

glm::quat Transform::look_rotation(const glm::vec3& forward, const glm::vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    // The cross product vanishes when up is parallel to forward, so Z stands in for it, and X
    // serves as the right axis if forward lies along Z as well. Looking straight up with the
    // default up gives right = -X and up = +Z.
    if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    // The columns are the images of the X, Y and Z axes, which makes forward the rotated +Z.
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

void Transform::set_local_position(const glm::vec3& p) {
    local_position_ = p;
    changed();
}
void Transform::set_local_rotation(const glm::quat& q) {
    local_rotation_ = glm::normalize(q);
    changed();
}
void Transform::set_local_scale(const glm::vec3& s) {
    local_scale_ = s;
    changed();
}
glm::vec3 Transform::local_euler_angles() const {
    return quat_to_euler(local_rotation_);
}
void Transform::set_local_euler_angles(const glm::vec3& d) {
    set_local_rotation(euler_to_quat(d));
}

// Derived with the same products as a walk up the chain would make, so a cached value is the
// very value an uncached one would be; only what changed is multiplied again.
const Transform::Derived& Transform::derived() const {
    SceneObject* p = owner_.parent();
    const Transform* parent = p ? &p->transform() : nullptr;
    // Valid here means valid all the way up, so the parent's stamp can be read as it stands.
    if (derived_.valid && derived_.parent == parent &&
        derived_.parent_stamp == (parent ? parent->stamp_ : 0) && derived_.version == version_)
        return derived_;
    // The parent is derived before its stamp is read, because deriving it may raise that stamp; a
    // stamp read earlier would make this entry look stale at the next check.
    const Derived* up = parent ? &parent->derived() : nullptr;
    uint64_t parent_stamp = parent ? parent->stamp_ : 0;
    // Scale acts first, then rotation, then translation.
    glm::mat4 m = glm::translate(glm::mat4(1), local_position_) * glm::mat4_cast(local_rotation_) *
                  glm::scale(glm::mat4(1), local_scale_);
    derived_.matrix = up ? up->matrix * m : m;
    // Composed from quaternions rather than taken out of the matrix, so scale in the chain cannot
    // distort it.
    derived_.rotation = up ? up->rotation * local_rotation_ : local_rotation_;
    derived_.parent = parent;
    derived_.parent_stamp = parent_stamp;
    derived_.version = version_;
    derived_.valid = true;
    // Children compare this stamp with the one they stored, so raising it tells them that their
    // product is out of date.
    ++stamp_;
    return derived_;
}

glm::mat4 Transform::local_to_world() const {
    return derived().matrix;
}

glm::vec3 Transform::position() const {
    // Needs only the parent's matrix, so reading a position does not derive this transform's own.
    if (SceneObject* p = owner_.parent()) return p->transform().transform_point(local_position_);
    return local_position_;
}

glm::quat Transform::rotation() const {
    return derived().rotation;
}

// Multiplies scales axis by axis and ignores rotations between levels, so it is only approximate.
// Under a parent scaled (2, 1, 1), a child turned 90 degrees about Z still reports (2, 1, 1),
// though its Y axis is the one stretched.
glm::vec3 Transform::lossy_scale() const {
    if (SceneObject* p = owner_.parent()) return p->transform().lossy_scale() * local_scale_;
    return local_scale_;
}

// Goes through the inverse of the parent's matrix, which exists only while no ancestor has a zero
// scale on an axis.
void Transform::set_position(const glm::vec3& world) {
    if (SceneObject* p = owner_.parent())
        set_local_position(p->transform().inverse_transform_point(world));
    else
        set_local_position(world);
}

void Transform::set_rotation(const glm::quat& world) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    if (SceneObject* p = owner_.parent())
        set_local_rotation(glm::inverse(p->transform().rotation()) * world);
    else
        set_local_rotation(world);
}

glm::vec3 Transform::euler_angles() const {
    return quat_to_euler(rotation());
}
void Transform::set_euler_angles(const glm::vec3& d) {
    set_rotation(euler_to_quat(d));
}

glm::vec3 Transform::transform_point(const glm::vec3& local) const {
    return glm::vec3(local_to_world() * glm::vec4(local, 1));
}
glm::vec3 Transform::inverse_transform_point(const glm::vec3& world) const {
    return glm::vec3(world_to_local() * glm::vec4(world, 1));
}
void Transform::look_at(const glm::vec3& target, const glm::vec3& up) {
    glm::vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f) return;
    set_rotation(look_rotation(dir, up));
}

uint64_t Transform::version() const {
    if (chain_valid_) return chain_version_;
    SceneObject* p = owner_.parent();
    // Own counter plus the parent's sum: 3 here and 5 above give 8. Counters only grow, so under
    // unchanged parents a change anywhere in the chain raises the sum.
    chain_version_ = version_ + (p ? p->transform().version() : 0);
    chain_valid_ = true;
    return chain_version_;
}

void Transform::invalidate() const {
    // Filling either cache fills the same cache in each ancestor first. If both are stale here,
    // nothing below can be valid, and repeated changes to a stale subtree stop at its top.
    if (!derived_.valid && !chain_valid_) return;
    derived_.valid = false;
    chain_valid_ = false;
    for (size_t i = 0; i < owner_.child_count(); ++i) owner_.child(i)->transform().invalidate();
}

}  // namespace ls
