/*
 * Opens the panel and schedules the first page unless the saved Demo value is non-zero; further
 * pages need further OnDemo() calls. DemoNum is the cursor: with two pages, calls show 0 and 1,
 * and the third closes the panel and saves the value.
 */
#include "mission/Demo.h"

#include "game_core/progress_keys.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

namespace {
constexpr float kFirstPageDelay = 1.0f;
}

void Demo::on_start() {
    if (prefs().get_int(progress_keys::Demo) != 0) return;
    if (DemoObj) DemoObj->set_active(true);
    schedule("OnDemo", kFirstPageDelay, [this] { OnDemo(); });
}

void Demo::OnDemo() {
    const int pages = static_cast<int>(DemoList.size());
    if (DemoNum == pages) {
        cancel_scheduled();
        if (DemoObj) DemoObj->set_active(false);
        prefs().set_int(progress_keys::Demo, 1);
    }
    if (DemoNum < pages) {
        // Hides every page first, so only the current one stays visible.
        for (auto& page : DemoList)
            if (page) page->set_active(false);
        if (DemoNum < 0)
            log_line("Demo: page " + std::to_string(DemoNum) + " does not exist; no page shown");
        else if (DemoList[DemoNum])
            DemoList[DemoNum]->set_active(true);
        // Advances even when no page was shown, so an empty slot uses up one call.
        DemoNum += 1;
    }
}

void Demo::reflect(TypeBuilder<Demo>& t) {
    t.field("DemoList", &Demo::DemoList)
        .field("DemoNum", &Demo::DemoNum)
        .field("DemoObj", &Demo::DemoObj)
        .handler("OnDemo", &Demo::OnDemo);
}

}  // namespace ls
