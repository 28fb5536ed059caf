/*
 * Tests the world's Device through its return values, its recorded URLs and counts, and its log
 * lines. A URL passes the scheme check first; then it is just recorded, or handed to an external
 * opener once launching is switched on. The log is part of the expected behaviour, so changing its
 * wording breaks these tests.
 */
#include <gtest/gtest.h>

#include "support/harness.h"

namespace ls {
namespace {

TEST(Device, OnlyWebAndStoreLinksAreOpenedAndHeadlessTheyAreRecordedNotLaunched) {
    test::Harness h;
    Device& d = h.world().device();
    struct Case {
        std::string url;
        bool opened;
    };
    // The scheme is matched without regard to case, and a space is enough to refuse a web address.
    // The last URL is too long because its 20-character prefix comes on top of kMaxUrlLength.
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
        {"ssh://host/", false},
        {"https://example.org/" + std::string(Device::kMaxUrlLength, 'a'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(d.open_url(c.url), c.opened) << c.url;
    // Accepted URLs are kept in call order and exactly as they were given, with the refused ones
    // absent.
    EXPECT_EQ(d.opened_urls(), (std::vector<std::string>{"https://longshot.example.org/privacy",
                                                         "HTTP://example.org",
                                                         "market://details?id=org.longshot.game"}));
    EXPECT_TRUE(h.logged("Device: open URL https://longshot.example.org/privacy"));
    EXPECT_TRUE(h.logged(
        "Device: refused to open URL \"file:///etc/passwd\": only http, https and market links "
        "are opened"));
}

TEST(Device, AnOpenerThatCannotBeStartedIsReportedAsAFailure) {
    test::Harness h;
    Device& d = h.world().device();
    // Overrides the record-only behaviour of headless runs, so open_url really starts the opener.
    d.set_launch_urls(true);
    d.set_url_opener("true");  // starts and exits at once: the URL went to the opener
    EXPECT_TRUE(d.open_url("https://longshot.example.org/privacy"));
    d.set_url_opener("/nonexistent/longshot-opener");
    EXPECT_FALSE(d.open_url("https://longshot.example.org/terms"));
    // A URL whose opener could not start is not recorded as opened.
    EXPECT_EQ(d.opened_urls(), std::vector<std::string>{"https://longshot.example.org/privacy"});
    EXPECT_TRUE(
        h.logged("Device: cannot open URL https://longshot.example.org/terms: cannot start "
                 "/nonexistent/longshot-opener: No such file or directory"));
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
    // The same time-out set twice is logged once, whereas each vibration has its own line.
    EXPECT_EQ(h.world().log().count("Device: screen sleep time-out: never"), 1u);
}

}  // namespace
}  // namespace ls
