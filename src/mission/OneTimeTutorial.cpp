#include "mission/OneTimeTutorial.h"

#include "platform/world.h"

namespace ls {

namespace {
constexpr float kDisplaySeconds = 10.0f;
}

void OneTimeTutorial::on_start() {
    int seen = prefs().get_int(key());
    if (seen == 0) {
        if (Tutorial) Tutorial->set_active(true);
        start_sequence(waitForEnd());
    } else if (seen == 1) {
        if (Tutorial) Tutorial->set_active(false);
    }
    // Any other stored value leaves the panel as the scene authored it.
}

Sequence OneTimeTutorial::waitForEnd() {
    co_await wait(kDisplaySeconds);
    prefs().set_int(key(), 1);
    if (Tutorial) Tutorial->set_active(false);
}

}  // namespace ls
