/*
 * Turns a level index into a playable level. The start-up step copies the index from gameManager,
 * lists the children of LevelsContainer and passes the index to LevelSetting, which activates one
 * level object and finds its parts by child position. Arrays are sized first by slots_for and then
 * filled by InitializingArray, which also halts walking enemies until a delayed sequence releases
 * them. Other components poll the result: MissionStars reads IsLevelSetUp, BulletsLeft and
 * countEnemies on each frame until it has scored.
 */
#include "mission/Levels.h"

#include "game_core/progress_keys.h"
#include "kits/weapon_behavior.h"
#include "mission/LevelTerms.h"
#include "mission/gameManager.h"
#include "mission/level_rules.h"
#include "mission/mission_util.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

ls::Instance<Levels> Levels::Instance;

namespace {
constexpr float kAgentEnableDelay = 0.1f;

/// Child `index` of a level object, or null (logged) when the scene has no such child.
SceneObject* level_child(SceneObject& level, size_t index, const char* role) {
    // The log names the role as well as the index, because the same index means different things
    // in levels with and without civilians.
    if (SceneObject* c = level.child(index)) return c;
    log_line("Levels: level object " + level.path() + " has no child " + std::to_string(index) +
             " (" + role + ")");
    return nullptr;
}

// One empty slot per child. A null container gives an empty array, so a level without that group
// counts 0 members.
std::vector<Ref<SceneObject>> slots_for(SceneObject* container) {
    return std::vector<Ref<SceneObject>>(container ? container->child_count() : 0);
}
}  // namespace

void Levels::on_start() {
    Instance = this;
    gameManager* gm = gameManager::instance.get();
    // Without a mission controller the levelNumber set in the scene stays in use.
    if (gm) levelNumber = gm->LevelNumber;
    log_line("levelNumber--------=" + std::to_string(levelNumber));
    levelsArray = slots_for(LevelsContainer.get());
    InitializingArray(LevelsContainer.get(), levelsArray, false);
    LevelSetting(levelNumber);

    // A stored value other than 0 means the tutorial was already opened, so the controls appear at
    // once. Otherwise the game is frozen until ok_tutorial sets the time scale back to 1.
    if (prefs().get_int(progress_keys::Tutorial) != 0) {
        set_active(tutorial, false);
        set_active(swipe, true);
        set_active(scope, true);
        set_active(shoot, true);
        set_active(Pause, true);
    } else {
        // The tutorial counts as seen from the moment it opens.
        time().set_scale(0);
        set_active(tutorial, true);
        prefs().set_int(progress_keys::Tutorial, 1);
    }
}

void Levels::LevelSetting(int LevelNum) {
    // The range test comes before the element is read. On failure level_set_up_ stays false, which
    // tells the callers that an enemy count of 0 is not a win.
    if (LevelNum < 0 || LevelNum >= static_cast<int>(levelsArray.size()) ||
        !levelsArray[LevelNum]) {
        log_line("Levels: level index " + std::to_string(LevelNum) +
                 " has no level object under LevelsContainer (it has " +
                 std::to_string(levelsArray.size()) + "); the level is not set up");
        return;
    }
    SceneObject& level = *levelsArray[LevelNum];
    level.set_active(true);
    level_set_up_ = true;

    // A missing start point or an unset Player only skips the move; the rest of the set-up goes
    // on.
    if (SceneObject* start = level_child(level, 0, "start point"); start && Player) {
        Player->transform().set_position(start->transform().position());
        Player->transform().set_rotation(start->transform().rotation());
    }

    // The child order is fixed: 0 start, 1 enemies, 2 traffic. With civilians they take place 1
    // and push the others back, giving 2 enemies and 3 traffic. A level object built in another
    // order would have the wrong group counted as enemies.
    if (!level_rules::has_civilians(levelNumber)) {
        EnemyContainer = level_child(level, 1, "enemies");
        TraficContainer = level_child(level, 2, "traffic");
    } else {
        CharacterContainer = level_child(level, 1, "civilian characters");
        EnemyContainer = level_child(level, 2, "enemies");
        TraficContainer = level_child(level, 3, "traffic");
        CharactersArray = slots_for(CharacterContainer.get());
    }
    EnemyArray = slots_for(EnemyContainer.get());
    TraficArray = slots_for(TraficContainer.get());

    InitializingArray(CharacterContainer.get(), CharactersArray, false);
    InitializingArray(TraficContainer.get(), TraficArray, false);
    // Only the enemies are passed true, so only their agents are switched off here; the loop at
    // the end of this method schedules them to be switched on again.
    InitializingArray(EnemyContainer.get(), EnemyArray, true);

    // A contract's or a player's level may set its own terms; shipped levels set none.
    const LevelTerms* terms = LevelTerms::of(level);
    SetBullets(terms && terms->sets_bullets() ? terms->bullets
                                              : level_rules::bullets_for_level(levelNumber));
    if (gameManager* gm = gameManager::instance.get(); gm && terms && terms->sets_time())
        gm->SetTimeLimit(terms->time_limit);
    if (gameManager* gm = gameManager::instance.get(); gm && terms && terms->sets_objective())
        gm->SetObjective(terms->objective);
    // One sequence per slot. An empty slot or an enemy without an agent passes null, which
    // ActiveAfter_Sec tests after its wait.
    for (auto& enemy : EnemyArray)
        start_sequence(ActiveAfter_Sec(enemy ? enemy->get_component<NavAgent>() : nullptr));
}

