/*
 * Hands the control components to the type registry in one call; a new component that scene data
 * names has to join this list.
 */
#include "controls/controls_types.h"

#include "controls/ammo_counter.h"
#include "controls/caption.h"
#include "controls/input_hint.h"
#include "controls/level_briefing.h"
#include "controls/scope.h"
#include "controls/swipe_aim.h"
#include "controls/target_view.h"
#include "platform/reflection.h"

namespace ls {

void register_control_types(TypeRegistry& r) {
    r.add_all<Scope, SwipeAim, Caption, AmmoCounter, InputHint, LevelBriefing, TargetView>();
}

}  // namespace ls
