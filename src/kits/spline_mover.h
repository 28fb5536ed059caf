// SplineMover: moves its object along a smooth curve through the waypoints (Catmull-Rom), at an
// even speed, starting at the first waypoint. A looping path closes the curve back to the start.
#pragma once

#include <glm/glm.hpp>

#include <vector>

#include "kits/path_mover.h"

namespace ls {

class SplineMover : public PathMover {
  public:
    /// Distance travelled along the curve, world units.
    float travelled() const { return travelled_; }
    /// Length of the curve, world units.
    float length() const { return table_.empty() ? 0.0f : table_.back(); }
    /// Samples the curve again (after the waypoints moved).
    void path_changed();

    void on_start() override;
    static void reflect(TypeBuilder<SplineMover>& t);

  protected:
    void advance(float distance) override;

  private:
    glm::vec3 at(float s) const;
    std::vector<glm::vec3> samples_;
    std::vector<float> table_;  // arc length at each sample
    float travelled_ = 0;
};

}  // namespace ls
