/*
 * Registers the four camera components, each under a name equal to its class name, which is the
 * string a lookup by name has to match.
 */
#include "cameras/cameras_types.h"

#include "cameras/CameraController.h"
#include "cameras/CameraIndexChange.h"
#include "cameras/SmoothFollowCamera.h"
#include "cameras/SmoothLookAt.h"
#include "platform/reflection.h"

namespace ls {

void register_cameras_types(TypeRegistry& registry) {
    registry.add<CameraController>("CameraController");
    registry.add<CameraIndexChange>("CameraIndexChange");
    registry.add<SmoothFollowCamera>("SmoothFollowCamera");
    registry.add<SmoothLookAt>("SmoothLookAt");
}
}  // namespace ls
