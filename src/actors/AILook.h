// Turns its object slowly, every physics step, toward the nearest object carrying one of its tags
// (by default "Face"), with no distance limit. It keeps its target until that is destroyed.
#pragma once

#include <string>
#include <vector>

#include "actors/actor_tags.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class AILook : public Component {
  public:
    /// Turn rate. [1 / s]
    static constexpr float kRate = 3.0f;
    /// Tags looked for, in order.
    std::vector<std::string> TargetTag{tags::Face};
    /// What is looked at; empty: search.
    Ref<SceneObject> target;

    void FindNewTarget();
    void on_physics_step() override;
    static void reflect(TypeBuilder<AILook>& t);
};

}  // namespace ls
