// The points where the game adds its rules to the shooter kit, and the kit's effects interface.
// Every hook is empty by default: the kit then does only its own part.
#pragma once

#include <functional>
#include <string>

#include "platform/physics/physics.h"

namespace ls {

class WeaponBehavior;
class CharacterDamage;
class EnemyAI;
class ExplosiveObject;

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

/// Visual and sound effects of the kit; the default does nothing. Set ShooterHooks::effects.
class ShooterEffects {
  public:
    virtual ~ShooterEffects() = default;
    /// A shot left the weapon.
    virtual void muzzle_flash(WeaponBehavior&) {}
    /// A shot struck something (after the hit rules).
    virtual void impact(WeaponBehavior&, const RayHit&) {}
    /// An explosive prop went off.
    virtual void explosion(ExplosiveObject&) {}
};

struct ShooterHooks {
    /// After a shot's hit is handled by the kit's damage.
    static inline std::function<void(const ShotHit&)> after_hit;
    /// The weapon's disableButtons operation (the kit never calls it on its own).
    static inline std::function<void(WeaponBehavior&)> disable_buttons;
    /// The damage component's delayforBodyRemove operation (the death sequence calls it).
    static inline std::function<void(CharacterDamage&)> body_remove;
    /// An enemy with patrolOnce reached the last waypoint of its route.
    static inline std::function<void(EnemyAI&)> patrol_end;
    /// Effects; null: none. Not owned.
    static inline ShooterEffects* effects = nullptr;
    /// Clears every hook.
    static void reset() {
        after_hit = nullptr;
        disable_buttons = nullptr;
        body_remove = nullptr;
        patrol_end = nullptr;
        effects = nullptr;
    }
};

/// The layer of shootable characters, enemies and vehicles: the kit's character damage applies
/// only to hits on it.
constexpr int kShootableLayer = 13;
/// The tag of the kit's bullet objects.
inline constexpr const char* kBulletTag = "BulletHit";

}  // namespace ls
