// People models: the hostage is told apart at a glance, so no civilian or soldier of any
// environment wears a colour near its jumpsuit's hue.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/scene_loader.h"
#include "support/harness.h"

namespace ls {
namespace {

Json recipe(const Json& recipes, const std::string& name) {
    for (const Json& r : recipes.at("models"))
        if (r.value("name", "") == name) return r;
    throw std::runtime_error("no recipe " + name);
}

/// Every colour [r, g, b(, a)] in a look, however deep in lists.
void colours(const Json& j, std::vector<glm::vec3>& out) {
    if (j.is_array() && j.size() >= 3 && j.size() <= 4 && j[0].is_number()) {
        out.push_back({j[0].get<float>(), j[1].get<float>(), j[2].get<float>()});
        return;
    }
    if (j.is_array() || j.is_object())
        for (const Json& v : j) colours(v, out);
}

/// Hue in degrees and saturation (0 to 1) of a colour.
glm::vec2 hue_saturation(glm::vec3 c) {
    float hi = std::max({c.x, c.y, c.z}), lo = std::min({c.x, c.y, c.z}), d = hi - lo;
    if (d <= 1e-6f) return {0, 0};
    float h = hi == c.x   ? std::fmod((c.y - c.z) / d, 6.0f)
              : hi == c.y ? (c.z - c.x) / d + 2
                          : (c.x - c.y) / d + 4;
    return {std::fmod(h * 60 + 360, 360.0f), d / hi};
}

TEST(PeopleModels, no_civilian_or_soldier_wears_a_colour_near_the_hostages_jumpsuit) {
    std::ifstream in(test::Harness::shipped_data() + "/models/recipes.json");
    Json recipes = Json::parse(in);
    const Json look = recipe(recipes, "hostage").at("look");
    glm::vec2 suit =
        hue_saturation({look["jumpsuit"][0], look["jumpsuit"][1], look["jumpsuit"][2]});
    EXPECT_GT(suit.y, 0.8f) << "a saturated colour reads at 15 px";
    for (const char* other : {"civilian", "soldier"}) {
        std::vector<glm::vec3> worn;
        colours(recipe(recipes, other).at("look"), worn);
        for (glm::vec3 c : worn) {
            glm::vec2 hs = hue_saturation(c);
            float apart = std::abs(hs.x - suit.x);
            apart = std::min(apart, 360 - apart);
            EXPECT_TRUE(hs.y < 0.35f || apart > 30)
                << other << " wears [" << c.x << ", " << c.y << ", " << c.z << "], hue " << hs.x
                << " near the jumpsuit's " << suit.x;
        }
    }
}

}  // namespace
}  // namespace ls
