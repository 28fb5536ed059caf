// The stars of a won mission: one for the win, one more for keeping within the level's time or
// bullet budget, three for both or for every shot a hit. Saved once per win with the best time,
// under keys of their own, and shown on the completion panels.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
template <class T>
struct FieldBuilder;
class Text;

class MissionStars : public Component {
  public:
    /// One level's budgets. [seconds > 0, bullets >= 1]
    struct Budget {
        float seconds = 0;
        int bullets = 0;
        static void reflect(FieldBuilder<Budget>& f);
    };
    /// Ten per mode, in mode order: entry mode * 10 + level index.
    std::vector<Budget> budgets;
    /// Where the stars and the best time are written (either may be unset).
    std::vector<Ref<Text>> starsTexts;
    std::vector<Ref<Text>> bestTimeTexts;

    void on_start() override;
    void on_frame() override;

    /// Stars for a win after `seconds` of play and `shots` fired.
    static int stars_for(const Budget& b, float seconds, int shots, bool every_shot_hit);
    /// "STARS 2 / 3".
    static std::string stars_label(int stars);
    /// "BEST 1:05.3".
    static std::string time_label(float seconds);
    /// Problems of the budget table, each naming the entry; empty when it is sound.
    std::vector<std::string> problems() const;

    static void reflect(TypeBuilder<MissionStars>& t);

  private:
    void score();
    float started_ = 0;
    int bullets_seen_ = -1;
    int shots_ = 0;
    int enemies_at_start_ = -1;
    bool scored_ = false;
};

}  // namespace ls
