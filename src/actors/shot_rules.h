// The game's mission rules at the kits' hook points: what a shot's hit means, hiding the shooting
// controls, removing a dead body, the end of a one-way patrol, and the target vehicle's stop and
// escape in the vehicle levels.
#pragma once

namespace ls {

class World;
struct ShotHit;
class WeaponBehavior;
class CharacterDamage;
class EnemyAI;
class PathMover;

namespace shot_rules {

/// Scaled seconds from a body removal call to the body's deactivation.
inline constexpr float kBodyRemoveDelay = 2.0f;

/// Sets the world's kit hooks, shooter (after_hit, disable_buttons, body_remove, patrol_end) and
/// waypoint (may_move, path_end), to the rules below.
void install(World& world);

/// After the kit's damage: layer-13 hits hide the controls, mark a pending kill and blast a car or
/// burst a tyre; a hit on a walking civilian marks the civilian flag.
void OnShotHit(const ShotHit& hit);
/// The weapon's disableButtons: counts hits in levels 8 and 9, hides the controls.
void disableButtons(WeaponBehavior& weapon);
/// The damage component's delayforBodyRemove: 2 s later the body goes and the pending kill clears.
void delayforBodyRemove(CharacterDamage& damage);
/// A one-way patrol ended: an escape unless the enemy is tagged "police".
void OnPatrolEnd(EnemyAI& enemy);
/// False once the target car is blasted (level 4) or its tyre burst (level 7).
bool MayMove(PathMover& mover);
/// In levels 4 and 7 the end of a path is an escape.
void OnPathEnd(PathMover& mover);

}  // namespace shot_rules
}  // namespace ls
