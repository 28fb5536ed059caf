// modelgen: writes the default models of data/models/ from data/models/recipes.json.
//
//   modelgen DATA_DIR        (rewrites every generated model; a hand-made file is kept)
//
// A recipe names its kind, its look (colours and proportions) and where its nodes come from:
// the objects of a template (their names and poses), or a list of its own. A place (a building
// or a prop) is one node, "Place"; its `instances` each write NAME_SUFFIX with their own look
// over the recipe's, and a recipe's `palette` names the shared colours it starts from.
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <stdexcept>

#include "builders.h"
#include "gltf_out.h"

namespace fs = std::filesystem;
using namespace modelgen;

namespace {

Json read_json(const fs::path& p) {
    std::ifstream in(p);
    if (!in) throw std::runtime_error(p.string() + ": cannot be read");
    // The keys of each open object: a second one would silently replace the first, as the game
    // refuses it.
    std::vector<std::set<std::string>> open;
    // The top of the stack belongs to the innermost open object, so a key may appear again in a
    // nested or a sibling object. Returning true keeps the parsed value.
    auto no_repeats = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) open.emplace_back();
        if (event == Json::parse_event_t::object_end) open.pop_back();
        if (event == Json::parse_event_t::key &&
            !open.back().insert(parsed.get<std::string>()).second)
            throw std::runtime_error(p.string() + ": the key \"" + parsed.get<std::string>() +
                                     "\" is given twice in one object");
        return true;
    };
    // Parser errors gain the file's path here. The repeated-key error is not a Json::exception, so
    // it passes through with the path it already has.
    try {
        return Json::parse(in, no_repeats);
    } catch (const Json::exception& e) {
        throw std::runtime_error(p.string() + ": " + e.what());
    }
}

// A single number fills all three parts, so a scale of 2 means (2, 2, 2). An array must hold at
// least three numbers.
glm::vec3 vec3_of(const Json& o, const char* key, glm::vec3 fallback) {
    if (!o.contains(key)) return fallback;
    if (o[key].is_number()) return glm::vec3(o[key].get<float>());
    return {o[key][0].get<float>(), o[key][1].get<float>(), o[key][2].get<float>()};
}

