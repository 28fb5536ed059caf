/*
 * Starts one endless tween whose punch is a share of the starting scale: 0.5 for a scale of 2.
 */
#include "fx/PunchScale_M.h"

#include "platform/scene_object.h"
#include "platform/tween/tween.h"

namespace ls {

void PunchScale_M::on_start() {
    glm::vec3 punch = object().transform().local_scale() * kPunchFraction;
    tweens().punch_scale(object(), punch, kDuration, kVibrato, kElasticity).loops(-1).link(*this);
}

}  // namespace ls
