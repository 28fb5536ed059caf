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
    r.add<DroneAI>("DroneAI");
    r.add<DroneCrash>("DroneCrash");
    r.add<CharacterAI>("CharacterAI");
    r.add<AIDestination>("AIDestination");
    r.add<CharacterCollission>("CharacterCollission");
    r.add<CheckTriggers>("CheckTriggers");
    r.add<AILook>("AILook");
    r.add<AILookUpdated>("AILookUpdated");
    r.add<CarBlast>("CarBlast");
    r.add<TyreBlast>("TyreBlast");
    r.add<ragdollSwitch>("ragdollSwitch");
    r.add<RayCast>("RayCast");
    r.add<IKControl>("IKControl");
    r.add<stateMachine>("stateMachine");
    r.add<stateMachineBehavior>("stateMachineBehavior");
    r.add<AnimationScript>("AnimationScript");
    r.add<HingeJointConnection>("HingeJointConnection");
    r.add<EdgeClimbTriggerActivate>("EdgeClimbTriggerActivate");
    r.add<CustomInputForATV>("CustomInputForATV");
}

void install_actors_services(World& world) {
    shot_rules::install(world);
}

}  // namespace ls
