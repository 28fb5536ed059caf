// --check-data checks of the shipped content as a whole, beyond each screen's own checks:
// - every level of every mode can be played as its index says: one enemy or more, no more
//   enemies than bullets (exactly 8 and 10 in levels 8 and 9, or the level's own bullets), a
//   blastable car part (level 4) or a tyre (level 7) on a vehicle with a route, a navigation
//   agent on every walking enemy, and its own time limit and bullets (LevelTerms) in bounds;
// - every level's objective text is written;
// - the mode selection, the level selection and the gameplay scene count the same modes;
// - every model index the character store can save in "EquipedItem" has a gun texture in the
//   gameplay scene and skins wherever the equipped skin is applied.
// Screens are checked in build order, so the store and the menus are seen before the gameplay
// scene; what they hold is kept per data folder until then.
#include <fmt/format.h>

#include <filesystem>
#include <map>
#include <set>

#include "commands/game_commands.h"
#include "frontend/ModeSelection.h"
#include "frontend/levelManager.h"
#include "game_setup.h"
#include "kits/enemy_ai.h"
#include "kits/path_mover.h"
#include "kits/shooter_hooks.h"
#include "mission/LevelTerms.h"
#include "mission/Levels.h"
#include "mission/gameManager.h"
#include "mission/level_rules.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/scene_object.h"
#include "store/UpgradePlayerStat.h"
#include "store/VehicleSelection.h"

