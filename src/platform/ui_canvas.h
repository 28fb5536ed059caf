// Canvas: the root of a UI tree that draws, and takes the pointer, above or below other trees.
#pragma once

#include "platform/component.h"

namespace ls {

template <class T>
struct TypeBuilder;

class Canvas : public Component {
  public:
    /// A higher order is on top; within one order, later in scene order is on top.
    int sorting_order = 0;
    static void reflect(TypeBuilder<Canvas>& t);
};

/// The sorting order of the nearest enabled Canvas on `o` or its ancestors (0 without one).
int canvas_sorting_order(const SceneObject& o);

}  // namespace ls