void Levels::InitializingArray(SceneObject* Container, std::vector<Ref<SceneObject>>& Array,
                               bool navMeshAvaliable) {
    // With no container the array is left as it was.
    if (!Container) return;
    // The loop runs over the slots of Array, not the children, so an array that was not sized
    // beforehand stays empty.
    for (size_t i = 0; i < Array.size(); ++i) {
        Array[i] = Container->child(i);
        // In vehicle levels the agents are left alone here and in ActiveAfter_Sec alike; the two
        // tests must stay matched, or agents would be switched off and never on again by this
        // class.
        if (!navMeshAvaliable || level_rules::is_vehicle_level(levelNumber) || !Array[i]) continue;
        if (auto* agent = Array[i]->get_component<NavAgent>()) agent->set_enabled(false);
    }
}

// Active in the hierarchy means that an enemy under a deactivated parent is not counted, even if
// its own flag is on. Empty slots are skipped.
int Levels::CountActiveMembersOfArray(const std::vector<Ref<SceneObject>>& array) {
    int n = 0;
    for (auto& o : array)
        if (o && o->active_in_hierarchy()) ++n;
    return n;
}

int Levels::countEnemies() const {
    return CountActiveMembersOfArray(EnemyArray);
}

int Levels::countCharacters() const {
    return CountActiveMembersOfArray(CharactersArray);
}

void Levels::ActiveNaveMeshAgent(Ref<NavAgent> agent) {
    start_sequence(ActiveAfter_Sec(agent));
}

Sequence Levels::ActiveAfter_Sec(Ref<NavAgent> agent) {
    co_await wait(kAgentEnableDelay);
    if (!level_rules::is_vehicle_level(levelNumber) && agent) agent->set_enabled(true);
}

void Levels::leveloff() {
    for (auto& level : levelsArray) set_active(level, false);
}

void Levels::ok_tutorial() {
    time().set_scale(1);
    set_active(tutorial, false);
    // The panel closed is this component's own, but the controls come from the live instance; if
    // there is none, they stay as they are.
    if (Levels* live = Instance.get()) {
        set_active(live->swipe, true);
        set_active(live->scope, true);
        set_active(live->shoot, true);
    }
}

bool Levels::HasWeapon() const {
    return bool(WeaponBehaviorComponent);
}

int Levels::BulletsLeft() const {
    return WeaponBehaviorComponent ? WeaponBehaviorComponent->bullets_left : 0;
}

// The sum goes through saturating_add because signed overflow in a plain + is undefined.
void Levels::AddBullets(int count) {
    if (WeaponBehaviorComponent)
        WeaponBehaviorComponent->bullets_left =
            saturating_add(WeaponBehaviorComponent->bullets_left, count);
}

void Levels::SetBullets(int count) {
    if (WeaponBehaviorComponent) WeaponBehaviorComponent->bullets_left = count;
}

void Levels::HideShootingControls() {
    set_active(swipe, false);
    set_active(scope, false);
    set_active(shoot, false);
    set_active(Pause, false);
    set_active(watchVideo, false);
}

// The strings are the names the scene uses for these members, so renaming one breaks scenes that
// refer to it. level_set_up_ is left out and is raised only by LevelSetting.
void Levels::reflect(TypeBuilder<Levels>& t) {
    t.field("WeaponBehaviorComponent", &Levels::WeaponBehaviorComponent)
        .field("CharacterContainer", &Levels::CharacterContainer)
        .field("EnemyContainer", &Levels::EnemyContainer)
        .field("TraficContainer", &Levels::TraficContainer)
        .field("LevelsContainer", &Levels::LevelsContainer)
        .field("Player", &Levels::Player)
        .field("tutorial", &Levels::tutorial)
        .field("swipe", &Levels::swipe)
        .field("scope", &Levels::scope)
        .field("shoot", &Levels::shoot)
        .field("Pause", &Levels::Pause)
        .field("watchVideo", &Levels::watchVideo)
        .field("levelsArray", &Levels::levelsArray)
        .field("CharactersArray", &Levels::CharactersArray)
        .field("EnemyArray", &Levels::EnemyArray)
        .field("TraficArray", &Levels::TraficArray)
        .field("levelNumber", &Levels::levelNumber)
        .handler("LevelSetting", &Levels::LevelSetting)
        .handler("leveloff", &Levels::leveloff)
        .handler("ok_tutorial", &Levels::ok_tutorial);
}

}  // namespace ls
