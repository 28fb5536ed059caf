/*
 * Declares the win once no enemies remain and no failure stands; LevelFail then reads _levelWin
 * and stops judging.
 */
#include "mission/LevelWin.h"

#include "mission/LevelFail.h"
#include "mission/Levels.h"
#include "mission/gameManager.h"
#include "platform/log.h"
#include "platform/reflection.h"

namespace ls {

Instance<LevelWin> LevelWin::Insatance;

void LevelWin::on_start() {
    Insatance = this;
    _levelWin = false;
}

void LevelWin::checkStatus() {
    Levels* levels = Levels::Instance.get();
    // Before set-up, a count of 0 would not mean the enemies were beaten.
    if (!levels || !levels->IsLevelSetUp()) return;
    int n = levels->countEnemies();
    LevelFail* fail = LevelFail::Instance.get();
    if (n == 0 && !(fail && fail->_levelFail)) {
        // Set before OnLevelComplete(), so code it runs already sees the win.
        _levelWin = true;
        if (gameManager* gm = gameManager::instance.get()) gm->OnLevelComplete();
        log_line("Level Win=True");
    }
}

void LevelWin::reflect(TypeBuilder<LevelWin>& t) {
    t.field("_levelWin", &LevelWin::_levelWin);
}

}  // namespace ls
