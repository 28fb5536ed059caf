// LevelBriefing: the panel a level pick opens on the level selection, before Play. It reads the
// level from the mission scene's own data (its objective text, its time limit, its start, its
// enemies and civilians) and the bullets from the rules, or the level's own time limit and
// bullets (LevelTerms) where it sets them, as the mission does, and draws a top-down tactical map:
// the player's post, the targets, the civilians and the distance to the nearest target.
//   { "type": "LevelBriefing", "fields": { "panel": "/Canvas/SafeArea/Briefing",
//     "missionScene": "03-gameplay", "title": "...#Text", "objective": "...#Text",
//     "bullets": "...#Text", "timeLimit": "...#Text", "distance": "...#Text", "map": "..." } }
#pragma once

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class Text;
class World;

/// What a briefing shows of one level, as the mission scene holds it.
struct BriefingFacts {
    std::string objective;
    int bullets = 0;
    /// The mission clock runs, from `seconds`.
    bool timed = false;
    float seconds = 0;
    /// The player's post, the way it faces and its right (world x, z).
    glm::vec3 post{0};
    glm::vec2 facing{0, 1};
    glm::vec2 right{1, 0};
    std::vector<glm::vec3> targets;
    std::vector<glm::vec3> civilians;
    /// Metres from the post to the nearest target (0 with none).
    float nearest_target() const;
};

/// Every level of mode `mode` of the scene `scene` of the build list, by 0-based index; an
/// entry is empty, with a log line saying where, when the scene lacks that level.
std::vector<std::optional<BriefingFacts>> read_briefings(World& world, const std::string& scene,
                                                         int mode);
/// The same, remembered while the world's templates stay as they are (a staged contract or
/// custom level changes them), so a visit to the level selection does not rebuild the scene.
std::vector<std::optional<BriefingFacts>> remembered_briefings(World& world,
                                                               const std::string& scene, int mode);
/// Reads level `level` (0-based) of mode `mode` from the scene `scene` of the build list;
/// nothing, with a log line saying where, when the scene lacks it.
std::optional<BriefingFacts> read_briefing(World& world, const std::string& scene, int mode,
                                           int level);

/// Where a world point falls on a map of `size` pixels that shows `facts` with the post's
/// facing up, all points inside with a margin; (0, 0) is the map's centre, y up. [pixels]
glm::vec2 map_point(const BriefingFacts& facts, const glm::vec3& p, glm::vec2 size);

/// "1:15" for 75 seconds.
std::string clock_minutes(float seconds);

class LevelBriefing : public Component {
  public:
    Ref<SceneObject> panel;
    /// The build-list name of the mission scene the levels are read from.
    std::string missionScene = "03-gameplay";
    Ref<Text> title, objective, bullets, timeLimit, distance;
    /// The map's area (an AnchoredRect); its marks are made as its children.
    Ref<SceneObject> map;

    /// Opens the briefing of level `levelNum` (1-based) of the saved mode.
    void Show(int levelNum);
    /// Opens the briefing of a level read elsewhere (a contract, a player's level), headed
    /// `heading`.
    void show_facts(const BriefingFacts& facts, const std::string& heading);
    void Hide();
    bool showing() const;

    static void reflect(TypeBuilder<LevelBriefing>& t);

  private:
    void fill(const BriefingFacts& facts, const std::string& heading);
    void draw_map(const BriefingFacts& facts);
    SceneObject& mark(size_t i);

    std::vector<Ref<SceneObject>> marks_;
    std::optional<int> read_mode_;
    std::vector<std::optional<BriefingFacts>> levels_;
};

}  // namespace ls
