#include "fx/fx_types.h"

namespace ls {

void register_fx_types(TypeRegistry&) {}
void install_fx_services(World&) {}

}  // namespace ls
