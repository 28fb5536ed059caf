/*
 * Gathers the subsystem's setup behind two calls: one hands its component types to the type
 * registry, the other connects the shot rules to a world.
 */
#include "actors/actors_types.h"

#include "actors/AIDestination.h"
#include "actors/AILook.h"
#include "actors/AILookUpdated.h"
#include "actors/AnimationScript.h"
#include "actors/CarBlast.h"
#include "actors/CharacterAI.h"
#include "actors/CharacterCollission.h"
#include "actors/CheckTriggers.h"
#include "actors/CustomInputForATV.h"
#include "actors/DroneAI.h"
#include "actors/DroneCrash.h"
#include "actors/EdgeClimbTriggerActivate.h"
#include "actors/HingeJointConnection.h"
#include "actors/IKControl.h"
#include "actors/RayCast.h"
#include "actors/TyreBlast.h"
#include "actors/ragdollSwitch.h"
#include "actors/shot_rules.h"
#include "actors/stateMachine.h"
#include "actors/stateMachineBehavior.h"
#include "platform/reflection.h"

namespace ls {

void register_actors_types(TypeRegistry& r) {
    // A component added to the subsystem needs its header included above and its name in this
    // list, or this call does not register it.
    r.add_all<DroneAI, DroneCrash, CharacterAI, AIDestination, CharacterCollission, CheckTriggers,
              AILook, AILookUpdated, CarBlast, TyreBlast, ragdollSwitch, RayCast, IKControl,
              stateMachine, stateMachineBehavior, AnimationScript, HingeJointConnection,
              EdgeClimbTriggerActivate, CustomInputForATV>();
}

void install_actors_services(World& world) {
    // The hooks belong to the given world, so a new world needs its own call.
    shot_rules::install(world);
}

}  // namespace ls
