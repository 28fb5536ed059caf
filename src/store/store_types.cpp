#include "store/store_types.h"

#include "platform/reflection.h"
#include "store/UpgradePlayerStat.h"
#include "store/VehicleSelection.h"
#include "store/playerStoreManager.h"

namespace ls {

void register_store_types(TypeRegistry& r) {
    r.add<playerStoreManager>("playerStoreManager");
    r.add<VehicleSelection>("VehicleSelection");
    r.add<UpgradePlayerStat>("UpgradePlayerStat");
}

void install_store_services(World&) {}

}  // namespace ls
