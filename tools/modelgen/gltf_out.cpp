/*
 * Turns a list of posed nodes, some with meshes, into one glTF document and writes it out. Mesh
 * data is appended to a single shared buffer; views mark where each run of bytes lies, and
 * accessors say how to read it. Positions, normals, translations and rotations are mirrored in x
 * on the way, and triangles are turned over to match. A node's place in the list is also its glTF
 * index, so a parent has to come before its children.
 */
#include "gltf_out.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace modelgen {

const char* const kGeneratorMark = "longshot modelgen";

namespace {

float srgb_to_linear(float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

/// Appends `bytes` to the buffer as a view (4-byte aligned), returns the view's index.
int add_view(tinygltf::Model& g, const void* bytes, size_t size, int target) {
    // Padding comes before the offset is taken: a buffer of 10 bytes grows to 12, and the view
    // starts at 12.
    auto& data = g.buffers[0].data;
    while (data.size() % 4) data.push_back(0);
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = data.size();
    v.byteLength = size;
    v.target = target;
    const auto* p = static_cast<const unsigned char*>(bytes);
    data.insert(data.end(), p, p + size);
    g.bufferViews.push_back(v);
    return int(g.bufferViews.size()) - 1;
}

// With `normalized` set, a reader maps the integers to fractions, so an unsigned short of 65535
// reads as 1.0.
int add_accessor(tinygltf::Model& g, int view, int component, int type, size_t count,
                 bool normalized = false) {
    tinygltf::Accessor a;
    a.bufferView = view;
    a.componentType = component;
    a.type = type;
    a.count = count;
    a.normalized = normalized;
    g.accessors.push_back(a);
    return int(g.accessors.size()) - 1;
}

/// The mesh in glTF's axes: x mirrored, so the winding turns over too.
int add_mesh(tinygltf::Model& g, const std::string& name, const PartMesh& m) {
    // Mirrors copies, since the caller's mesh is const and stays in the world's axes.
    std::vector<glm::vec3> pos(m.positions), nrm(m.normals);
    for (auto& p : pos) p.x = -p.x;
    for (auto& n : nrm) n.x = -n.x;
    // Recipes give display colours; glTF's COLOR_0 is linear. 16 bits keep the dark tones smooth.
    std::vector<uint16_t> col;
    for (const glm::vec4& c : m.colors)
        for (int i = 0; i < 4; ++i) {
            // Clamped first, because a value outside 0 to 1 would not fit the 16 bits after
            // scaling. Alpha is not a display colour and skips the curve.
            float v = std::clamp(c[i], 0.f, 1.f);
            col.push_back(uint16_t(std::lround((i < 3 ? srgb_to_linear(v) : v) * 65535)));
        }
    tinygltf::Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    // Index 0 is the one material that write_gltf adds before any mesh.
    prim.material = 0;
    int a_pos =
        add_accessor(g, add_view(g, pos.data(), pos.size() * 12, TINYGLTF_TARGET_ARRAY_BUFFER),
                     TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, pos.size());
    // glTF requires the bounds of POSITION. They are taken from the mirrored points, so they match
    // the bytes in the buffer.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (auto& p : pos) lo = glm::min(lo, p), hi = glm::max(hi, p);
    g.accessors[size_t(a_pos)].minValues = {lo.x, lo.y, lo.z};
    g.accessors[size_t(a_pos)].maxValues = {hi.x, hi.y, hi.z};
    prim.attributes["POSITION"] = a_pos;
    prim.attributes["NORMAL"] =
        add_accessor(g, add_view(g, nrm.data(), nrm.size() * 12, TINYGLTF_TARGET_ARRAY_BUFFER),
                     TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, nrm.size());
    prim.attributes["TEXCOORD_0"] =
        add_accessor(g, add_view(g, m.uvs.data(), m.uvs.size() * 8, TINYGLTF_TARGET_ARRAY_BUFFER),
                     TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, m.uvs.size());
    prim.attributes["COLOR_0"] = add_accessor(
        g, add_view(g, col.data(), col.size() * 2, TINYGLTF_TARGET_ARRAY_BUFFER),
        TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, m.colors.size(), true);
    std::vector<uint16_t> idx;
    // Swapping the last two corners turns 0, 1, 2 into 0, 2, 1, which keeps the front faces in
    // front after the mirroring. Leftover indices that do not make a whole triangle are dropped.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
        idx.insert(idx.end(), {uint16_t(m.indices[i]), uint16_t(m.indices[i + 2]),
                               uint16_t(m.indices[i + 1])});
    // Indices are stored in 16 bits, and 65535 itself is reserved by glTF, so the highest usable
    // index is 65534. The throw comes before the narrowed indices reach the buffer.
    if (m.positions.size() > 65535) throw std::runtime_error(name + ": too many vertices");
    prim.indices = add_accessor(
        g, add_view(g, idx.data(), idx.size() * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
        TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, idx.size());
    tinygltf::Mesh mesh;
    mesh.name = name;
    mesh.primitives.push_back(prim);
    g.meshes.push_back(mesh);
    return int(g.meshes.size()) - 1;
}

}  // namespace

void write_gltf(const std::string& path, const std::vector<OutNode>& nodes) {
    namespace fs = std::filesystem;
    tinygltf::Model g;
    g.asset.version = "2.0";
    g.asset.generator = kGeneratorMark;
    g.buffers.resize(1);
    // Only the file name, without a folder, so the .gltf and its .bin can be moved together.
    g.buffers[0].uri = fs::path(path).stem().string() + ".bin";
    tinygltf::Material paint;  // white: the colours are in the vertices
    paint.name = "VertexColour";
    paint.pbrMetallicRoughness.metallicFactor = 0;
    paint.pbrMetallicRoughness.roughnessFactor = 0.8;
    g.materials.push_back(paint);
    tinygltf::Scene scene;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const OutNode& n = nodes[i];
        tinygltf::Node out;
        out.name = n.name;
        // Parts of the pose that equal glTF's defaults are left out of the file.
        if (n.translation != glm::vec3(0))
            out.translation = {-n.translation.x, n.translation.y, n.translation.z};
        // glTF orders a quaternion x, y, z, w, while glm's constructor takes w first.
        if (n.rotation != glm::quat(1, 0, 0, 0))  // mirrored in x: y and z parts change sign
            out.rotation = {n.rotation.x, -n.rotation.y, -n.rotation.z, n.rotation.w};
        if (n.scale != glm::vec3(1)) out.scale = {n.scale.x, n.scale.y, n.scale.z};
        if (!n.mesh.empty()) out.mesh = add_mesh(g, n.name, n.mesh);
        // Added before it is linked, and its parent is looked up in the same list, so the parent's
        // entry must already exist.
        g.nodes.push_back(out);
        if (n.parent < 0)
            scene.nodes.push_back(int(i));
        else
            g.nodes[size_t(n.parent)].children.push_back(int(i));
    }
    g.scenes.push_back(scene);
    g.defaultScene = 0;
    tinygltf::TinyGLTF writer;
    // The flags in order: images not embedded, buffer not embedded (it goes to the .bin), indented
    // text, and no binary .glb.
    if (!writer.WriteGltfSceneToFile(&g, path, false, false, true, false))
        throw std::runtime_error(path + ": could not be written");
}

}  // namespace modelgen
