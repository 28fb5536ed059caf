// BreakableObject: a prop that breaks when shot enough (off the shootable layer): it may leave a
// broken copy, calls its bindings and is deactivated.
#pragma once

#include "platform/binding.h"
#include "platform/component.h"
#include "platform/reflection.h"

namespace ls {

class BreakableObject : public Component {
  public:
    /// Hit points; it breaks at 0. [Limit: >= 0]
    float hit_points = 1.0f;
    /// Placed at the prop's pose when it breaks (optional).
    TemplateRef broken_template;
    Bindings onBreak;

    void take_damage(float amount);
    bool is_broken() const { return broken_; }
    static void reflect(TypeBuilder<BreakableObject>& t);

  private:
    bool broken_ = false;
};

}  // namespace ls
