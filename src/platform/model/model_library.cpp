/*
 * Reads glTF files through tinygltf into Model values, mirrored in x to suit the world's axes.
 * load turns a name into a path and keeps the results in two process-wide maps; read_file parses,
 * converts the meshes with mesh_of, then flattens the node tree. floats and indices check an
 * accessor against its buffer before reading from it, and a failed check throws with the path in
 * front. The mirror touches positions, normals, triangle order and node poses alike, so these must
 * change together.
 */
#include "platform/model/model_library.h"

#include <tiny_gltf.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace ls {

namespace {

namespace fs = std::filesystem;

// Never returns, so the code after a check may rely on what was checked.
[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw std::runtime_error(path + ": " + what);
}

/// A component read from its bytes: buffers promise no alignment.
template <class T>
T read_as(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

/// The buffer bytes behind accessor `a`, or a failure naming what it points past.
const std::vector<unsigned char>& data_of(const tinygltf::Model& g, const tinygltf::Accessor& a,
                                          const std::string& path) {
    // An accessor with no buffer view holds -1 and is refused here as well.
    if (a.bufferView < 0 || size_t(a.bufferView) >= g.bufferViews.size())
        fail(path, "an accessor's buffer view is out of range");
    const tinygltf::BufferView& v = g.bufferViews[size_t(a.bufferView)];
    if (v.buffer < 0 || size_t(v.buffer) >= g.buffers.size())
        fail(path, "a buffer view's buffer is out of range");
    return g.buffers[size_t(v.buffer)].data;
}

/// Reads accessor `index` as `n`-component floats (normalised integers become 0..1).
std::vector<float> floats(const tinygltf::Model& g, int index, int n, const std::string& path) {
    if (index < 0 || size_t(index) >= g.accessors.size()) fail(path, "accessor out of range");
    const tinygltf::Accessor& a = g.accessors[size_t(index)];
    if (tinygltf::GetNumComponentsInType(uint32_t(a.type)) != n)
        fail(path, "accessor " + std::to_string(index) + " has the wrong type");
    const auto& data = data_of(g, a, path);
    const tinygltf::BufferView& v = g.bufferViews[size_t(a.bufferView)];
    const int size = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
    if (size <= 0) fail(path, "accessor " + std::to_string(index) + ": unsupported components");
    // A byteStride of 0 means tightly packed: three floats then step by 12 bytes.
    const size_t stride = v.byteStride ? v.byteStride : size_t(size * n);
    const size_t start = v.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a full stride: 10 elements of 12 bytes at
    // stride 32 end at start + 300, not start + 320. A count of 0 skips the test, since count - 1
    // would wrap around.
    if (a.count && start + stride * (a.count - 1) + size_t(size * n) > data.size())
        fail(path, "accessor " + std::to_string(index) + " runs past its buffer");
    std::vector<float> out;
    out.reserve(a.count * size_t(n));
    for (size_t i = 0; i < a.count; ++i)
        for (int c = 0; c < n; ++c) {
            const unsigned char* p = &data[start + i * stride + size_t(c * size)];
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    out.push_back(read_as<float>(p));
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    out.push_back(float(*p) / 255.f);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                    out.push_back(float(read_as<uint16_t>(p)) / 65535.f);
                    break;
                default:
                    // Types with a known size but no conversion, such as signed shorts, end here.
                    fail(path, "accessor " + std::to_string(index) + ": unsupported components");
            }
        }
    return out;
}

// Widens 1-, 2- or 4-byte indices to 32 bits and refuses any that reach `vertices`, so mesh_of can
// offset them without a test of its own.
std::vector<uint32_t> indices(const tinygltf::Model& g, int index, size_t vertices,
                              const std::string& path) {
    std::vector<uint32_t> out;
    if (index < 0) {  // not indexed: the vertices in order
        for (uint32_t i = 0; i < vertices; ++i) out.push_back(i);
        return out;
    }
    if (size_t(index) >= g.accessors.size()) fail(path, "indices: accessor out of range");
    const tinygltf::Accessor& a = g.accessors[size_t(index)];
    const auto& data = data_of(g, a, path);
    const tinygltf::BufferView& v = g.bufferViews[size_t(a.bufferView)];
    const int size = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
    if (size != 1 && size != 2 && size != 4) fail(path, "indices of an unsupported type");
    const size_t start = v.byteOffset + a.byteOffset;
    // Indices are read back to back: 36 two-byte ones take 72 bytes.
    if (start + a.count * size_t(size) > data.size()) fail(path, "indices run past their buffer");
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = &data[start + i * size_t(size)];
        uint32_t k = size == 1 ? *p : size == 2 ? read_as<uint16_t>(p) : read_as<uint32_t>(p);
        if (k >= vertices) fail(path, "an index points past the vertices");
        out.push_back(k);
    }
    return out;
}

