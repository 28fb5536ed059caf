// The kits' hooks as a system of the world: each world's shots, bodies, patrols and movers call
// the rules set on that world, and a new world starts with every hook empty.
#pragma once

#include "kits/path_mover.h"
#include "kits/shooter_hooks.h"
#include "platform/engine_system.h"

namespace ls {

class World;

class KitHooks : public EngineSystem {
  public:
    ShooterHooks shooter;
    WaypointHooks waypoint;

    /// The hooks of `world`, added (empty) on first use.
    static KitHooks& of(World& world);
};

}  // namespace ls
