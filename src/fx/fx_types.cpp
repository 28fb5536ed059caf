#include "fx/fx_types.h"

#include "fx/AutoActive.h"
#include "fx/AutoDestroy.h"
#include "fx/AutoTimeScale.h"
#include "fx/Destroy.h"
#include "fx/EffectsContainer.h"
#include "fx/SetActiveStatus.h"
#include "fx/SetActiveStatusMultiObj.h"
#include "fx/TagManager.h"
#include "fx/TimeHandler.h"
#include "platform/reflection.h"

namespace ls {

void register_fx_types(TypeRegistry& registry) {
    registry.add<AutoActive>("AutoActive");
    registry.add<SetActiveStatus>("SetActiveStatus");
    registry.add<SetActiveStatusMultiObj>("SetActiveStatusMultiObj");
    registry.add<AutoDestroy>("AutoDestroy");
    registry.add<Destroy>("Destroy");
    registry.add<AutoTimeScale>("AutoTimeScale");
    registry.add<TagManager>("TagManager");
    registry.add<TimeHandler>("TimeHandler");
    registry.add<EffectsContainer>("EffectsContainer");
}
void install_fx_services(World&) {}

}  // namespace ls