/// glTF's +X is the world's -X: mirror x, which turns the winding over too.
ModelMesh mesh_of(const tinygltf::Model& g, const tinygltf::Mesh& m, const std::string& path) {
    ModelMesh out;
    for (const tinygltf::Primitive& p : m.primitives) {
        // Points, lines, strips and fans are left out. The mesh still gets its entry, perhaps an
        // empty one, so mesh numbers stay in step.
        if (p.mode != TINYGLTF_MODE_TRIANGLES) continue;
        auto at = p.attributes.find("POSITION");
        if (at == p.attributes.end()) fail(path, "mesh \"" + m.name + "\" has no positions");
        std::vector<float> pos = floats(g, at->second, 3, path);
        const size_t n = pos.size() / 3;
        // An empty result means the attribute is absent, and the loop below fills in a default.
        // One that is present must have an element for each position, or that loop would read past
        // its end.
        auto optional = [&](const char* key, int comps) {
            auto it = p.attributes.find(key);
            if (it == p.attributes.end()) return std::vector<float>();
            if (it->second < 0 || size_t(it->second) >= g.accessors.size())
                fail(path,
                     std::string("mesh \"") + m.name + "\": " + key + ": accessor out of range");
            // Asks the accessor for its own component count first, because floats refuses a
            // mismatch and colours may come as RGB or RGBA.
            int found =
                tinygltf::GetNumComponentsInType(uint32_t(g.accessors[size_t(it->second)].type));
            if (found <= 0)
                fail(path, std::string("mesh \"") + m.name + "\": " + key + ": no type");
            std::vector<float> v = floats(g, it->second, found, path);
            if (v.size() / size_t(found) != n)
                fail(path, std::string("mesh \"") + m.name + "\": " + key + " count differs");
            if (found == comps) return v;
            std::vector<float> padded;  // RGB colours get alpha 1
            for (size_t i = 0; i < n; ++i) {
                for (int c = 0; c < found; ++c) padded.push_back(v[i * size_t(found) + size_t(c)]);
                // A colour of (0.2, 0.4, 0.6) becomes (0.2, 0.4, 0.6, 1).
                for (int c = found; c < comps; ++c) padded.push_back(1);
            }
            return padded;
        };
        std::vector<float> nrm = optional("NORMAL", 3), uv = optional("TEXCOORD_0", 2),
                           col = optional("COLOR_0", 4);
        // The primitives share one vertex list, so each one's indices move past the vertices
        // before it: after a primitive of 8 vertices, index 3 becomes 11.
        auto base = uint32_t(out.positions.size());
        for (size_t i = 0; i < n; ++i) {
            out.positions.push_back({-pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]});
            // Without normals in the file each vertex points straight up; none are worked out from
            // the triangles.
            out.normals.push_back(nrm.empty()
                                      ? glm::vec3(0, 1, 0)
                                      : glm::vec3(-nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]));
            out.uvs.push_back(uv.empty() ? glm::vec2(0) : glm::vec2(uv[i * 2], uv[i * 2 + 1]));
            out.colors.push_back(col.empty() ? glm::vec4(1)
                                             : glm::vec4(col[i * 4], col[i * 4 + 1], col[i * 4 + 2],
                                                         col[i * 4 + 3]));
        }
        std::vector<uint32_t> idx = indices(g, p.indices, n, path);
        // Swaps the last two corners, (0, 1, 2) into (0, 2, 1), to undo the turn of the winding by
        // the mirror. One or two leftover indices at the end are dropped.
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
            out.indices.insert(out.indices.end(),
                               {base + idx[i], base + idx[i + 2], base + idx[i + 1]});
    }
    for (const glm::vec3& p : out.positions)
        out.bounding_radius = std::max(out.bounding_radius, glm::length(p));
    return out;
}

