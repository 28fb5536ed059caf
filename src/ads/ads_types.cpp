/*
 * Adds the ad service and the report component to the type registry by name.
 */
#include "ads/ads_types.h"

#include "ads/MobAdsNetwork.h"
#include "ads/ReportEvents.h"
#include "platform/reflection.h"

namespace ls {

void register_ads_types(TypeRegistry& registry) {
    registry.add<MobAdsNetwork>("MobAdsNetwork");
    registry.add<ReportEvents>("ReportEvents");
}

}  // namespace ls
