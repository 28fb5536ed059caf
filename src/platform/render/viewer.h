// Viewer: where the picture is seen from, for the systems that spend less on what is out of view
// or far off when a scene holds a big crowd.
#pragma once

#include <glm/glm.hpp>

namespace ls {

class World;

/// Where the player looks from: the camera drawn last (highest depth) and the cone round its
/// picture.
struct Viewer {
    glm::vec3 position{0}, forward{0, 0, 1};
    float cos_half_angle = 2;  // above 1: nothing counts as in view

    /// Whether `p` lies in the cone; `distance2` is its squared distance from the eye.
    bool sees(const glm::vec3& p, float& distance2) const;
};

/// The world's viewer now; with no active camera, one that sees nothing.
Viewer viewer_of(World& world);

}  // namespace ls
