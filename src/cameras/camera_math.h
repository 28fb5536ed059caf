// Blends shared by the follow cameras: angles along the shorter arc, rotations by normalised
// linear blend.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace ls::camera_math {

inline float clamp01(float t) {
    return t < 0 ? 0 : (t > 1 ? 1 : t);
}

/// Blends angle `from` toward `to` (degrees) along the shorter arc by `t`, clamped to [0, 1].
inline float lerp_angle(float from, float to, float t) {
    float delta = std::fmod(to - from, 360.0f);
    if (delta < 0) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    return from + delta * clamp01(t);
}

/// Normalised linear blend of two rotations by `t`, clamped to [0, 1], the short way round.
inline glm::quat nlerp(const glm::quat& from, glm::quat to, float t) {
    t = clamp01(t);
    if (glm::dot(from, to) < 0) to = -to;
    glm::quat q = from * (1 - t) + to * t;
    return glm::normalize(q);
}

}  // namespace ls::camera_math
