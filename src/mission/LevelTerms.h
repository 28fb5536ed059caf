// A level's own time limit, bullets and objective, on its level object, in place of the ones its
// index gives (the gameplay scene's AllLevelsData time, level_rules::bullets_for_level and
// StoryTxt). Shipped levels carry none; contracts and player-made levels may ("time_limit",
// "bullets" and "objective" of a level file become this component when the level is staged).
//   { "type": "LevelTerms", "fields": { "time_limit": 50, "bullets": 2, "objective": "..." } }
#pragma once

#include <cstddef>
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
    /// The longest objective, in letters: what the objective card holds in every language.
    static constexpr size_t kMaxObjectiveLetters = 120;

    /// The mission clock's start, where the level runs one. [seconds; < 0: the scene's]
    float time_limit = -1;
    /// The weapon's bullets at set-up. [< 0: the level index's]
    int bullets = -1;
    /// The objective typed at the start. [empty: the level index's]
    std::string objective;

    /// The terms on `level`, if any.
    static const LevelTerms* of(const SceneObject& level);
    /// Whether the level sets its own time limit / bullets.
    bool sets_time() const { return time_limit >= 0; }
    bool sets_bullets() const { return bullets >= 0; }
    bool sets_objective() const { return !objective.empty(); }
    /// What is out of bounds, each "field: message"; `timed` says whether the level's index runs
    /// the mission clock at all.
    std::vector<std::string> problems(bool timed) const;
    /// The letters of a UTF-8 text (what the objective bound counts).
    static size_t letters(const std::string& text);

    static void reflect(TypeBuilder<LevelTerms>& t);
};

}  // namespace ls
