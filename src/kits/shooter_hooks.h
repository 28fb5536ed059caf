// The points where the game adds its rules to the shooter kit. Every hook is empty by default: the
// kit then does only its own part.
#pragma once

#include <functional>
#include <string>

#include "platform/physics/physics.h"

namespace ls {

class WeaponBehavior;
class CharacterDamage;
class EnemyAI;

/// One shot's hit, after the kit has applied its own damage.
struct ShotHit {
    WeaponBehavior& weapon;
    const RayHit& ray;
    /// The hit collider's object, its tag, layer and name.
    SceneObject& object;
    const std::string& tag;
    int layer;
    const std::string& name;
};

/// Where the game adds its rules to the shooter kit; an empty hook does nothing. Each world holds
/// its own (KitHooks::of(world).shooter).
struct ShooterHooks {
    /// After a shot's hit is handled by the kit's damage.
    std::function<void(const ShotHit&)> after_hit;
    /// The weapon's disableButtons operation (the kit never calls it on its own).
    std::function<void(WeaponBehavior&)> disable_buttons;
    /// The damage component's delayforBodyRemove operation (the death sequence calls it).
    std::function<void(CharacterDamage&)> body_remove;
    /// An enemy with patrolOnce reached the last waypoint of its route.
    std::function<void(EnemyAI&)> patrol_end;
};

/// The layer of shootable characters, enemies and vehicles: the kit's character damage applies
/// only to hits on it.
constexpr int kShootableLayer = 13;
/// The tag of the kit's bullet objects.
inline constexpr const char* kBulletTag = "BulletHit";

}  // namespace ls
