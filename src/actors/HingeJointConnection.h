// The parent of a row of jointed links: at start each child's hinge is connected to the next
// child's body, making one chain (the last child's joint stays as the scene set it).
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class HingeJointConnection : public Component {
  public:
    /// The children, in child order (filled at start).
    std::vector<Ref<SceneObject>> Objects;

    void on_start() override;
    static void reflect(TypeBuilder<HingeJointConnection>& t);
};

}  // namespace ls
