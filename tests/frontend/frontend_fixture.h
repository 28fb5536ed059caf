// A headless world over the shipped data, where a fixture scene can stand in for a build position.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "frontend/Experience.h"
#include "frontend/RateUs.h"
#include "support/harness.h"

namespace ls::test {

struct FrontendTest : ::testing::Test {
    FrontendTest() {
        // Per-run statics start as at application start.
        Experience::IsOnce = false;
        RateUs::RateUsCount = 0;
    }

    Harness h{Harness::shipped_data()};
    TempDir dir;

    /// Loads `json` as if it were the scene at build position `index`.
    void load_as(int index, const std::string& json) {
        std::string path = dir.write("fixture_" + std::to_string(index) + ".json", json);
        ASSERT_TRUE(h.world().load_scene_file_now(path, index)) << h.log().back();
    }
    PrefsStore& prefs() { return h.world().prefs(); }
    bool active(const std::string& path) { return h.at(path).active_in_hierarchy(); }
    int scene() const { return const_cast<Harness&>(h).world().scene_index(); }
};

}  // namespace ls::test
