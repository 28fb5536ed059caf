// Turns its object fast, every frame, toward the nearest object carrying one of its tags (by
// default "Face") that is strictly nearer than Distance. It keeps its target until that is
// destroyed.
#pragma once

#include <string>
#include <vector>

#include "actors/actor_tags.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class AILookUpdated : public Component {
  public:
    /// Turn rate. [1 / s]
    static constexpr float kRate = 20.0f;
    /// Tags looked for, in order.
    std::vector<std::string> TargetTag{tags::Face};
    /// What is looked at; empty: search.
    Ref<SceneObject> target;
    /// Only objects strictly nearer than this are taken. [world units]
    float Distance = 1000;

    void FindNewTarget();
    void on_frame() override;
    static void reflect(TypeBuilder<AILookUpdated>& t);
};

}  // namespace ls
