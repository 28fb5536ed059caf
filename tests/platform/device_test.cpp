#include <gtest/gtest.h>

#include "support/harness.h"

namespace ls {
namespace {

TEST(Device, OnlyWebAndStoreLinksAreOpenedAndHeadlessTheyAreRecordedNotLaunched) {
    test::Harness h;
    Device& d = h.world().device();
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://longshot.example.org/privacy", true},
        {"HTTP://example.org", true},
        {"market://details?id=org.longshot.game", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/x", false},
        {"--help", false},
        {"example.org/no-scheme", false},
        {"https://example.org/a b", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(d.open_url(c.url), c.opened) << c.url;
    EXPECT_EQ(d.opened_urls(), (std::vector<std::string>{"https://longshot.example.org/privacy",
                                                         "HTTP://example.org",
                                                         "market://details?id=org.longshot.game"}));
    EXPECT_TRUE(h.logged("Device: open URL https://longshot.example.org/privacy"));
    EXPECT_TRUE(h.logged(
        "Device: refused to open URL \"file:///etc/passwd\": only http, https and market links "
        "are opened"));
}

TEST(Device, VibrationAndSleepTimeOutAreLoggedAndCounted) {
    test::Harness h;
    Device& d = h.world().device();
    d.vibrate();
    d.vibrate();
    d.set_sleep_timeout(Device::kNeverSleep);
    d.set_sleep_timeout(Device::kNeverSleep);
    EXPECT_EQ(d.vibrate_count(), 2);
    EXPECT_EQ(h.world().log().count("Device: vibrate"), 2u);
    EXPECT_EQ(d.sleep_timeout(), Device::kNeverSleep);
    EXPECT_EQ(h.world().log().count("Device: screen sleep time-out: never"), 1u);
}

}  // namespace
}  // namespace ls
