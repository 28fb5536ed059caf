// Models: the shipped glTF files carry every node the data draws, a bad reference names where
// it is, and a headless world reads them without a GPU.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "platform/model/model_library.h"
#include "platform/render/renderer.h"
#include "platform/scene_loader.h"
#include "platform/world.h"
#include "support/harness.h"

namespace ls {
namespace {

namespace fs = std::filesystem;

/// Every "model": "name/node" field under templates/ and scenes/, with where it is.
std::vector<std::pair<std::string, std::string>> model_fields() {
    std::vector<std::pair<std::string, std::string>> out;
    const fs::path data = test::Harness::shipped_data();
    for (const char* dir : {"templates", "scenes"})
        for (auto& f : fs::recursive_directory_iterator(data / dir)) {
            if (f.path().extension() != ".json") continue;
            std::ifstream in(f.path());
            // A std::function, because the lambda has to call itself by name. It captures f by
            // reference for the path, so it must not outlive this pass of the loop.
            std::function<void(const Json&)> walk = [&](const Json& j) {
                if (j.is_object())
                    for (auto& [k, v] : j.items()) {
                        // Only string values are collected. The walk goes on into v either way, so
                        // an object that happens to sit under the key "model" is still searched.
                        if (k == "model" && v.is_string()) out.push_back({f.path().string(), v});
                        walk(v);
                    }
                else if (j.is_array())
                    for (const Json& v : j) walk(v);
            };
            walk(Json::parse(in));
        }
    return out;
}

TEST(Models, EveryModelTheDataNamesLoadsWithTheNodeItDraws) {
    auto fields = model_fields();
    // Guards the loop below, which would pass without checking anything if the walk found no
    // fields.
    ASSERT_GT(fields.size(), 40u);
    for (auto& [file, ref] : fields) {
        // "soldier/Chest" splits into the model "soldier" and the node "Chest". With no slash,
        // both substr calls return the whole text, so the reference is looked up as a model and as
        // a node of the same name.
        size_t slash = ref.find('/');
        auto model = ModelLibrary::load(test::Harness::shipped_data(), ref.substr(0, slash));
        const ModelMesh* mesh = model->part(ref.substr(slash + 1));
        ASSERT_NE(mesh, nullptr) << file << ": " << ref;
        // Three indices make a triangle, so a part needs more than ten triangles to pass. This
        // catches a node that exists but holds next to no geometry.
        EXPECT_GT(mesh->indices.size(), 30u) << file << ": " << ref << " draws almost nothing";
        // Colours run parallel to positions, one for each vertex.
        EXPECT_EQ(mesh->colors.size(), mesh->positions.size()) << ref;
    }
}

TEST(Models, EachLookOfAVariedActorCarriesTheSameParts) {
    // Looks are numbered from 0, so "civilian_" with 8 looks covers civilian_0 to civilian_7, and
    // each of them must have every node listed.
    struct Case {
        std::string prefix;
        int looks;
        std::vector<std::string> nodes;
    };
    const std::vector<Case> cases = {
        {"civilian_", 8, {"Legs", "Torso", "Head"}},
        {"traffic_car_", 4, {"TrafficCar", "Cabin", "WheelFL", "WheelFR", "WheelRL", "WheelRR"}},
    };
    for (const Case& c : cases)
        for (int i = 0; i < c.looks; ++i) {
            auto model =
                ModelLibrary::load(test::Harness::shipped_data(), c.prefix + std::to_string(i));
            for (const auto& n : c.nodes)
                EXPECT_NE(model->part(n), nullptr) << c.prefix << i << "/" << n;
        }
}

TEST(Models, AMissingModelOrNodeFailsNamingFileObjectAndField) {
    test::Harness h(test::Harness::shipped_data());
    // Three ways a reference can fail: the model is unknown, the model exists but the node does
    // not, and the text has no slash to split at.
    const struct {
        std::string ref, says;
    } cases[] = {
        {"nosuch/Chest", "no model named \"nosuch\""},
        {"soldier/Tail", "model \"soldier\" has no node \"Tail\""},
        {"soldier", "expected \"model/node\""},
    };
    for (const auto& c : cases) {
        // The renderer sits on B, a child of A, so the error has to give the full path /A/B and
        // not just the name of the object.
        Json doc = Json::parse(R"({ "objects": [ { "name": "A", "children": [ { "name": "B",
          "components": [ { "type": "MeshRenderer", "fields": { "model": ")" +
                               c.ref + R"(" } } ] } ] } ] })");
        try {
            h.world().loader().build_json(doc, "bad.json");
            // Reached only if the build did not throw. An exception of another type is not caught
            // below, and GoogleTest reports it as a failure.
            ADD_FAILURE() << c.ref << " loaded";
        } catch (const LoadError& e) {
            std::string m = e.what();
            EXPECT_NE(m.find("bad.json"), std::string::npos) << m;
            EXPECT_NE(m.find("/A/B"), std::string::npos) << m;
            EXPECT_NE(m.find("model"), std::string::npos) << m;
            EXPECT_NE(m.find(c.says), std::string::npos) << m;
        }
    }
}

