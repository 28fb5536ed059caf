#include <gtest/gtest.h>

#include "actors/RayCast.h"
#include "platform/ui_image.h"
#include "support/harness.h"

namespace ls {
namespace {

// The aim looks down +Z; each case puts one object ahead of it, then the previous tint is
// known, so a ray that hits nothing shows whether the tint was kept.
TEST(AimRay, TheCrosshairTintFollowsTheTableAndAMissKeepsTheLastTint) {
    struct Case {
        const char* name;
        int layer;
        const char* tag;
        float distance;
        Color before;
        Color after;
    } cases[] = {
        {"enemy on layer 13", 13, "", 5, Color::white(), Color::red()},
        {"tagged object on layer 13", 13, "Wall", 5, Color::white(), Color::red()},
        {"drone off layer 13", 0, "Drone", 5, Color::white(), Color::red()},
        {"drone on layer 13", 13, "Drone", 5, Color::white(), Color::red()},
        {"wall", 0, "", 5, Color::red(), Color::white()},
        {"civilian tag off layer 13", 4, "AiCharater", 5, Color::red(), Color::white()},
        {"enemy beyond the range", 13, "", 12, Color::white(), Color::white()},
        {"wall beyond the range", 0, "", 12, Color::red(), Color::red()},
        {"ignore-rays layer", 2, "Drone", 5, Color::white(), Color::white()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Harness h;
        h.load(R"({ "objects": [
            { "name": "Canvas", "children": [ { "name": "CrossHair", "components": [
                { "type": "AnchoredRect" }, { "type": "Image" } ] } ] },
            { "name": "Aim", "components": [ { "type": "RayCast", "fields": {
                "Range": 10, "CrossHair": "/Canvas/CrossHair#Image" } } ] },
            { "name": "Thing", "layer": )" +
               std::to_string(c.layer) + R"(, "tag": ")" + c.tag + R"(", "position": [0, 0, )" +
               std::to_string(c.distance) +
               R"(], "components": [ { "type": "BoxCollider" } ] } ] })");
        Image& cross = h.get<Image>("/Canvas/CrossHair");
        cross.color = c.before;
        h.step(3);
        EXPECT_EQ(cross.color, c.after);
        // Aim at the open sky: nothing is hit and the tint stays.
        h.at("/Aim").transform().look_at({0, 10, 0.01f});
        h.step(3);
        EXPECT_EQ(cross.color, c.after);
    }
}

}  // namespace
}  // namespace ls
