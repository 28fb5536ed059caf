#include "ads/ads_types.h"

namespace ls {

void register_ads_types(TypeRegistry&) {}
void install_ads_services(World&) {}

}  // namespace ls
