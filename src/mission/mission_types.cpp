#include "mission/mission_types.h"

namespace ls {

void register_mission_types(TypeRegistry&) {}
void install_mission_services(World&) {}

}  // namespace ls
