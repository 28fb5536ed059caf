// Level set-up of the gameplay scene: activates the level being played, moves the player to its
// start, collects its civilians, enemies and traffic by their place in the level's tree, loads
// the weapon with the level's bullets, lets the enemies walk a moment later and shows the one-time
// tutorial. Serves the win and fail rules with the count of active enemies.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class NavAgent;
class WeaponBehavior;

class Levels : public Component {
  public:
    /// The live level set-up.
    static ls::Instance<Levels> Instance;

    /// The player's weapon; its bullets-left counter is set here.
    Ref<WeaponBehavior> WeaponBehaviorComponent;

    Ref<SceneObject> CharacterContainer;
    Ref<SceneObject> EnemyContainer;
    Ref<SceneObject> TraficContainer;
    /// Parent of all level objects, one child per level index.
    Ref<SceneObject> LevelsContainer;
    /// Moved to the level's start point.
    Ref<SceneObject> Player;
    /// The tutorial panel.
    Ref<SceneObject> tutorial;
    /// The five shooting controls.
    Ref<SceneObject> swipe;
    Ref<SceneObject> scope;
    Ref<SceneObject> shoot;
    Ref<SceneObject> Pause;
    Ref<SceneObject> watchVideo;
    std::vector<Ref<SceneObject>> levelsArray;
    std::vector<Ref<SceneObject>> CharactersArray;
    std::vector<Ref<SceneObject>> EnemyArray;
    std::vector<Ref<SceneObject>> TraficArray;
    /// Copy of the mission controller's LevelNumber.
    int levelNumber = 0;

    void on_start() override;

    /// Sets up the level with index `LevelNum`.
    void LevelSetting(int LevelNum);
    /// Fills `Array` with `Container`'s children; stops walking enemies when asked.
    void InitializingArray(SceneObject* Container, std::vector<Ref<SceneObject>>& Array,
                           bool navMeshAvaliable);
    /// Elements active in the hierarchy.
    static int CountActiveMembersOfArray(const std::vector<Ref<SceneObject>>& array);
    int countEnemies() const;
    int countCharacters() const;
    void ActiveNaveMeshAgent(Ref<NavAgent> agent);
    /// Enables `agent` 0.1 s later, except in the vehicle levels.
    Sequence ActiveAfter_Sec(Ref<NavAgent> agent);
    /// Deactivates every level object.
    void leveloff();
    /// Closes the tutorial and shows the aiming, scope and fire controls.
    void ok_tutorial();

    /// Whether LevelSetting found the level's object (false for an index the scene has no
    /// level for, which the win rule must not take for an empty, won level).
    bool IsLevelSetUp() const { return level_set_up_; }
    /// Whether the scene gave the level set-up a weapon.
    bool HasWeapon() const;
    /// The weapon's bullets left (0 without a weapon).
    int BulletsLeft() const;
    /// Adds to the weapon's bullets left (the rewarded video).
    void AddBullets(int count);
    /// Deactivates the five shooting controls, in order (the fail rules and hit handling).
    void HideShootingControls();

    static void reflect(TypeBuilder<Levels>& t);

  private:
    void SetBullets(int count);
    bool level_set_up_ = false;
};

}  // namespace ls
