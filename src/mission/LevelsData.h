// One level's record in the gameplay scene: its time limit and the player's start marker.
#pragma once

#include "platform/ref.h"

namespace ls {

class SceneObject;
template <class T>
struct FieldBuilder;

struct LevelsData {
    /// The level has a time limit (the mission clock runs).
    bool IfLevelConsistTime = false;
    /// The time limit, in seconds.
    float LevelsTime = 0;
    /// The player's start marker.
    Ref<SceneObject> LevelsPosition;

    static void reflect(FieldBuilder<LevelsData>& f);
};

}  // namespace ls