// Uses the node's matrix when it has one, otherwise its translation, rotation and scale, where an
// absent part counts as identity.
glm::mat4 local_of(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        glm::mat4 m;
        // glTF and glm both store matrices column by column, so the 16 numbers copy straight
        // across.
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = float(n.matrix[size_t(i)]);
        glm::mat4 mirror = glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1));
        // Goes from the world's axes to the file's, applies the matrix there and comes back: a
        // translation of (2, 0, 0) becomes (-2, 0, 0).
        return mirror * m * mirror;
    }
    glm::mat4 m(1);
    if (n.translation.size() == 3)
        m = glm::translate(m, glm::vec3(-n.translation[0], n.translation[1], n.translation[2]));
    // The file stores x, y, z, w, while this constructor takes w first.
    if (n.rotation.size() == 4)  // mirrored in x: the y and z parts change sign
        m *= glm::mat4_cast(glm::quat(float(n.rotation[3]), float(n.rotation[0]),
                                      float(-n.rotation[1]), float(-n.rotation[2])));
    // Scale along the axes is the same in a mirrored frame, so no sign changes.
    if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
    return m;
}

}  // namespace

std::shared_ptr<const Model> ModelLibrary::read_file(const std::string& path) {
    tinygltf::TinyGLTF reader;
    tinygltf::Model g;
    std::string err, warn;
    bool binary = fs::path(path).extension() == ".glb";
    bool ok = binary ? reader.LoadBinaryFromFile(&g, &err, &warn, path)
                     : reader.LoadASCIIFromFile(&g, &err, &warn, path);
    if (!ok) fail(path, err.empty() ? "not a glTF 2.0 file" : err);
    auto model = std::make_shared<Model>();
    model->name = fs::path(path).stem().string();
    // One ModelMesh per file mesh, in file order, so a node's mesh number can be copied unchanged.
    for (const tinygltf::Mesh& m : g.meshes) model->meshes.push_back(mesh_of(g, m, path));
    // Depth first from the scene's roots, so parents come before their children.
    std::vector<int> roots;
    // defaultScene is -1 when the file names none; the first scene is used then.
    if (!g.scenes.empty())
        roots = g.scenes[size_t(std::max(0, g.defaultScene))].nodes;
    else
        for (size_t i = 0; i < g.nodes.size(); ++i) roots.push_back(int(i));
    std::vector<bool> seen(g.nodes.size(), false);
    std::vector<std::pair<int, int>> stack;  // node, parent's index in the model
    // Pushed in reverse, as the children are below, so that the first one is popped first and
    // siblings keep the file's order.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, -1});
    while (!stack.empty()) {
        auto [index, parent] = stack.back();
        stack.pop_back();
        // A node reached twice, through a cycle or a second parent, is refused; this also
        // guarantees that the loop ends.
        if (index < 0 || size_t(index) >= g.nodes.size() || seen[size_t(index)])
            fail(path, "node " + std::to_string(index) + " is out of range or in a cycle");
        seen[size_t(index)] = true;
        const tinygltf::Node& n = g.nodes[size_t(index)];
        if (n.mesh >= int(g.meshes.size())) fail(path, "node \"" + n.name + "\": no such mesh");
        model->nodes.push_back({n.name, parent, local_of(n), n.mesh});
        // Parents are numbered by place in the model, not in the file: if root 3 has child 0, they
        // become nodes 0 and 1, and the child's parent is 0.
        const int self = int(model->nodes.size()) - 1;
        for (auto c = n.children.rbegin(); c != n.children.rend(); ++c) stack.push_back({*c, self});
    }
    return model;
}

std::shared_ptr<const Model> ModelLibrary::load(const std::string& data_dir,
                                                const std::string& name) {
    // Keyed by normalised path, so "data" and "./data" share one parsed model.
    static std::map<std::string, std::shared_ptr<const Model>> cache;
    // By the name asked for as well: a scene load asks for the same models again and again, and
    // finding their files costs a look at the disk each time.
    static std::map<std::string, std::shared_ptr<const Model>, std::less<>> by_name;
    // The newline keeps the parts distinct: without it "a" with "bc" and "ab" with "c" would make
    // the same key.
    const std::string asked = data_dir + '\n' + name;
    if (auto it = by_name.find(asked); it != by_name.end()) return it->second;
    fs::path dir = fs::path(data_dir) / "models";
    fs::path file = dir / (name + ".glb");
    std::error_code ec;
    // With ec, a path that cannot be examined counts as no file instead of throwing.
    if (!fs::is_regular_file(file, ec)) file = dir / (name + ".gltf");
    const std::string key = file.lexically_normal().string();
    if (auto it = cache.find(key); it != cache.end()) return by_name[asked] = it->second;
    if (!fs::is_regular_file(file, ec)) fail(dir.string(), "no model named \"" + name + "\"");
    // The right side is evaluated first, so when read_file throws, neither map gains an entry and
    // the next ask tries again.
    return by_name[asked] = cache[key] = read_file(key);
}

}  // namespace ls
