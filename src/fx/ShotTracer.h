// ShotTracer: the faint streak a shot leaves along its path. It runs from the muzzle toward the
// bullet and fades behind it, each point for `fade` seconds after the bullet passed it; near the
// muzzle it bends in from the barrel to the aim's line. Seen through the scope the rifle is up at
// the eye, so the streak leaves from just under the line of sight instead of the rifle in view.
// Presentation only (ShotEffects adds one per shot; the view draws its pieces as thin ribbons
// facing the eye).
#pragma once

#include <glm/glm.hpp>

#include <vector>

#include "platform/component.h"
#include "platform/reflection.h"

namespace ls {

/// One straight piece of a streak and its opacity (0-1).
struct TracerPiece {
    glm::vec3 from{0}, to{0};
    float alpha = 0;
};

class ShotTracer : public Component {
  public:
    /// Pieces a streak is drawn in: its fade runs along it in steps.
    static constexpr int kPieces = 6;

    /// The shot: where the aim's line starts and ends, the muzzle it leaves from, when it was
    /// fired and how fast the bullet flies. [scaled seconds, world units per second]
    glm::vec3 origin{0}, end{0}, muzzle{0};
    double fired_at = 0;
    float speed = 300;
    /// How long a point of the streak shows after the bullet passed it. [scaled seconds]
    float fade = 0.15f;
    /// Within this distance the streak bends in from the muzzle to the aim's line. [units]
    float converge = 40;
    /// Where the muzzle is seen from behind the scope: this far ahead of the eye along the
    /// line of sight and this far under it. [units]
    float scopedReach = 0.9f, scopedDrop = 0.06f;

    /// Seconds from the shot until nothing of the streak is left.
    float lifetime() const;
    /// Where the streak leaves from: the muzzle, or through the scope the one under the eye.
    glm::vec3 start(bool through_scope) const;
    /// Where the streak runs at distance `s` along the shot.
    glm::vec3 point_at(float s, bool through_scope = false) const;
    /// The streak's pieces at scaled time `now`, from the muzzle end; none before the shot or
    /// after it faded.
    std::vector<TracerPiece> pieces(double now, bool through_scope = false) const;

    /// Lists it in the world's registry<ShotTracer>() (what the client draws each frame).
    void on_enable() override;
    void on_disable() override;
    static void reflect(TypeBuilder<ShotTracer>& t);
};

}  // namespace ls
