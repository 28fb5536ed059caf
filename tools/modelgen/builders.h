// The kinds of generated model; each builds its parts into a MeshKit from the recipe's look.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>

#include "mesh_kit.h"

namespace modelgen {

using Json = nlohmann::json;

/// Each node's pose in the model's rest space, by name.
using Poses = std::map<std::string, glm::mat4>;
/// Where node `name` sits in rest space; throws naming the node when there is none.
glm::vec3 position_of(const Poses& poses, const std::string& name);

/// Reads a colour [r, g, b] or [r, g, b, a] from look[key]; throws naming the key when absent.
glm::vec4 color_of(const Json& look, const std::string& key);
/// Reads a number from look[key], or `fallback` when absent.
float number_of(const Json& look, const std::string& key, float fallback);

/// Where a rifle sits in rest space: origin at the receiver, turned so its +Z is the muzzle.
struct RiflePose {
    glm::vec3 origin{0};
    glm::quat turn{1, 0, 0, 0};
};

/// A soldier in combat clothes holding his rifle (parts Hips, Chest, Head, ArmL, ArmR, Gun,
/// LegL, LegR).
void build_soldier(MeshKit& kit, const Json& look);
/// A civilian (parts Legs, Torso, Head); `variant` picks clothes, skin and hair from the
/// look's palettes, the same ones for the same variant and seed.
void build_civilian(MeshKit& kit, const Json& look, int variant);
/// The hostage (parts Legs, Torso, Head): one-colour jumpsuit, hands tied in front, a sack over
/// the head.
void build_hostage(MeshKit& kit, const Json& look);
/// A rifle whose look names its stock, magazine, muzzle, scope and bipod; the scope goes to
/// `scope_part` when not empty.
void build_rifle(MeshKit& kit, const Json& look, const RiflePose& pose,
                 const std::string& scope_part = "");
/// The rifle seen from the shooter's eye, held by gloved hands (parts Rifle and Hands).
void build_view_rifle(MeshKit& kit, const Json& look);
/// A car (parts named by the look: body, cabin, four wheels, an optional fuel tank).
void build_car(MeshKit& kit, const Json& look, const Poses& poses);
/// A truck (body, cab, four tyres).
void build_truck(MeshKit& kit, const Json& look, const Poses& poses);
/// A quadcopter (body with arms, four rotors).
void build_drone(MeshKit& kit, const Json& look, const Poses& poses);

/// Whether `kind` names a place (a building or a prop of a level's scenery).
bool is_place(const std::string& kind);
/// A place of `kind` filling the box look.size [w, h, d] on the ground, in one part (look.node,
/// "Place" when absent); throws naming the look's key that is missing or wrong.
void build_place(MeshKit& kit, const std::string& kind, const Json& look);

}  // namespace modelgen
