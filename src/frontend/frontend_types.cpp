#include "frontend/frontend_types.h"

namespace ls {

void register_frontend_types(TypeRegistry&) {}
void install_frontend_services(World&) {}

}  // namespace ls
