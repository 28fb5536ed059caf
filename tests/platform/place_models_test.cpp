// Place models: every building and prop of a level fills the box its collider blocks, stands on
// the ground and stays low-poly, so what stops a bullet looks solid and the software renderer
// keeps its pace.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/model/model_library.h"
#include "platform/scene_loader.h"
#include "support/harness.h"

namespace ls {
namespace {

namespace fs = std::filesystem;

/// An object drawn by a place model, with the box its collider blocks.
struct Placed {
    std::string where, model;
    glm::vec3 size{0}, centre{0};
    bool collides = false;
};

glm::vec3 vec3_of(const Json& j) {
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

std::vector<Placed> placed_models() {
    std::vector<Placed> out;
    const fs::path data = test::Harness::shipped_data();
    for (const char* dir : {"templates/environments", "templates/levels"})
        for (auto& f : fs::recursive_directory_iterator(data / dir)) {
            if (f.path().extension() != ".json") continue;
            std::ifstream in(f.path());
            std::function<void(const Json&)> walk = [&](const Json& o) {
                Placed p;
                p.where = f.path().filename().string() + ": " + o.value("name", "");
                for (const Json& c : o.value("components", Json::array())) {
                    const Json& fields = c.value("fields", Json::object());
                    if (c.value("type", "") == "MeshRenderer" && fields.contains("model")) {
                        std::string ref = fields["model"];
                        if (ref.size() > 6 && ref.substr(ref.size() - 6) == "/Place")
                            p.model = ref.substr(0, ref.size() - 6);
                    }
                    if (c.value("type", "") == "BoxCollider") {
                        p.collides = true;
                        p.size = vec3_of(fields.at("size"));
                        if (fields.contains("center")) p.centre = vec3_of(fields["center"]);
                    }
                }
                if (!p.model.empty()) out.push_back(p);
                for (const Json& ch : o.value("children", Json::array())) walk(ch);
            };
            walk(Json::parse(in));
        }
    return out;
}

struct Bounds {
    glm::vec3 lo{1e9f}, hi{-1e9f};
};

Bounds bounds_of(const ModelMesh& m) {
    Bounds b;
    for (const glm::vec3& p : m.positions) b.lo = glm::min(b.lo, p), b.hi = glm::max(b.hi, p);
    return b;
}

TEST(PlaceModels, EachFillsTheBoxItsColliderBlocksAndStandsOnTheGround) {
    auto placed = placed_models();
    ASSERT_FALSE(placed.empty());
    for (const Placed& p : placed) {
        if (!p.collides) continue;
        auto model = ModelLibrary::load(test::Harness::shipped_data(), p.model);
        const ModelMesh* mesh = model->part("Place");
        ASSERT_NE(mesh, nullptr) << p.where;
        const Bounds b = bounds_of(*mesh);
        const glm::vec3 lo = p.centre - p.size / 2.f, hi = p.centre + p.size / 2.f;
        const std::string at = p.where + " (" + p.model + ")";
        EXPECT_NEAR(b.lo.y, lo.y, 0.05f) << at << " floats or sinks";
        // Its height: at least most of the box (a shot stopped in mid-air shows why), at most a
        // rooftop more.
        EXPECT_GE(b.hi.y, hi.y - 0.1f * p.size.y - 0.05f) << at << " is lower than its collider";
        EXPECT_LE(b.hi.y, hi.y + 3.0f) << at;
        for (int axis : {0, 2}) {
            // Awnings, balconies and a lamp's arm may reach out; the body covers the box.
            EXPECT_LE(b.lo[axis], lo[axis] + 0.3f * p.size[axis]) << at << " axis " << axis;
            EXPECT_GE(b.hi[axis], hi[axis] - 0.3f * p.size[axis]) << at << " axis " << axis;
            EXPECT_GE(b.lo[axis], lo[axis] - 2.5f) << at << " axis " << axis;
            EXPECT_LE(b.hi[axis], hi[axis] + 2.5f) << at << " axis " << axis;
        }
    }
}

TEST(PlaceModels, BuildingsTakeAFewHundredTrianglesAndPropsFewerThanTwoHundred) {
    for (const Placed& p : placed_models()) {
        auto model = ModelLibrary::load(test::Harness::shipped_data(), p.model);
        const ModelMesh* mesh = model->part("Place");
        ASSERT_NE(mesh, nullptr) << p.where;
        const bool building = p.collides ? p.size.x * p.size.z >= 30 : mesh->bounding_radius > 5;
        const size_t budget = building ? 600 : 200;
        EXPECT_LE(mesh->indices.size() / 3, budget) << p.where << " (" << p.model << ")";
    }
}

}  // namespace
}  // namespace ls
