/*
 * Turns one object back and forth with tweens. A repeating tick starts the swing out, whose
 * completion schedules the swing back, and both pass through one guard that admits a single swing
 * at a time.
 */
#include "fx/Tweening.h"

#include "platform/reflection.h"
#include "platform/tween/tween.h"

namespace ls {

void Tweening::reflect(TypeBuilder<Tweening>& t) {
    t.field("MovingObj", &Tweening::MovingObj)
        .field("FistPosition", &Tweening::FistPosition)
        .field("SecondPosition", &Tweening::SecondPosition)
        .handler("GoToSecondPos", &Tweening::GoToSecondPos)
        .handler("GoToFirstPos", &Tweening::GoToFirstPos)
        .handler("StopMove", &Tweening::StopMove);
}

// A tick that finds a swing under way is skipped, so the 6 s ticks make a 12 s cycle.
void Tweening::on_start() {
    MovingObj = &object();
    // With the default times: out at 1 s, there at 3 s, back from 6 s to 8 s; the 7 s tick is
    // refused and the 13 s one starts again.
    repeat("GoToSecondPos", kFirstTick, kTickPeriod, [this] { GoToSecondPos(); });
}

bool Tweening::Swing(glm::vec3 to, bool holdAndReturn) {
    SceneObject* moving = MovingObj.get();
    if (IsTweeining || IsKill || !moving) return false;
    tweens()
        .rotate_local(*moving, to, kSwingTime)
        .ease(Ease::OutBack)
        .link(*this)
        .on_complete([this, holdAndReturn] {
            IsTweeining = false;
            if (holdAndReturn) schedule("GoToFirstPos", kHoldTime, [this] { GoToFirstPos(); });
        });
    IsTweeining = true;
    return true;
}

void Tweening::GoToSecondPos() {
    Swing(SecondPosition, true);
}

void Tweening::GoToFirstPos() {
    Swing(FistPosition, false);
}

void Tweening::StopMove() {
    IsKill = true;
    // Pausing leaves the object at its mid-swing angle.
    if (SceneObject* moving = MovingObj.get()) tweens().pause_all(*moving);
    cancel_scheduled();
}

}  // namespace ls