namespace ls {

namespace {

using Problems = std::vector<std::string>;

/// Where a fact was found: file and component, for messages.
struct Seen {
    std::string where;
    size_t count = 0;
};

/// What the screens before the gameplay scene hold, per data folder.
struct Facts {
    std::vector<Seen> mode_buttons;     // ModeSelection.ModeBtns
    std::vector<Seen> level_selection;  // levelManager.LevelBtnsContainer (Multiple)
    std::vector<Seen> store_models;     // VehicleSelection.ModelSpecs
    std::set<std::string> files;        // screens seen; one seen again starts a new run
};

std::map<std::string, Facts>& facts_by_folder() {
    static std::map<std::string, Facts> facts;
    return facts;
}

std::string folder_of(const std::string& file) {
    return std::filesystem::path(file).parent_path().parent_path().string();
}

std::string at(const std::string& file, const Component& c, const char* type) {
    return file + ": " + c.object().path() + ": " + type;
}

// [SECTION] Levels ----------------------------------------------------------------------------

bool has_part(SceneObject& root, const char* tag) {
    bool found = false;
    root.visit([&](SceneObject& o) {
        if (o.compare_tag(tag) && o.layer() == kShootableLayer &&
            !o.get_components<Collider>().empty())
            found = true;
    });
    return found;
}

void check_level(const std::string& file, const gameManager& gm, size_t mode, int index,
                 SceneObject& level, Problems& out) {
    const LevelTerms* terms = LevelTerms::of(level);
    if (terms) {
        const bool timed = index >= 0 && size_t(index) < gm.AllLevelsData.size() &&
                           gm.AllLevelsData[size_t(index)].IfLevelConsistTime;
        for (const std::string& p : terms->problems(timed))
            out.push_back(fmt::format("{}: {}: {}", file, level.path(), p));
    }
    size_t enemies_at = level_rules::has_civilians(index) ? 2 : 1;
    if (level.child_count() <= enemies_at) return;  // the layout check reports it
    SceneObject& enemies = *level.child(enemies_at);
    std::string here =
        fmt::format("{}: {}: enemies of level {} of mode {}", file, enemies.path(), index, mode);
    size_t n = enemies.child_count();
    int bullets =
        terms && terms->sets_bullets() ? terms->bullets : level_rules::bullets_for_level(index);
    if (n == 0)
        out.push_back(here + ": none, so the level would be won on its first frame");
    else if (index >= 8 && n != size_t(bullets))
        out.push_back(
            fmt::format("{}: {} for {} bullets (needs exactly {})", here, n, bullets, bullets));
    else if (n > size_t(bullets))
        out.push_back(fmt::format("{}: {} for {} bullet(s)", here, n, bullets));
    for (size_t i = 0; i < n; ++i) {
        SceneObject& e = *enemies.child(i);
        if (level_rules::is_vehicle_level(index)) {
            const char* tag = index == 4 ? "CarBlast" : "tyre";
            if (!has_part(e, tag))
                out.push_back(fmt::format("{}: {} has no \"{}\" part with a collider on layer {}",
                                          here, e.name(), tag, kShootableLayer));
            auto* mover = e.get_component_in_children<PathMover>(true);
            if (!mover || !mover->path)
                out.push_back(fmt::format("{}: {} has no path mover with a path", here, e.name()));
        } else if (e.get_component<EnemyAI>() && !e.get_component<NavAgent>()) {
            out.push_back(fmt::format("{}: {} walks (EnemyAI) without a NavAgent", here, e.name()));
        }
    }
}

void check_modes(const std::string& file, const gameManager& gm, Problems& out) {
    std::string where = at(file, gm, "gameManager");
    for (size_t i = 0; i < gm.StoryTxt.size(); ++i)
        if (gm.StoryTxt[i].empty())
            out.push_back(
                fmt::format("{}: StoryTxt[{}] is empty: level {} has no objective", where, i, i));
    for (size_t m = 0; m < gm.ModeContainer.size(); ++m) {
        SceneObject* mode = gm.ModeContainer[m].get();
        auto* levels = mode ? mode->get_component_in_children<Levels>(true) : nullptr;
        if (!levels) {
            out.push_back(
                fmt::format("{}: ModeContainer[{}] holds no level set-up (Levels)", where, m));
            continue;
        }
        SceneObject* container = levels->LevelsContainer.get();
        if (!container) continue;  // the layout check reports it
        for (size_t i = 0; i < container->child_count(); ++i)
            check_level(file, gm, m, int(i), *container->child(i), out);
    }
}

// [SECTION] Across screens --------------------------------------------------------------------

void check_counts(const std::string& what, const std::string& where, size_t count,
                  const std::vector<Seen>& others, const char* their_field, Problems& out) {
    for (const Seen& s : others)
        if (s.count != count)
            out.push_back(fmt::format("{}: {} counts {} modes but {} has {} in {}", where, what,
                                      count, s.where, s.count, their_field));
}

/// A list indexed by the saved "EquipedItem" needs an entry for every model `store` can save.
void check_covers_store(const std::string& where, const char* field, size_t have, const char* noun,
                        const Seen& store, Problems& out) {
    if (have < store.count)
        out.push_back(fmt::format("{}: {} has {} {} but {} can save EquipedItem up to {}", where,
                                  field, have, noun, store.where, store.count - 1));
}

void check_gameplay(const std::string& file, const gameManager& gm, const Facts& f, Problems& out) {
    std::string where = at(file, gm, "gameManager");
    check_counts("ModeContainer", where, gm.ModeContainer.size(), f.mode_buttons, "ModeBtns", out);
    check_counts("ModeContainer", where, gm.ModeContainer.size(), f.level_selection,
                 "LevelBtnsContainer", out);
    for (const Seen& store : f.store_models) {
        check_covers_store(where, "GunTexture", gm.GunTexture.size(), "textures", store, out);
        for (size_t i = 0; i < gm.GunTexture.size() && i < store.count; ++i)
            if (!gm.GunTexture[i])
                out.push_back(fmt::format("{}: GunTexture[{}] is not set", where, i));
    }
}

void check_skins(const std::string& file, const UpgradePlayerStat& u, const Facts& f,
                 Problems& out) {
    std::string where = at(file, u, "UpgradePlayerStat");
    for (const Seen& store : f.store_models) {
        check_covers_store(where, "playerSkins", u.playerSkins.size(), "entries", store, out);
        for (size_t i = 0; i < u.playerSkins.size() && i < store.count; ++i) {
            const PlayerSkins& s = u.playerSkins[i];
            if (!s.SkinTexture || !s.HelmatTexture || !s.BikeTexture)
                out.push_back(fmt::format("{}: playerSkins[{}] lacks a texture", where, i));
        }
    }
}

Problems check_content(const std::string& file,
                       const std::vector<std::unique_ptr<SceneObject>>& roots) {
    Problems out;
    Facts& f = facts_by_folder()[folder_of(file)];
    if (!f.files.insert(file).second) f = Facts{{}, {}, {}, {file}};
    std::vector<const gameManager*> missions;
    std::vector<const UpgradePlayerStat*> skins;
    for (auto& root : roots)
        root->visit([&](SceneObject& o) {
            for (size_t i = 0; i < o.component_count(); ++i) {
                Component* c = o.component(i);
                if (auto* ms = dynamic_cast<ModeSelection*>(c))
                    f.mode_buttons.push_back({at(file, *ms, "ModeSelection"), ms->ModeBtns.size()});
                if (auto* lm = dynamic_cast<levelManager*>(c);
                    lm && lm->gamePlayScenes == GamePlayScenes::Multiple)
                    f.level_selection.push_back(
                        {at(file, *lm, "levelManager"), lm->LevelBtnsContainer.size()});
                if (auto* vs = dynamic_cast<VehicleSelection*>(c))
                    f.store_models.push_back(
                        {at(file, *vs, "VehicleSelection"), vs->ModelSpecs.size()});
                if (auto* gm = dynamic_cast<gameManager*>(c)) missions.push_back(gm);
                if (auto* u = dynamic_cast<UpgradePlayerStat*>(c)) skins.push_back(u);
            }
        });
    for (const gameManager* gm : missions) {
        check_modes(file, *gm, out);
        check_gameplay(file, *gm, f, out);
    }
    for (const UpgradePlayerStat* u : skins) check_skins(file, *u, f, out);
    return out;
}

const bool registered = [] {
    scene_checks().push_back(check_content);
    return true;
}();

}  // namespace

void install_content_commands(ScriptRunner&) {
    (void)registered;
}

}  // namespace ls
