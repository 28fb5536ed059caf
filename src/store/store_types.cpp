#include "store/store_types.h"

namespace ls {

void register_store_types(TypeRegistry&) {}
void install_store_services(World&) {}

}  // namespace ls
