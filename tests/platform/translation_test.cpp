// Displayed texts through the translation hook: the stored text stays English, what is shown is
// the catalogue's entry, numbers go through their template, a typewriter types the translation.
#include <gtest/gtest.h>

#include <map>

#include "platform/translation.h"
#include "platform/ui_text.h"
#include "support/harness.h"

namespace ls {
namespace {

// The translator installed here holds a pointer to this fixture, so it must not outlive it; the
// destructor takes it out before the map is destroyed.
struct Translation : ::testing::Test {
    std::map<std::string, std::string> catalogue = {
        {"PLAY", "SPIELEN"},
        {"{} BULLETS", "{} PATRONEN"},
        {"Reward in {} s", "Belohnung in {} s"},
        {"{} of {}", "{} von {}"},
        {"Stop him.", "Halte ihn auf."},
    };
    // Counts calls to the hook, hits and misses alike, so a test can tell a kept answer from a
    // fresh lookup.
    int lookups = 0;
    // A miss hands back the caller's own pointer. A hit hands back the buffer of the map's string,
    // which stays valid until that entry is changed or erased.
    void install() {
        set_translator([this](const char* s) -> const char* {
            ++lookups;
            auto it = catalogue.find(s);
            return it == catalogue.end() ? s : it->second.c_str();
        });
    }
    ~Translation() override { set_translator({}); }
};

TEST_F(Translation, WithNoTranslatorEveryTextIsShownAsWritten) {
    EXPECT_FALSE(translating());
    EXPECT_STREQ(tr("PLAY"), "PLAY");
    EXPECT_EQ(translate_text("3 BULLETS"), "3 BULLETS");
    EXPECT_EQ(translate_typing("Sto", "Stop him."), "Sto");
}

TEST_F(Translation, ATextIsShownByItsEntryOrItsNumberTemplateOrAsWritten) {
    install();
    EXPECT_EQ(translate_text("PLAY"), "SPIELEN");
    // This exact text has no entry: the number becomes {}, the entry for "{} BULLETS" is found,
    // and the 3 goes back into it.
    EXPECT_EQ(translate_text("3 BULLETS"), "3 PATRONEN");
    EXPECT_EQ(translate_text("Reward in 12 s"), "Belohnung in 12 s");
    EXPECT_EQ(translate_text("2 of 5"), "2 von 5");
    EXPECT_EQ(translate_text("EXIT"), "EXIT");
    // The template would be "{} / {}", which has no entry, so the text comes back with its numbers
    // in place.
    EXPECT_EQ(translate_text("3 / 5"), "3 / 5");
    EXPECT_EQ(translate_text(""), "");
}

TEST_F(Translation, NumbersKeepTheirSeparatorsInTheTemplate) {
    std::vector<std::string> numbers;
    // A comma, colon or point belongs to a number when digits follow it. The comma after 01:05.30
    // and the point after v2 are punctuation and stay in the template.
    EXPECT_EQ(number_template("$ 1,200 at 01:05.30, v2.", &numbers), "$ {} at {}, v{}.");
    EXPECT_EQ(numbers, (std::vector<std::string>{"1,200", "01:05.30", "2"}));
}

TEST_F(Translation, ATypewriterShowsTheSameShareOfTheTranslatedMessage) {
    install();
    const std::string message = "Stop him.";  // 9 letters; "Halte ihn auf." has 14
    EXPECT_EQ(translate_typing("", message), "");
    // 4 of 9 letters are typed, and 4 * 14 / 9 = 6.2, so six letters of the translation are shown,
    // the space included.
    EXPECT_EQ(translate_typing("Stop", message), "Halte ");
    EXPECT_EQ(translate_typing(message, message), "Halte ihn auf.");
    // Text that is not the message's beginning is translated on its own.
    EXPECT_EQ(translate_typing("PLAY", message), "SPIELEN");
}

TEST_F(Translation, FixedLabelsAreLookedUpOnceAndAnEmptyTextIsNotTheCatalogueHeader) {
    install();
    const char* first = tr("PLAY");
    EXPECT_STREQ(first, "SPIELEN");
    // Compares pointers, not contents: the second call must return the stored result.
    EXPECT_EQ(tr("PLAY"), first);
    EXPECT_EQ(lookups, 1);
    EXPECT_STREQ(tr(""), "");
    EXPECT_EQ(lookups, 1);
}

TEST_F(Translation, TheTextComponentKeepsItsEnglishTextAndShowsTheTranslation) {
    test::Harness h;
    h.load(R"({ "objects": [ { "name": "Label", "components": [
        { "type": "AnchoredRect" }, { "type": "Text", "fields": { "text": "PLAY" } } ] } ] })");
    Text& t = h.get<Text>("/Label");
    EXPECT_EQ(t.shown(), "PLAY");
    install();
    EXPECT_EQ(t.shown(), "SPIELEN");
    EXPECT_EQ(t.text, "PLAY");
    int before = lookups;
    for (int i = 0; i < 10; ++i) t.shown();
    EXPECT_EQ(lookups, before) << "an unchanged text is not looked up again";
    t.text = "4 BULLETS";
    EXPECT_EQ(t.shown(), "4 PATRONEN");
    // Changing the map alone does not reach a text the component has kept; installing again makes
    // it look the text up anew.
    catalogue["{} BULLETS"] = "{} BALAS";
    install();  // a new language: shown texts follow
    EXPECT_EQ(t.shown(), "4 BALAS");
    set_translator({});
    EXPECT_EQ(t.shown(), "4 BULLETS");
}

TEST_F(Translation, TheTextComponentTypesTheTranslationOfItsTypewritersMessage) {
    test::Harness h;
    h.load(R"({ "objects": [ { "name": "Goal", "components": [
        { "type": "AnchoredRect" }, { "type": "Text" } ] } ] })");
    Text& t = h.get<Text>("/Goal");
    install();
    t.typing = "Stop him.";
    t.text = "Stop";
    EXPECT_EQ(t.shown(), "Halte ");
    t.text = "Stop him.";
    EXPECT_EQ(t.shown(), "Halte ihn auf.");
}

}  // namespace
}  // namespace ls
