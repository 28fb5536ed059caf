// A trigger volume that switches another box trigger on when anything enters it (never off).
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class BoxCollider;

class EdgeClimbTriggerActivate : public Component {
  public:
    Ref<BoxCollider> triggerToActivate;

    void on_trigger_enter(Collider&) override;
    static void reflect(TypeBuilder<EdgeClimbTriggerActivate>& t);
};

}  // namespace ls
