// OpacityGroup: an opacity group over a UI subtree (alpha, interactable, blocks raycasts).
#pragma once

#include "platform/component.h"

namespace ls {

template <class T>
struct TypeBuilder;

class OpacityGroup : public Component {
  public:
    /// Opacity multiplied into every widget below; at 0 the subtree is not hit by the pointer.
    /// [0, 1]
    float alpha = 1;
    /// Off: no widget below can be pressed (they still block what lies beneath).
    bool interactable = true;
    /// Off: the pointer passes through every widget below.
    bool blocks_raycasts = true;

    static void reflect(TypeBuilder<OpacityGroup>& t);
};

/// Product of the alphas of the enabled groups on `o` and its ancestors. [0, 1]
float group_alpha(const SceneObject& o);
/// No enabled group on `o` or its ancestors has interactable off.
bool groups_interactable(const SceneObject& o);
/// No enabled group on `o` or its ancestors has blocks raycasts off.
bool groups_block_raycasts(const SceneObject& o);

}  // namespace ls
