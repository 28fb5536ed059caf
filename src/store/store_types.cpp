/*
 * Adds the three store components to the given type registry with a single add_all call.
 */
#include "store/store_types.h"

#include "platform/reflection.h"
#include "store/UpgradePlayerStat.h"
#include "store/VehicleSelection.h"
#include "store/playerStoreManager.h"

namespace ls {

void register_store_types(TypeRegistry& r) {
    r.add_all<playerStoreManager, VehicleSelection, UpgradePlayerStat>();
}

}  // namespace ls
