/*
 * Watches a mission and rates it once when it is won. Each frame compares the weapon's bullet
 * counter with the last one seen to count shots, and notes the enemy count the first time the
 * level is set up. When LevelWin reports the win, score() rates time and shots against the level's
 * budget, updates the saved bests and fills the texts. After that the frame method returns at
 * once.
 */
#include "mission/MissionStars.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "game_core/progress_keys.h"
#include "mission/LevelWin.h"
#include "mission/Levels.h"
#include "mission/gameManager.h"
#include "mission/level_rules.h"
#include "platform/codecs.h"
#include "platform/prefs_store.h"
#include "platform/reflection.h"
#include "platform/translation.h"
#include "platform/ui_text.h"
#include "platform/world.h"

namespace ls {

namespace keys = progress_keys;

void MissionStars::on_start() {
    started_ = float(time().time());
}

void MissionStars::on_frame() {
    if (scored_) return;
    Levels* levels = Levels::Instance.get();
    // Counting before the set-up would take the loading of the weapon for play and fix the enemy
    // count at 0.
    if (!levels || !levels->IsLevelSetUp()) return;
    // Shots are the falls of the bullet counter; a rewarded video's bullets are no shot.
    int left = levels->BulletsLeft();
    // The starting -1 keeps the first reading from counting. A fall from 5 to 3 adds 2 shots; a
    // rise from 3 to 6 adds none.
    if (bullets_seen_ >= 0 && left < bullets_seen_) shots_ += bullets_seen_ - left;
    bullets_seen_ = left;
    if (enemies_at_start_ < 0) enemies_at_start_ = levels->countEnemies();
    LevelWin* win = LevelWin::Insatance.get();
    // Tested after the shots are counted, so a bullet spent by this frame is in the rating.
    if (win && win->_levelWin) score();
}

// Both limits are inclusive. With a budget of 60 s and 5 bullets, 50 s and 7 shots give 2 stars,
// and 70 s and 7 shots give 1, unless every shot hit, which gives 3.
int MissionStars::stars_for(const Budget& b, float seconds, int shots, bool every_shot_hit) {
    bool in_time = seconds <= b.seconds, in_bullets = shots <= b.bullets;
    if ((in_time && in_bullets) || every_shot_hit) return 3;
    return in_time || in_bullets ? 2 : 1;
}

std::string MissionStars::stars_label(int stars) {
    return fmt::format(N_("STARS {} / {}"), stars, 3);
}

std::string MissionStars::time_label(float seconds) {
    // Rounding to tenths comes first so that it carries into seconds and minutes: 59.96 s becomes
    // 600 tenths and reads 1:00.0, not 0:60.0. 65.3 s is 653 tenths: 1 minute, 5 seconds, 3
    // tenths.
    int tenths = int(std::lround(seconds * 10));
    return fmt::format(N_("BEST {}"),
                       fmt::format("{}:{:02}.{}", tenths / 600, tenths / 10 % 60, tenths % 10));
}

void MissionStars::score() {
    // Set before the controller is looked up, so a win without one is not tried again on later
    // frames.
    scored_ = true;
    gameManager* gm = gameManager::instance.get();
    if (!gm) return;
    const int mode = prefs().get_int(keys::SceneNumber), level = gm->LevelNumber;
    const float seconds = float(time().time()) - started_;
    // Mode 1, level 4 gives entry 14. A negative sum wraps to a huge size_t, which the bounds test
    // below rejects.
    const size_t entry = size_t(mode * level_rules::kLevelsPerMode + level);
    int stars = 1;
    // Without a budget entry the win keeps its one star. Every shot counts as a hit when the shots
    // equal the enemies counted at the start, such as 4 for 4.
    if (level >= 0 && entry < budgets.size())
        stars =
            stars_for(budgets[entry], seconds, shots_, shots_ > 0 && shots_ == enemies_at_start_);
    // Saved once per win: the best of all wins stays.
    const std::string sk = keys::stars_key(mode, level), tk = keys::best_time_key(mode, level);
    if (stars > prefs().get_int(sk)) prefs().set_int(sk, stars);
    std::optional<float> best = prefs().get_float(tk);
    if (!best || seconds < *best) prefs().set_float(tk, seconds);
    // best was read before the store above, so the smaller of the two is the current record. The
    // stars shown are those of this win, while the time shown is the best of all wins.
    const float shown = best ? std::min(*best, seconds) : seconds;
    for (Ref<Text>& t : starsTexts)
        if (t) t->text = stars_label(stars);
    for (Ref<Text>& t : bestTimeTexts)
        if (t) t->text = time_label(shown);
}

std::vector<std::string> MissionStars::problems() const {
    std::vector<std::string> out;
    // Three modes' worth of entries. A wrong count is reported, but the entries present are still
    // checked one by one.
    const size_t want = 3 * level_rules::kLevelsPerMode;
    if (budgets.size() != want)
        out.push_back(
            fmt::format("budgets has {} entries (needs {}: ten per mode)", budgets.size(), want));
    for (size_t i = 0; i < budgets.size(); ++i) {
        // Written as a negated comparison so that NaN is reported too.
        if (!(budgets[i].seconds > 0))
            out.push_back(
                fmt::format("budgets[{}].seconds is {} (needs > 0)", i, budgets[i].seconds));
        if (budgets[i].bullets < 1)
            out.push_back(
                fmt::format("budgets[{}].bullets is {} (needs >= 1)", i, budgets[i].bullets));
    }
    return out;
}

void MissionStars::Budget::reflect(FieldBuilder<Budget>& f) {
    f.field("seconds", &Budget::seconds).field("bullets", &Budget::bullets);
}

// Only the budgets and text targets are exposed; the running counters stay private to each
// mission.
void MissionStars::reflect(TypeBuilder<MissionStars>& t) {
    t.field("budgets", &MissionStars::budgets)
        .field("starsTexts", &MissionStars::starsTexts)
        .field("bestTimeTexts", &MissionStars::bestTimeTexts);
}

}  // namespace ls
