// The game's catalogues through gettext: the player's Player.Language over the environment, the C
// number format kept, English with one log line for an unknown choice or a damaged catalogue,
// and an entry in both translations for every text the shipped scenes show.
#include <gtest/gtest.h>
#include <libintl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "client/language.h"
#include "client/player_settings.h"
#include "contracts/contract_generator.h"
#include "contracts/contract_kinds.h"
#include "controls/ammo_counter.h"
#include "frontend/Splash.h"
#include "game_core/progress_keys.h"
#include "mission/gameManager.h"
#include "platform/prefs_store.h"
#include "platform/translation.h"
#include "platform/ui_text.h"
#include "support/harness.h"

namespace ls {
namespace {

namespace fs = std::filesystem;

constexpr int kGerman = int(LanguageChoice::German), kSpanish = int(LanguageChoice::Spanish);

/// Sets environment variables for the test's duration; nullptr unsets.
struct Env {
    // The value each name held before its first change here; nullopt records that it was not set
    // at all.
    std::map<std::string, std::optional<std::string>> saved;
    void set(const char* name, const char* value) {
        // Only the first change of a name is recorded. A test that sets LANGUAGE twice would
        // otherwise save its own first value and restore that instead of the real one.
        if (!saved.count(name))
            saved[name] =
                std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // Runs when the test body ends, before the fixture is destroyed, so clear_language() already
    // sees the restored environment. A name that was unset is unset again, not left as an empty
    // string.
    ~Env() {
        for (auto& [name, value] : saved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
};

struct Language : ::testing::Test {
    test::Harness h;  // the current world, whose log the language lines go to
    // Gettext's state belongs to the whole process, so a language left on would reach the next
    // test. This body runs before `h` is destroyed, while its world still exists.
    ~Language() override { clear_language(); }
};

// Follows the layout gettext searches below a locale directory: language, then category, then the
// domain's .mo file.
std::string catalogue(const std::string& lang) {
    return default_locale_dir() + "/" + lang + "/LC_MESSAGES/longshot.mo";
}

TEST_F(Language, ThePlayersChoicePicksTheCatalogueAndNumbersKeepTheCFormat) {
    // The return value is the code of the language really in use, so "en" comes back both for the
    // English choice and when a choice cannot be honoured.
    EXPECT_EQ(apply_language(kGerman), "de");
    EXPECT_STREQ(tr("PLAY"), "SPIELEN");
    EXPECT_EQ(translate_text("3 BULLETS"), "3 PATRONEN");
    char buf[32];
    // Under German number rules this would print "1,50", and strtod would stop at the point in
    // "0.25" and give 0. Only the messages may change language.
    std::snprintf(buf, sizeof buf, "%.2f", 1.5);
    EXPECT_STREQ(buf, "1.50");
    EXPECT_DOUBLE_EQ(std::strtod("0.25", nullptr), 0.25);
    EXPECT_EQ(apply_language(kSpanish), "es");
    EXPECT_STREQ(tr("Buy this weapon?"), "¿Comprar esta arma?");
    EXPECT_EQ(apply_language(int(LanguageChoice::English)), "en");
    EXPECT_STREQ(tr("PLAY"), "PLAY");
    EXPECT_FALSE(translating());
}

TEST_F(Language, TheEnvironmentIsReadAsGettextReadsIt) {
    Env env;
    // LANGUAGE is a priority list and outranks LC_ALL, so the whole list comes back and de_DE is
    // ignored.
    env.set("LANGUAGE", "es:de");
    env.set("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(environment_languages(), "es:de");
    env.set("LANGUAGE", nullptr);
    // The codeset after the dot is dropped but the territory stays: de_DE.UTF-8 becomes de_DE.
    EXPECT_EQ(environment_languages(), "de_DE");
    env.set("LC_ALL", nullptr);
    // LC_MESSAGES ranks between LC_ALL and LANG. Left alone, a value from the machine running the
    // test would hide the LANG set next.
    env.set("LC_MESSAGES", nullptr);
    env.set("LANG", "es_MX.UTF-8");
    EXPECT_EQ(environment_languages(), "es_MX");
    env.set("LANG", "C.UTF-8");
    EXPECT_EQ(environment_languages(), "");
    env.set("LANG", nullptr);
    EXPECT_EQ(environment_languages(), "");
}

TEST_F(Language, AnUnknownChoiceMeansEnglishWithOneLineAndSurvivesASave) {
    EXPECT_EQ(apply_language(7), "en");
    EXPECT_EQ(h.world().log().count(
                  "language: Player.Language is 7, which names no language; using English"),
              1u);
    PrefsStore prefs(":memory:");
    prefs.set_int(player_keys::kLanguage, 7);
    // Loading and saving must carry the 7 through untouched. Falling back to English is a matter
    // for apply_language, not a reason to rewrite the stored choice.
    PlayerSettings s = PlayerSettings::load(prefs);
    s.save(prefs);
    EXPECT_EQ(prefs.get_int(player_keys::kLanguage), 7);
}

TEST_F(Language, ADamagedCatalogueIsNamedAndEnglishIsUsed) {
    std::ifstream in(catalogue("de"), std::ios::binary);
    std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Stops here if the catalogue could not be read, and makes sure that half of it, used below,
    // is still over 500 bytes: cut short, but not "too short".
    ASSERT_GT(good.size(), 1000u);
    EXPECT_EQ(check_catalog(catalogue("de")), "");

    // apply_language takes the locale directory as its second argument, so the same de/LC_MESSAGES
    // layout is built here.
    test::TempDir dir;
    fs::create_directories(dir.path + "/de/LC_MESSAGES");
    const std::string mo = dir.path + "/de/LC_MESSAGES/longshot.mo";
    // Each case pairs the bytes with the start of the expected reason. The 64 x's are long enough
    // to get past the length check and fail on their content.
    for (const auto& [bytes, why] : std::vector<std::pair<std::string, std::string>>{
             {good.substr(0, good.size() / 2), "is damaged"},
             {std::string(64, 'x'), "is not a compiled message catalogue"},
             {"", "is too short"}}) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before check_catalog reads them. Opening it also empties the file of the previous case.
        std::ofstream(mo, std::ios::binary) << bytes;
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(check_catalog(mo).rfind(why, 0), 0u) << check_catalog(mo);
        // Drops the line logged by the previous case, so the count of one below is for this case
        // alone.
        h.world().log().clear_capture();
        EXPECT_EQ(apply_language(kGerman, dir.path), "en");
        ASSERT_EQ(h.log().size(), 1u);
        EXPECT_NE(h.log()[0].find(mo), std::string::npos) << h.log()[0];
        EXPECT_STREQ(tr("PLAY"), "PLAY");
    }
}

/// Whether `text` has an entry in the current catalogue (gettext hands back the very pointer it
/// was given when there is none).
bool has_entry(const std::string& text) {
    // Comparing pointers also accepts a word spelled alike in both languages, which comparing the
    // texts would report as missing.
    return dgettext(kTextDomain, text.c_str()) != text.c_str();
}

bool has_letter(const std::string& s) {
    // The unsigned type keeps isalpha within its valid range. Bytes from 0x80 up belong to UTF-8
    // characters outside ASCII and count as letters; a text of digits or signs alone needs no
    // entry.
    for (unsigned char c : s)
        if (std::isalpha(c) || c >= 0x80) return true;
    return false;
}

/// Every text the shipped scenes show, as they are loaded, with the texts the code writes.
std::vector<std::string> shown_texts() {
    std::vector<std::string> texts = {Splash::kLoadingText, AmmoCounter::label(1),
                                      AmmoCounter::label(10)};
    for (const ContractKind& k : ContractBlocks::read(test::Harness::shipped_data()).kinds)
        texts.push_back(kind_objective(k.objective, 38));
    for (int scene = 0; scene < 6; ++scene) {
        // A new harness for each scene, so nothing from the scene before is collected again.
        test::Harness h(test::Harness::shipped_data());
        h.load_scene(scene);
        h.world().for_each_object([&](SceneObject& o) {
            for (Text* t : o.get_components<Text>())
                if (has_letter(t->text)) texts.push_back(t->text);
            if (auto* gm = o.get_component<gameManager>())
                texts.insert(texts.end(), gm->StoryTxt.begin(), gm->StoryTxt.end());
        });
    }
    return texts;
}

TEST_F(Language, BothTranslationsHaveAnEntryForEveryTextTheScenesShow) {
    std::vector<std::string> texts = shown_texts();
    // Guards against an almost empty list, with which the loop below would pass without checking
    // much.
    ASSERT_GT(texts.size(), 100u);
    for (int choice : {kGerman, kSpanish}) {
        // "en" here would mean the catalogue was refused, and then every text would be reported
        // missing.
        ASSERT_NE(apply_language(choice), "en");
        for (const std::string& t : texts)
            EXPECT_TRUE(has_entry(t) || has_entry(number_template(t)))
                << "no " << choice << " entry for \"" << t << "\"";
    }
}

TEST(ObjectiveLanguage, TheCardAndTheHudLineTellTheObjectiveInThePlayersLanguage) {
    test::Harness h(test::Harness::shipped_data());
    PrefsStore& p = h.world().prefs();
    p.set_int(progress_keys::FirstPlay, 1);
    p.set_int(progress_keys::Tutorial, 1);
    p.set_int(progress_keys::Level_Number, 6);
    h.load_scene(5);
    h.step();
    // The language is applied after the scene has loaded and stepped, so the card and the HUD line
    // must pick it up while running.
    ASSERT_EQ(apply_language(kGerman), "de");
    const std::string german = translate_text(gameManager::instance->objective_text);
    // If the objective had no translation, both strings would be equal and the checks below would
    // prove nothing about the language.
    ASSERT_NE(german, gameManager::instance->objective_text);
    auto shown = [&](const char* path) { return h.at(path).get_component<Text>()->shown(); };
    h.seconds(3);
    const std::string typed = shown("/Canvas/Objective/Card/Text");
    // The card may still be typing after 3 seconds, so its text is checked as a prefix of the
    // German. An empty text is a prefix of anything and has to be ruled out first.
    EXPECT_FALSE(typed.empty());
    EXPECT_EQ(german.rfind(typed, 0), 0u) << "the card types the German text: " << typed;
    h.seconds(15);
    EXPECT_EQ(shown("/Canvas/HUD/Objective"), german);
    clear_language();
}

}  // namespace
}  // namespace ls
