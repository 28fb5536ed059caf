#include "cameras/cameras_types.h"

namespace ls {

void register_cameras_types(TypeRegistry&) {}
void install_cameras_services(World&) {}

}  // namespace ls
