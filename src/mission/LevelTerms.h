// A level's own time limit and bullets, on its level object, in place of the ones its index
// gives (the gameplay scene's AllLevelsData time and level_rules::bullets_for_level). Shipped
// levels carry none; contracts and player-made levels may ("time_limit" and "bullets" of a level
// file become this component when the level is staged).
//   { "type": "LevelTerms", "fields": { "time_limit": 50, "bullets": 2 } }
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"

namespace ls {

template <class T>
struct TypeBuilder;

class LevelTerms : public Component {
  public:
    /// The bounds the content rules hold a level's own terms to.
    static constexpr float kMinSeconds = 10, kMaxSeconds = 900;
    static constexpr int kMinBullets = 1, kMaxBullets = 30;

    /// The mission clock's start, where the level runs one. [seconds; < 0: the scene's]
    float time_limit = -1;
    /// The weapon's bullets at set-up. [< 0: the level index's]
    int bullets = -1;

    /// The terms on `level`, if any.
    static const LevelTerms* of(const SceneObject& level);
    /// Whether the level sets its own time limit / bullets.
    bool sets_time() const { return time_limit >= 0; }
    bool sets_bullets() const { return bullets >= 0; }
    /// What is out of bounds, each "field: message"; `timed` says whether the level's index runs
    /// the mission clock at all.
    std::vector<std::string> problems(bool timed) const;

    static void reflect(TypeBuilder<LevelTerms>& t);
};

}  // namespace ls