TEST(Models, ComponentsAtAnyByteOffsetAreReadAndBadIndicesFailNamingTheFile) {
    // One pad byte, three positions, three 16-bit indices, three 32-bit indices: all unaligned.
    std::string bin(1, '\0');
    // Appends the value's bytes in the machine's own order, which matches glTF's little-endian
    // buffers on a little-endian machine.
    auto put = [&](const auto& v) { bin.append(reinterpret_cast<const char*>(&v), sizeof v); };
    for (float f : {1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f, 9.f}) put(f);
    for (uint16_t i : {2, 1, 0}) put(i);
    for (uint32_t i : {1, 0, 2}) put(i);
    struct Case {
        const char* name;
        int positions_view, indices;  // indices: -1 none, 1 the 16-bit, 2 the 32-bit accessor
        // The indices expected after loading, with the last two of the triangle swapped. Positions
        // are mirrored in X, which would turn the triangle inside out, and the swap restores its
        // facing: the stored 2, 1, 0 comes back as 2, 0, 1.
        std::vector<uint32_t> triangle;
        std::string error;  // "" when the file loads
    };
    // With no index accessor the vertices are taken in order, so 0, 1, 2 becomes 0, 2, 1. View 7
    // does not exist, as the file has only views 0 to 3. View 3 does exist but names buffer 4,
    // while the file has only buffer 0.
    const Case cases[] = {
        {"none", 0, -1, {0, 2, 1}, ""},
        {"short", 0, 1, {2, 0, 1}, ""},
        {"int", 0, 2, {1, 2, 0}, ""},
        {"noview", 7, -1, {}, "an accessor's buffer view is out of range"},
        {"nobuffer", 3, -1, {}, "a buffer view's buffer is out of range"},
    };
    test::TempDir dir;
    dir.write("tri.bin", bin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share tri.bin and differ only in the view of the position accessor and in
        // whether the primitive has an "indices" field, and which accessor that names.
        const std::string file = dir.write(
            std::string(c.name) + ".gltf",
            R"({
          "asset": { "version": "2.0" },
          "buffers": [ { "uri": "tri.bin", "byteLength": )" +
                std::to_string(bin.size()) + R"( } ],
          "bufferViews": [ { "buffer": 0, "byteOffset": 1, "byteLength": 36 },
                           { "buffer": 0, "byteOffset": 37, "byteLength": 6 },
                           { "buffer": 0, "byteOffset": 43, "byteLength": 12 },
                           { "buffer": 4, "byteOffset": 0, "byteLength": 12 } ],
          "accessors": [
            { "bufferView": )" +
                std::to_string(c.positions_view) + R"(, "componentType": 5126,
              "count": 3, "type": "VEC3" },
            { "bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR" },
            { "bufferView": 2, "componentType": 5125, "count": 3, "type": "SCALAR" } ],
          "meshes": [ { "name": "Tri", "primitives": [ { "attributes": { "POSITION": 0 })" +
                (c.indices < 0 ? std::string() : ", \"indices\": " + std::to_string(c.indices)) +
                R"( } ] } ],
          "nodes": [ { "name": "Tri", "mesh": 0 } ] })");
        try {
            auto model = ModelLibrary::read_file(file);
            // A file that loads although its case expects an error stops the test here, before the
            // geometry is compared.
            ASSERT_EQ(c.error, "");
            ASSERT_EQ(model->meshes.size(), 1u);
            const ModelMesh& m = model->meshes[0];
            // The stored positions are 1 to 9 in order, so the first vertex 1, 2, 3 becomes -1, 2,
            // 3. The values are exact in float, which allows a plain equality check.
            const std::vector<glm::vec3> mirrored = {{-1, 2, 3}, {-4, 5, 6}, {-7, 8, 9}};
            EXPECT_EQ(m.positions, mirrored);
            EXPECT_EQ(m.indices, c.triangle);
        } catch (const std::runtime_error& e) {
            // The whole message is compared, so the file's path must come first. A case meant to
            // load has an empty error, so a reader's message after the path fails here as well.
            EXPECT_EQ(std::string(e.what()), file + ": " + c.error);
        }
    }
}

TEST(Models, AHeadlessMissionDrawsModelsFromCpuDataAndOpensNoVideo) {
    // A precondition: if something earlier in this process had opened video, the same check at the
    // end would prove nothing about this world.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    test::Harness h(test::Harness::shipped_data());
    h.load_scene(5);
    h.step(30);
    // Counts renderers that refer to a model. Without a fair number of them, the video check below
    // could pass simply because the scene uses no models.
    int with_model = 0;
    h.world().for_each_object([&](SceneObject& o) {
        for (Renderer* r : o.get_components<Renderer>())
            if (!r->model.empty()) ++with_model;
    });
    EXPECT_GT(with_model, 10);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "a headless world opened the video system";
}

TEST(Models, CiviliansOfALevelDoNotAllLookTheSame) {
    test::Harness h(test::Harness::shipped_data());
    h.load_scene(5);
    h.step(2);
    // A set, so its size is the number of different models in use, however many civilians share
    // one.
    std::set<std::string> looks;
    h.world().for_each_object([&](SceneObject& o) {
        // rfind with position 0 can match only at the start, which makes this a "starts with"
        // test: "Civilian 3" passes and "Old Civilian" does not.
        if (o.active_in_hierarchy() && o.name().rfind("Civilian", 0) == 0)
            for (Renderer* r : o.get_components_in_children<Renderer>(true))
                looks.insert(r->model.model);
    });
    // Built only for the failure message, so that it lists the looks that were found.
    std::string seen;
    for (auto& l : looks) seen += " " + l;
    EXPECT_GE(looks.size(), 3u) << "every civilian of the level in one or two looks:" << seen;
}

}  // namespace
}  // namespace ls
