// Shapes for generated models: each part of a model is a list of coloured solids (ellipsoids,
// limbs, boxes, cylinders) built in the model's rest space; ambient occlusion is baked into the
// vertex colours from the distance field of every solid, then each part moves into its node's
// own frame.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace modelgen {

/// One part's triangles; positions in the rest space of the whole model until moved.
struct PartMesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;
    std::vector<uint32_t> indices;
    std::vector<bool> lit;  ///< per vertex: keeps its colour through the occlusion bake
    bool empty() const { return indices.empty(); }
};

/// A solid as a signed distance, for the occlusion bake.
struct Solid {
    enum Kind { Ellipsoid, Limb, Box } kind = Box;
    glm::vec3 a{0}, b{0};        ///< ellipsoid: centre, radii; limb: ends; box: centre, half extent
    float ra = 0, rb = 0;        ///< limb radii at a and b
    glm::quat turn{1, 0, 0, 0};  ///< box orientation
    float distance(glm::vec3 p) const;
};

/// Builds the parts of one model.
class MeshKit {
  public:
    /// Where the following shapes go.
    void part(const std::string& name) { current_ = name; }
    /// Texture coordinates per metre (for patterned materials). [> 0]
    void set_uv_density(float d) { uv_density_ = d; }
    /// Whether the following shapes take the baked occlusion; a wall of a few big faces does
    /// not, as its corners' shade would spread over the whole face.
    void set_occluded(bool occluded) { occluded_ = occluded; }

    /// An ellipsoid; `lowest` clips it below that latitude (-90: whole, 0: upper half) [degrees].
    void ellipsoid(glm::vec3 centre, glm::vec3 radii, glm::vec4 color, int segments = 10,
                   float lowest = -90);
    /// A rounded limb from `a` to `b`, radius `ra` at a tapering to `rb` at b.
    void limb(glm::vec3 a, glm::vec3 b, float ra, float rb, glm::vec4 color, int segments = 8);
    /// A box, turned by `turn` about its centre; `top` scales the top face in x and z (a taper).
    void box(glm::vec3 centre, glm::vec3 half, glm::vec4 color, glm::quat turn = {1, 0, 0, 0},
             glm::vec2 top = {1, 1});
    /// A capped cylinder from `a` to `b`.
    void cylinder(glm::vec3 a, glm::vec3 b, float r, glm::vec4 color, int segments = 12);
    /// A flat rectangle facing up (markings on the ground): two triangles, no solid.
    void quad(glm::vec3 centre, glm::vec2 half, glm::vec4 color);
    /// A cone from a base disc at `base` up to `apex`, its sides alternating `color` and `other`.
    void cone(glm::vec3 base, glm::vec3 apex, float r, glm::vec4 color, glm::vec4 other,
              int segments = 8);

    /// Darkens every vertex by how closed-in it is by the solids (and the ground at y = 0 when
    /// `ground`); `reach` is the distance the occlusion looks out to [metres].
    void bake_occlusion(float reach, float strength, bool ground);
    /// The parts, by name.
    std::map<std::string, PartMesh>& parts() { return parts_; }

  private:
    PartMesh& mesh() { return parts_[current_]; }
    void add_vertex(PartMesh& m, glm::vec3 p, glm::vec3 n, glm::vec4 c);
    float scene_distance(glm::vec3 p, bool ground) const;

    std::map<std::string, PartMesh> parts_;
    std::vector<Solid> solids_;
    std::string current_ = "root";
    float uv_density_ = 2;
    bool occluded_ = true;
};

/// Moves `m` from rest space into a frame whose rest-space pose is `pose`.
void to_local(PartMesh& m, const glm::mat4& pose);

}  // namespace modelgen
