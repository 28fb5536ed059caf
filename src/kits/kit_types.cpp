/*
 * Hands the component types of both kits to the registry in one call; PathMover, an abstract base,
 * is not in the list, only the movers themselves.
 */
#include "kits/kit_types.h"

#include "kits/breakable_object.h"
#include "kits/bullet_projectile.h"
#include "kits/character_damage.h"
#include "kits/enemy_ai.h"
#include "kits/explosive_object.h"
#include "kits/spline_mover.h"
#include "kits/waypoint_mover.h"
#include "kits/weapon_behavior.h"
#include "platform/reflection.h"

namespace ls {

void register_kit_types(TypeRegistry& r) {
    r.add_all<WaypointPath, WaypointMover, SplineMover, WeaponBehavior, BulletProjectile,
              CharacterDamage, BreakableObject, ExplosiveObject, EnemyAI>();
}

}  // namespace ls
