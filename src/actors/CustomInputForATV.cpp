/*
 * Copies the start point's world position onto a transform; the form bound by the scene finds the
 * object by path and passes its transform to the same routine.
 */
#include "actors/CustomInputForATV.h"

#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void CustomInputForATV::OnReposition(Transform& t) {
    // With no StartPosition set, the object stays where it is.
    if (StartPosition) t.set_position(StartPosition->transform().position());
}

void CustomInputForATV::OnRepositionPath(std::string path) {
    SceneObject* o = world().find(path);
    if (!o) {
        log_line("CustomInputForATV.OnReposition: no object at " + path);
        return;
    }
    OnReposition(o->transform());
}

void CustomInputForATV::reflect(TypeBuilder<CustomInputForATV>& t) {
    t.field("StartPosition", &CustomInputForATV::StartPosition)
        .handler("OnReposition", &CustomInputForATV::OnRepositionPath);
}

}  // namespace ls
