/*
 * Turns a mission level into a panel of facts with a small map. read_briefings builds the mission
 * scene's objects from its file, goes from the gameManager to the mode's level container and takes
 * one BriefingFacts per level; remembered_briefings keeps those results between visits. Show picks
 * a level from them, fill writes the labels and draw_map places reusable marks through map_point.
 * A failed lookup logs a line and leaves entries empty, and Show then leaves the panel as it was.
 */
#include "controls/level_briefing.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "game_core/objects.h"
#include "game_core/progress_keys.h"
#include "mission/LevelTerms.h"
#include "mission/Levels.h"
#include "mission/gameManager.h"
#include "mission/level_rules.h"
#include "platform/log.h"
#include "platform/rect_transform.h"
#include "platform/reflection.h"
#include "platform/scene_loader.h"
#include "platform/translation.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "platform/world.h"

namespace ls {

namespace {

// More than half of the largest mark (18 / 2 = 9), so a mark on the edge of the fitted area still
// lies inside the map.
constexpr float kMapMargin = 22;  // [pixels]
constexpr Color kPostColor{0.30f, 0.65f, 1.0f, 1};
constexpr Color kTargetColor{0.95f, 0.25f, 0.20f, 1};
constexpr Color kCivilianColor{0.92f, 0.92f, 0.88f, 1};
constexpr Color kSightColor{0.95f, 0.80f, 0.30f, 0.8f};
constexpr int kSightDots = 9;

// Drops the height and scales to length 1. A vector that points straight up or down has next to no
// length on the ground, so it falls back to +z instead of dividing by almost zero.
glm::vec2 flat(const glm::vec3& v) {
    glm::vec2 f{v.x, v.z};
    float n = glm::length(f);
    return n > 1e-4f ? f / n : glm::vec2{0, 1};
}

void positions_of(SceneObject* container, std::vector<glm::vec3>& out) {
    if (!container) return;
    for (size_t i = 0; i < container->child_count(); ++i)
        out.push_back(container->child(i)->transform().position());
}

/// The facts of one level object of a mode's level set-up.
BriefingFacts facts_of(const gameManager& gm, SceneObject& level, int index) {
    BriefingFacts f;
    // Both lists may be shorter than the number of levels; a level past their end keeps the
    // defaults, an empty objective and no clock.
    if (index < static_cast<int>(gm.StoryTxt.size())) f.objective = gm.StoryTxt[index];
    if (index < static_cast<int>(gm.AllLevelsData.size())) {
        f.timed = gm.AllLevelsData[index].IfLevelConsistTime;
        f.seconds = gm.AllLevelsData[index].LevelsTime;
    }
    f.bullets = level_rules::bullets_for_level(index);
    // What the mission will use: the level's own terms where it sets them.
    if (const LevelTerms* terms = LevelTerms::of(level)) {
        if (terms->sets_time()) f.seconds = terms->time_limit;
        if (terms->sets_bullets()) f.bullets = terms->bullets;
        if (terms->sets_objective()) f.objective = terms->objective;
    }
    // The same children the level set-up reads: start, [civilians,] enemies.
    if (SceneObject* start = level.child(0)) {
        // Without a start object the defaults of BriefingFacts stand: the post at the origin,
        // facing +z.
        f.post = start->transform().position();
        f.facing = flat(start->transform().forward());
        f.right = flat(start->transform().right());
    }
    // The rules for the index, not the children themselves, decide the layout: the enemies are
    // child 2 on a level with civilians and child 1 on one without.
    bool civilians = level_rules::has_civilians(index);
    if (civilians) positions_of(level.child(1), f.civilians);
    positions_of(level.child(civilians ? 2 : 1), f.targets);
    return f;
}

/// Map coordinates before fitting: metres right of and ahead of the post.
glm::vec2 local(const BriefingFacts& f, const glm::vec3& p) {
    // With the post at (10, 0, 5), facing +z and its right along +x, the point (13, 0, 25) becomes
    // (3, 20). Height is ignored.
    glm::vec2 d{p.x - f.post.x, p.z - f.post.z};
    return {glm::dot(d, f.right), glm::dot(d, f.facing)};
}

}  // namespace

float BriefingFacts::nearest_target() const {
    float best = 0;
    for (size_t i = 0; i < targets.size(); ++i) {
        // Measured in three dimensions, so a target on a roof is farther away than its place on
        // the flat map suggests.
        float d = glm::length(targets[i] - post);
        if (i == 0 || d < best) best = d;
    }
    return best;
}

std::vector<std::optional<BriefingFacts>> read_briefings(World& world, const std::string& scene,
                                                         int mode) {
    // Sized before any check, so each early return still hands back one empty entry per level and
    // read_briefing can index the result.
    std::vector<std::optional<BriefingFacts>> out(level_rules::kLevelsPerMode);
    int index = world.build_list().index_of(scene);
    if (index < 0) {
        log_line("LevelBriefing: the build list has no scene \"" + scene + "\"; no briefing");
        return out;
    }
    std::string file =
        world.config().data_dir + "/scenes/" + world.build_list().scenes[size_t(index)].file;
    // Owns the built objects only until this function returns. The pointers taken below stay valid
    // that long, and BriefingFacts holds plain values, so nothing refers to the objects
    // afterwards.
    std::vector<std::unique_ptr<SceneObject>> roots;
    try {
        roots = world.loader().build_file(file);
    } catch (const std::exception& e) {
        log_line(std::string("LevelBriefing: ") + e.what() + "; no briefing");
        return out;
    }
    const gameManager* gm = nullptr;
    for (auto& r : roots)
        if (!gm) gm = r->get_component_in_children<gameManager>(true);
    if (!gm) {
        log_line("LevelBriefing: " + file + " holds no gameManager; no briefing");
        return out;
    }
    // A mode outside the list and an empty slot in it both end as null and share the log line
    // below.
    SceneObject* modes = mode >= 0 && mode < static_cast<int>(gm->ModeContainer.size())
                             ? gm->ModeContainer[size_t(mode)].get()
                             : nullptr;
    auto* levels = modes ? modes->get_component_in_children<Levels>(true) : nullptr;
    SceneObject* container = levels ? levels->LevelsContainer.get() : nullptr;
    if (!container) {
        log_line(
            fmt::format("LevelBriefing: {}: mode {} has no level set-up; no briefing", file, mode));
        return out;
    }
    // The child's position in the container is also the index into the objective, time and bullet
    // data, so reordering the levels in the scene changes which data they get.
    for (int i = 0; i < level_rules::kLevelsPerMode; ++i)
        if (SceneObject* level = container->child(size_t(i)))
            out[size_t(i)] = facts_of(*gm, *level, i);
    return out;
}

std::vector<std::optional<BriefingFacts>> remembered_briefings(World& world,
                                                               const std::string& scene, int mode) {
    // Building the mission scene costs a load; its facts stand while the templates are unchanged.
    using Key = std::tuple<uint64_t, std::string, int>;
    // Shared by all briefings and kept for the life of the process, so it survives a change of
    // scene.
    static std::map<Key, std::vector<std::optional<BriefingFacts>>> remembered;
    // The revision is part of the key: after a template change the old entries no longer match and
    // the scene is read again.
    Key key{world.templates().revision(), world.config().data_dir + "/" + scene, mode};
    if (auto it = remembered.find(key); it != remembered.end()) return it->second;
    // Entries of past revisions would pile up otherwise. Callers receive copies, so clearing the
    // map leaves their lists intact.
    if (remembered.size() >= 16) remembered.clear();
    return remembered[key] = read_briefings(world, scene, mode);
}

std::optional<BriefingFacts> read_briefing(World& world, const std::string& scene, int mode,
                                           int level) {
    // Checked first because the level is used as an index into the list below.
    if (!level_rules::is_level_index(level)) {
        log_line(fmt::format("LevelBriefing: no level {} (0 to {}); no briefing", level,
                             level_rules::kLastLevel));
        return std::nullopt;
    }
    // Builds the whole scene at each call, unlike remembered_briefings.
    std::optional<BriefingFacts> f = read_briefings(world, scene, mode)[size_t(level)];
    if (!f) log_line(fmt::format("LevelBriefing: {}: mode {} has no level {}", scene, mode, level));
    return f;
}

// Fits the post, targets and civilians into the map with one scale for both axes, so directions
// and proportions hold. With one target 100 m straight ahead on a 244 by 244 map, the room is 200
// by 200 and the scale 2, which puts the post at y = -100 and the target at y = 100.
glm::vec2 map_point(const BriefingFacts& facts, const glm::vec3& p, glm::vec2 size) {
    glm::vec2 lo{0, 0}, hi{0, 0};  // the post is always on the map
    auto extend = [&](const std::vector<glm::vec3>& points) {
        for (const glm::vec3& q : points) {
            glm::vec2 l = local(facts, q);
            lo = glm::min(lo, l);
            hi = glm::max(hi, l);
        }
    };
    extend(facts.targets);
    extend(facts.civilians);
    // At least one metre, so points that share a line or a spot do not cause a division by zero.
    glm::vec2 span = glm::max(hi - lo, glm::vec2(1.0f));
    // A map smaller than its two margins still gets a positive scale.
    glm::vec2 room = glm::max(size - glm::vec2(2 * kMapMargin), glm::vec2(1.0f));
    float scale = std::min(room.x / span.x, room.y / span.y);
    return (local(facts, p) - (lo + hi) * 0.5f) * scale;
}

std::string clock_minutes(float seconds) {
    // Rounded before the split, so 59.6 seconds reads "1:00" and not "0:60"; negative time counts
    // as zero.
    int s = static_cast<int>(std::lround(std::max(seconds, 0.0f)));
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

bool LevelBriefing::showing() const {
    // Asks for the panel's own flag, so an inactive parent does not make it count as closed.
    return panel && panel->active_self();
}

void LevelBriefing::Show(int levelNum) {
    int mode = prefs().get_int(progress_keys::SceneNumber);
    // The mission scene is built once per mode and visit: a pick after that costs nothing.
    if (!read_mode_ || *read_mode_ != mode) {
        levels_ = remembered_briefings(world(), missionScene, mode);
        read_mode_ = mode;
    }
    // Level 5 is entry 4. For 0 the cast wraps to a huge index, which is why the number itself is
    // tested before the index is used.
    size_t i = static_cast<size_t>(levelNum - 1);
    if (levelNum < 1 || i >= levels_.size() || !levels_[i]) {
        log_line(
            fmt::format("LevelBriefing: mode {} has no level {}; no briefing", mode, levelNum));
        return;  // the pick still stands: the Play button is the level selection's own
    }
    fill(*levels_[i], fmt::format(N_("LEVEL {}"), levelNum));
    set_active(panel, true);
}

// Touches neither the saved mode nor levels_, so a later Show still finds its list.
void LevelBriefing::show_facts(const BriefingFacts& facts, const std::string& heading) {
    fill(facts, heading);
    set_active(panel, true);
}

void LevelBriefing::Hide() {
    set_active(panel, false);
}

void LevelBriefing::fill(const BriefingFacts& facts, const std::string& heading) {
    // Each label is optional: a scene may leave out any of them and the rest are still filled.
    if (title) title->text = heading;
    if (objective) objective->text = facts.objective;
    if (bullets)
        bullets->text = facts.bullets == 1 ? fmt::format("{} BULLET", facts.bullets)
                                           : fmt::format("{} BULLETS", facts.bullets);
    if (timeLimit)
        timeLimit->text = facts.timed
                              ? fmt::format(N_("TIME LIMIT {}"), clock_minutes(facts.seconds))
                              : N_("NO TIME LIMIT");
    if (distance)
        distance->text = facts.targets.empty() ? ""
                                               : fmt::format(N_("TARGET AT {} M"),
                                                             std::lround(facts.nearest_target()));
    draw_map(facts);
}

SceneObject& LevelBriefing::mark(size_t i) {
    // Reuses the mark of slot `i` or makes one in an empty slot. draw_map has checked `map` before
    // this runs, so a new mark gets a parent.
    if (i < marks_.size() && marks_[i]) return *marks_[i];
    SceneObject& o = world().create_object("Mark" + std::to_string(i), map.get());
    o.add_component<AnchoredRect>();
    o.add_component<Image>()->raycast_target = false;
    if (i >= marks_.size()) marks_.resize(i + 1);
    marks_[i] = &o;
    return o;
}

void LevelBriefing::draw_map(const BriefingFacts& facts) {
    auto* area = map ? map->get_component<AnchoredRect>() : nullptr;
    if (!area) return;
    // This is the area's size in pixels only while its anchors meet in one point; on a stretched
    // area it would be a difference to the parent's size.
    glm::vec2 size = area->size_delta;
    size_t used = 0;
    auto put = [&](glm::vec2 at, float side, Color color) {
        // Slots are handed out by order, not by kind, so a former target may now be a civilian;
        // place, size and colour are therefore set each time.
        SceneObject& o = mark(used++);
        o.set_active(true);
        auto* r = o.get_component<AnchoredRect>();
        r->anchored_position = at;
        r->size_delta = {side, side};
        o.get_component<Image>()->color = color;
    };
    glm::vec2 post = map_point(facts, facts.post, size);
    if (!facts.targets.empty()) {
        // A dotted line of sight to the nearest target.
        glm::vec3 nearest = facts.targets.front();
        // The same measure as nearest_target, so the line points at the target whose distance the
        // label gives.
        for (const glm::vec3& t : facts.targets)
            if (glm::length(t - facts.post) < glm::length(nearest - facts.post)) nearest = t;
        glm::vec2 to = map_point(facts, nearest, size);
        // Runs from 1/9 to 8/9 of the way: eight dots, none on the post or on the target.
        for (int i = 1; i < kSightDots; ++i)
            put(post + (to - post) * (float(i) / kSightDots), 4, kSightColor);
    }
    for (const glm::vec3& c : facts.civilians) put(map_point(facts, c, size), 9, kCivilianColor);
    for (const glm::vec3& t : facts.targets) put(map_point(facts, t, size), 14, kTargetColor);
    put(post, 18, kPostColor);
    // Marks left from a fuller map are hidden and kept: 14 used after 20 hides slots 14 to 19.
    for (size_t i = used; i < marks_.size(); ++i) set_active(marks_[i], false);
}

void LevelBriefing::reflect(TypeBuilder<LevelBriefing>& t) {
    using B = LevelBriefing;
    // These strings are the names scene data uses; renaming one cuts off the scenes that set it.
    t.field("panel", &B::panel)
        .field("missionScene", &B::missionScene)
        .field("title", &B::title)
        .field("objective", &B::objective)
        .field("bullets", &B::bullets)
        .field("timeLimit", &B::timeLimit)
        .field("distance", &B::distance)
        .field("map", &B::map)
        .handler("Show", &B::Show)
        .handler("Hide", &B::Hide);
}

}  // namespace ls
