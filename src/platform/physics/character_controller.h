// CharacterController: a capsule moved by code that slides along what it meets instead of passing
// through it. It is a collider too: rays hit it, triggers see it, dynamic bodies bounce off it.
#pragma once

#include "platform/physics/collider.h"

namespace ls {

/// What the last move touched.
enum class MoveFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
inline MoveFlags operator|(MoveFlags a, MoveFlags b) {
    return MoveFlags(int(a) | int(b));
}
inline bool any(MoveFlags f, MoveFlags bit) {
    return (int(f) & int(bit)) != 0;
}

class CharacterController : public CapsuleCollider {
  public:
    /// Steepest surface it counts as ground, degrees. [Limit: 0-90]
    float slope_limit = 45.0f;
    /// Gap kept between the capsule and what it touches, world units. [Limit: > 0]
    float skin_width = 0.02f;

    CharacterController() { center = {0, 1, 0}; }
    /// Moves by `delta` (world units) at once, sliding along obstacles; returns what it touched.
    /// Touches are reported as contacts after the next physics step.
    MoveFlags move(const glm::vec3& delta);
    /// The last move touched ground below (a surface no steeper than slope_limit).
    bool is_grounded() const { return grounded_; }
    MoveFlags collision_flags() const { return flags_; }

    static void reflect(TypeBuilder<CharacterController>& t);

  private:
    bool grounded_ = false;
    MoveFlags flags_ = MoveFlags::None;
};

}  // namespace ls