/// The world's Euler order: Z, then X, then Y.
glm::quat euler(glm::vec3 d) {
    // Angles come in degrees. In a quaternion product the rightmost turn acts first, which is why
    // Z is written last.
    glm::vec3 r = glm::radians(d);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Looks through the whole subtree, so a group that draws nothing itself still counts when
// something below it does. Its pose is needed to place that descendant.
bool has_renderer(const Json& o) {
    for (const auto& c : o.value("components", Json::array()))
        if (c.value("type", "") == "MeshRenderer") return true;
    for (const auto& ch : o.value("children", Json::array()))
        if (has_renderer(ch)) return true;
    return false;
}

// Walks depth first and adds each object before its children, which gives the parent-first order
// that poses_of and write_gltf rely on. Children with no renderer in their subtree are skipped;
// the starting object is added without that test.
void add_objects(const Json& o, int parent, std::vector<OutNode>& out) {
    OutNode n;
    n.name = o.value("name", "");
    n.parent = parent;
    if (parent >= 0) {  // the root stays at the origin: the scene places it
        n.translation = vec3_of(o, "position", glm::vec3(0));
        n.rotation = euler(vec3_of(o, "rotation", glm::vec3(0)));
        n.scale = vec3_of(o, "scale", glm::vec3(1));
    }
    out.push_back(n);
    // An index rather than a reference, because the recursive calls grow `out` and may move its
    // elements.
    int self = int(out.size()) - 1;
    for (const auto& ch : o.value("children", Json::array()))
        if (has_renderer(ch)) add_objects(ch, self, out);
}

/// The nodes of a recipe: a template's objects (from `root`, a path below its top object) or
/// the recipe's own list.
std::vector<OutNode> layout(const Json& recipe, const fs::path& data) {
    std::vector<OutNode> out;
    if (!recipe.contains("template") && !recipe.contains("nodes")) {
        OutNode place;
        place.name = "Place";
        out.push_back(place);
        return out;
    }
    if (recipe.contains("template")) {
        Json o = read_json(data / recipe["template"].get<std::string>());
        std::string path = recipe.value("root", "");
        // Goes down one name per turn. For "Body/Gun", the first turn takes "Body" and sets `at`
        // to 5; the second finds no further slash, takes "Gun" and sets `at` to npos, which ends
        // the loop. An empty path keeps the top object.
        for (size_t at = 0; !path.empty() && at != std::string::npos;) {
            size_t slash = path.find('/', at);
            std::string name = path.substr(at, slash == std::string::npos ? slash : slash - at);
            // The search runs through all the children, so the last one wins if several share the
            // name.
            const Json* next = nullptr;
            if (o.contains("children"))
                for (const auto& ch : o["children"])
                    if (ch.value("name", "") == name) next = &ch;
            if (!next) throw std::runtime_error("root: no object \"" + name + "\"");
            Json child = *next;  // a copy: `next` lives inside `o`
            o = std::move(child);
            at = slash == std::string::npos ? slash : slash + 1;
        }
        add_objects(o, -1, out);
        return out;
    }
    // These nodes take a position and a rotation but no scale, which stays 1.
    for (const auto& n : recipe.at("nodes")) {
        OutNode node;
        node.name = n.at("name");
        node.translation = vec3_of(n, "position", glm::vec3(0));
        node.rotation = euler(vec3_of(n, "rotation", glm::vec3(0)));
        std::string parent = n.value("parent", "");
        // Only nodes already in `out` are searched, so a parent listed after its child is reported
        // as missing.
        for (size_t i = 0; i < out.size(); ++i)
            if (out[i].name == parent) node.parent = int(i);
        if (!parent.empty() && node.parent < 0)
            throw std::runtime_error("nodes: no parent \"" + parent + "\" before \"" + node.name +
                                     "\"");
        out.push_back(node);
    }
    return out;
}

// Multiplies poses down the tree in one pass, which works because a parent's matrix is ready
// before its children need it. A child 0.5 up under an unturned, unscaled parent 1 up ends at 1.5.
// Poses are kept by name, so of two nodes with the same name the later one stays.
Poses poses_of(const std::vector<OutNode>& nodes) {
    Poses poses;
    std::vector<glm::mat4> world(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        const OutNode& n = nodes[i];
        // Read from the right: a point is scaled, then turned, then moved.
        glm::mat4 local = glm::translate(glm::mat4(1), n.translation) * glm::mat4_cast(n.rotation) *
                          glm::scale(glm::mat4(1), n.scale);
        world[i] = n.parent < 0 ? local : world[size_t(n.parent)] * local;
        poses[n.name] = world[i];
    }
    return poses;
}

void build(MeshKit& kit, const Json& recipe, const Json& look, int variant, const Poses& poses) {
    const std::string kind = recipe.at("kind");
    if (kind == "soldier")
        build_soldier(kit, look);
    else if (kind == "civilian")
        build_civilian(kit, look, variant);
    else if (kind == "hostage")
        build_hostage(kit, look);
    else if (kind == "rifle") {
        // Names the part before building, since build_rifle is told only the scope's part.
        kit.part(look.at("body").get<std::string>());
        build_rifle(kit, look, {}, look.value("scopePart", ""));
    } else if (kind == "view_rifle")
        build_view_rifle(kit, look);
    else if (kind == "car")
        build_car(kit, look, poses);
    else if (kind == "truck")
        build_truck(kit, look, poses);
    else if (kind == "drone")
        build_drone(kit, look, poses);
    else if (is_place(kind))
        build_place(kit, kind, look);
    else
        throw std::runtime_error("kind: unknown \"" + kind + "\"");
}

// Decides whether a file must be left alone. A missing file may be written; one that exists but
// cannot be parsed is kept.
bool hand_made(const fs::path& file) {
    if (!fs::exists(file)) return false;
    try {
        // Without an "asset" object this indexes to null, and value() throws on null, so such a
        // file also counts as hand-made.
        return read_json(file)["asset"].value("generator", "") != kGeneratorMark;
    } catch (const std::exception&) {
        return true;  // not ours to overwrite
    }
}

// Makes one output file: lays out the nodes, builds all parts in a shared rest frame, bakes
// occlusion, moves each part into its own node's frame and writes the result. The check for a
// hand-made file comes first, so a kept file costs no building.
void make(const Json& recipe, const std::string& name, const Json& look, int variant,
          const fs::path& data) {
    fs::path file = data / "models" / (name + ".gltf");
    if (hand_made(file)) {
        std::cout << "modelgen: kept hand-made " << file.string() << "\n";
        return;
    }
    std::vector<OutNode> nodes = layout(recipe, data);
    Poses poses = poses_of(nodes);
    MeshKit kit;
    kit.set_uv_density(float(recipe.value("uvDensity", 2.0)));
    build(kit, recipe, look, variant, poses);
    // Baked while the parts still share one frame; the loop below moves them apart.
    const Json occ = recipe.value("occlusion", Json::object());
    kit.bake_occlusion(number_of(occ, "reach", 0.08f), number_of(occ, "strength", 1.0f),
                       occ.value("ground", false));
    // Shapes were built in the frame of `restNode` (the root when none is named).
    glm::mat4 rest(1);
    // Multiplying by this inverse gives poses as seen from the rest node. With the rest node 1 up
    // and a part's node 1.4 up, both unturned and unscaled, the part's pose becomes 0.4 up. An
    // unknown name makes at() throw.
    if (recipe.contains("restNode")) rest = glm::inverse(poses.at(recipe["restNode"]));
    for (auto& [part, mesh] : kit.parts()) {
        // Every built part needs a node of the same name, or its shapes would be lost from the
        // file. A node without a part is fine and is written with no mesh.
        auto it = std::find_if(nodes.begin(), nodes.end(),
                               [&](const OutNode& n) { return n.name == part; });
        if (it == nodes.end()) throw std::runtime_error("part \"" + part + "\" has no node");
        to_local(mesh, rest * poses.at(part));
        it->mesh = std::move(mesh);
    }
    write_gltf(file.string(), nodes);
    std::cout << "modelgen: wrote " << file.string() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    // Wrong usage exits with 2, and a failure while generating exits with 1.
    if (argc != 2) {
        std::cerr << "usage: modelgen DATA_DIR\n";
        return 2;
    }
    fs::path data = argv[1];
    fs::path recipes = data / "models" / "recipes.json";
    try {
        Json doc = read_json(recipes);
        const Json palettes = doc.value("palettes", Json::object());
        for (const auto& r : doc.at("models")) {
            const std::string name = r.at("name");
            try {
                Json base = r.at("look");
                if (r.contains("palette")) {
                    const std::string pal = r["palette"];
                    if (!palettes.contains(pal))
                        throw std::runtime_error("palette: no palette \"" + pal + "\"");
                    // The palette goes in first so the recipe's own look wins: a palette {a: 1, b:
                    // 2} under a look {b: 3} gives {a: 1, b: 3}. Only top-level keys are merged; a
                    // nested object is replaced whole.
                    Json merged = palettes[pal];
                    merged.update(base);
                    base = std::move(merged);
                }
                if (r.contains("instances")) {
                    for (const auto& [suffix, own] : r["instances"].items()) {
                        // Each instance starts from a fresh copy, so one instance's changes do not
                        // reach the next.
                        Json look = base;
                        look.update(own);
                        make(r, name + "_" + suffix, look, 0, data);
                    }
                    continue;
                }
                int variants = r.value("variants", 0);
                // Without variants there is one file under the plain name. With `variants` 3 the
                // files are NAME_0, NAME_1 and NAME_2, and the plain name is not written.
                if (variants == 0) make(r, name, base, 0, data);
                for (int v = 0; v < variants; ++v) {
                    Json look = base;
                    if (look.contains("paints"))  // a car per paint
                        look["paint"] = look["paints"][size_t(v) % look["paints"].size()];
                    make(r, name + "_" + std::to_string(v), look, v, data);
                }
            } catch (const std::exception& e) {
                // Adds the recipe file and the model's name, then ends the whole run. Models
                // written before this one stay on disk.
                throw std::runtime_error(recipes.string() + ": " + name + ": " + e.what());
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "modelgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
