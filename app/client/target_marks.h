// Marks over the people in the scope: enemies and civilians are told apart by the shape of
// their mark (a downward chevron for an enemy, a crossed-out ring for a civilian not to be
// shot), not by colour alone.
#pragma once

#include <imgui.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ls {

class World;
class SceneObject;

enum class TargetKind { Enemy, Civilian };

struct TargetMark {
    TargetKind kind;
    glm::vec3 head;  ///< where the mark floats, just above the target [world]
};

/// The enemies and civilians active now: the level's lists of the mission controller's level
/// set-up when there is one, and the kit's enemies, drones ("Drone") and walking civilians
/// ("AiCharater") besides.
std::vector<TargetMark> collect_targets(World& world);

/// collect_targets for every frame: the candidates are gathered from the tree only when the
/// world's objects, tags or layers or the level's lists change, and the marks reuse one buffer.
class TargetMarks {
  public:
    /// The marks now, as collect_targets gives them. Valid until the next call.
    const std::vector<TargetMark>& collect(World& world);

  private:
    bool stale(World& world) const;
    void gather(World& world);

    World* world_ = nullptr;
    uint64_t generation_ = 0;
    std::vector<SceneObject*> level_enemies_, level_civilians_;  // the level's lists, as gathered
    std::vector<SceneObject*> civilians_, enemies_;  // every candidate, active or not, in turn
    std::unordered_map<const SceneObject*, size_t> index_;  // candidate -> slot in seen_
    std::vector<char> seen_;
    std::vector<TargetMark> marks_;
};

/// Whether the aim ray rests on a civilian (a person the rules punish for a hit): the scope then
/// shows the civilian mark instead of the target brackets, whatever the rules' tint.
bool aim_on_civilian(World& world);

/// Draws each mark that projects inside the eyepiece circle (`centre`, `radius`, ImGui units;
/// `view_proj` maps the world to the screen of `screen` size), sized from the theme's caption
/// glyph height `caption` (ImGui units).
void draw_target_marks(ImDrawList* list, const std::vector<TargetMark>& marks,
                       const glm::mat4& view_proj, ImVec2 screen, ImVec2 centre, float radius,
                       float caption);

}  // namespace ls
