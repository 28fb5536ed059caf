// A level button's stars on the level selection: the best won on that level of the mode picked,
// read from the saved records when the button shows; nothing before a first win or on a locked
// level.
#pragma once

#include "platform/component.h"

namespace ls {

template <class T>
struct TypeBuilder;

class LevelStars : public Component {
  public:
    /// The level's index (0-based) is its button's place among its siblings.
    void on_enable() override;

    static void reflect(TypeBuilder<LevelStars>& t);
};

}  // namespace ls
