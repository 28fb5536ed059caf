// WaypointMover: moves its object along straight segments from waypoint to waypoint.
#pragma once

#include "kits/path_mover.h"

namespace ls {

class WaypointMover : public PathMover {
  public:
    /// The waypoint it heads for first (it starts from wherever it stands).
    int start_index = 0;
    /// The waypoint it heads for now.
    int target_index() const { return target_; }

    void on_start() override { target_ = start_index; }
    static void reflect(TypeBuilder<WaypointMover>& t);

  protected:
    void advance(float distance) override;

  private:
    int target_ = 0;
};

}  // namespace ls
