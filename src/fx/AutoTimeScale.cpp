/*
 * Applies the scene-set TimeScale to the global clock once, when the component starts.
 */
#include "fx/AutoTimeScale.h"

#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void AutoTimeScale::reflect(TypeBuilder<AutoTimeScale>& t) {
    t.field("TimeScale", &AutoTimeScale::TimeScale);
}

void AutoTimeScale::on_start() {
    time().set_scale(TimeScale);
}

}  // namespace ls
