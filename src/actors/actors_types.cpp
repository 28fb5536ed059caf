#include "actors/actors_types.h"

namespace ls {

void register_actors_types(TypeRegistry&) {}
void install_actors_services(World&) {}

}  // namespace ls
