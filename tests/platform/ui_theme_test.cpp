// The UI theme comes from data: the shipped one loads, missing data falls back to the defaults,
// and each bad value is refused naming the file, the theme and the field.
#include <gtest/gtest.h>

#include <string>

#include "platform/scene_loader.h"
#include "platform/ui_theme.h"
#include "support/harness.h"

namespace ls {
namespace {

// Wraps the fields in a list of one asset. The name ui_theme given here is the one the error texts
// are searched for.
std::string theme_json(const std::string& fields) {
    return R"([ { "type": "UiTheme", "name": "ui_theme", "fields": { )" + fields + " } } ]";
}

TEST(UiTheme, TheShippedThemeLoadsAndIsTheOneFound) {
    test::Harness h(test::Harness::shipped_data());
    const UiTheme& t = ui_theme(h.world().assets());
    // Compares addresses: an empty library gives the default theme, so a different object means
    // the shipped data was found.
    EXPECT_NE(&t, &ui_theme(AssetLibrary{})) << "the defaults, not the data";
    EXPECT_GT(t.type.title, t.type.body);
}

TEST(UiTheme, WithoutOneTheDefaultsServe) {
    AssetLibrary none;
    const UiTheme& t = ui_theme(none);
    EXPECT_GT(t.corner_radius, 0);
    EXPECT_GE(t.fade_seconds, 0.15f);
    EXPECT_LE(t.fade_seconds, 0.25f);
}

TEST(UiTheme, BadValuesAreRefusedNamingFileThemeAndField) {
    struct Case {
        const char* fields;
        const char* field;
    };
    // Fade times of 0.05 and 1.5 are both refused, so the range has a limit at each end. A field
    // inside a group is expected by its dotted path, such as button.hovered.
    const Case cases[] = {
        {R"("cornerRadius": -1)", "cornerRadius"},
        {R"("fadeSeconds": 1.5)", "fadeSeconds"},
        {R"("fadeSeconds": 0.05)", "fadeSeconds"},
        {R"("shadowSoftness": 500)", "shadowSoftness"},
        {R"("accent": [1.5, 0, 0, 1])", "accent"},
        {R"("panel": [0, 0, 0, 2])", "panel"},
        {R"("button": { "hovered": [3, 1, 1, 1] })", "button.hovered"},
        {R"("type": { "title": 20, "heading": 40 })", "type.heading"},
        {R"("type": { "caption": 2 })", "type.caption"},
        {R"("gradient": "strong")", "gradient"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // A new world for each row keeps one row's load from affecting the next.
        test::Harness h;
        // Stays in place when nothing is thrown, so the searches below fail and print it. An
        // exception of another type is not caught here and fails the test.
        std::string error = "(no error)";
        try {
            h.world().loader().load_assets(Json::parse(theme_json(c.fields)), "theme.json");
        } catch (const LoadError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find("theme.json"), std::string::npos) << error;
        EXPECT_NE(error.find("ui_theme"), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace ls
