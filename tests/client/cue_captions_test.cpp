// A drone closing in and a target near the end of its route get captions; a drone flying away
// and a target early on its route do not.
#include <gtest/gtest.h>

#include "client/cue_captions.h"
#include "support/harness.h"

namespace ls {
namespace {

std::vector<std::string> texts(const std::vector<ShownCaption>& shown) {
    std::vector<std::string> out;
    for (auto& s : shown) out.push_back(s.text);
    return out;
}

TEST(CueCaptions, ADroneClosingInAndATargetNearItsRoutesEnd) {
    test::Harness h;
    h.load(R"({ "name": "c", "objects": [
      { "name": "Drone", "tag": "Drone", "position": [0, 10, 60] },
      { "name": "Route", "components": [
          { "type": "WaypointPath", "fields": { "positions": [[0, 0, 0], [0, 0, 100]] } } ] },
      { "name": "Car", "position": [0, 0, 10], "components": [
          { "type": "WaypointMover", "fields": { "path": "/Route#WaypointPath", "speed": 0,
                                                 "startIndex": 1 } } ] } ]})");
    h.step();
    CueCaptions cues;
    using V = std::vector<std::string>;
    EXPECT_EQ(texts(cues.update(h.world(), {0, 0, 0})), V{});  // nothing to compare with yet
    h.at("/Drone").transform().set_position({0, 10, 55});
    EXPECT_EQ(texts(cues.update(h.world(), {0, 0, 0})), V{CueCaptions::kDrone});
    h.at("/Drone").transform().set_position({0, 10, 58});  // turning away
    EXPECT_EQ(texts(cues.update(h.world(), {0, 0, 0})), V{});
    h.at("/Drone").transform().set_position({0, 10, 200});
    h.at("/Car").transform().set_position({0, 0, 80});  // the last fifth of its route
    cues.update(h.world(), {0, 0, 0});
    h.at("/Drone").transform().set_position({0, 10, 150});  // closing in, but far away
    EXPECT_EQ(texts(cues.update(h.world(), {0, 0, 0})), V{CueCaptions::kEscape});
}

}  // namespace
}  // namespace ls
