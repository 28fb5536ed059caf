#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/log.h"
#include "platform/prefs_store.h"
#include "support/harness.h"

namespace ls {
namespace {

TEST(PrefsStore, AbsentIntsReadZeroAndHasKeyTellsWrittenZeroFromNeverWritten) {
    PrefsStore s;
    EXPECT_EQ(s.get_int("Cash"), 0);
    EXPECT_FALSE(s.has_key("ConsentSet"));
    s.set_int("ConsentSet", 0);
    EXPECT_TRUE(s.has_key("ConsentSet"));
    EXPECT_EQ(s.get_int("ConsentSet"), 0);
    s.set_int("Cash", 330);
    s.set_int("Cash", 120);
    EXPECT_EQ(s.get_int("Cash"), 120);
    EXPECT_FALSE(s.has_key("cash")) << "keys are case-sensitive";
}

TEST(PrefsStore, FloatsAndIntsShareOneKeySpace) {
    PrefsStore s;
    s.set_float("G_Music", 0.75f);
    EXPECT_TRUE(s.has_key("G_Music"));
    EXPECT_EQ(s.type_of("G_Music"), "float");
    EXPECT_FLOAT_EQ(*s.get_float("G_Music"), 0.75f);
    s.set_int("G_Music", 2);
    EXPECT_EQ(s.type_of("G_Music"), "int");
    EXPECT_EQ(s.get_int("G_Music"), 2);
}

TEST(PrefsStore, ValuesSurviveReopening) {
    test::TempDir dir;
    std::string path = dir.file("nested/prefs.db");
    {
        PrefsStore s(path);
        s.set_int("levels_2_5", 1);
        s.set_float("Speed", 3.5f);
    }
    PrefsStore again(path);
    EXPECT_EQ(again.get_int("levels_2_5"), 1);
    EXPECT_FLOAT_EQ(*again.get_float("Speed"), 3.5f);
}

TEST(PrefsStore, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    test::TempDir dir;
    std::string path =
        dir.write("prefs.db", "this is not a database, just some text that is long enough");
    Log log;
    PrefsStore s(path, &log);
    s.set_int("Cash", 5);
    EXPECT_EQ(s.get_int("Cash"), 5);
    ASSERT_EQ(log.captured().size(), 1u);
    EXPECT_NE(log.captured()[0].find("is not a valid store"), std::string::npos);
    int aside = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path))
        if (e.path().filename().string().rfind("prefs.db.damaged-", 0) == 0) {
            ++aside;
            std::ifstream in(e.path());
            std::string first;
            in >> first;
            EXPECT_EQ(first, "this") << "the damaged bytes are kept, not deleted";
        }
    EXPECT_EQ(aside, 1);
}

TEST(PrefsStore, TwoStoresOnOneFileBothWrite) {
    test::TempDir dir;
    std::string path = dir.file("prefs.db");
    PrefsStore a(path), b(path);
    std::thread t([&] {
        for (int i = 0; i < 200; ++i) a.set_int("a" + std::to_string(i), i);
    });
    for (int i = 0; i < 200; ++i) b.set_int("b" + std::to_string(i), i);
    t.join();
    EXPECT_EQ(b.get_int("a199"), 199);
    EXPECT_EQ(a.get_int("b199"), 199);
}

}  // namespace
}  // namespace ls
