/*
 * Chooses the language of the game's texts and installs gettext as the translator. apply_language
 * drives it: it sets the process locale once, turns the choice into a language list, takes the
 * first language with a catalogue in the given folder, has check_catalog read that file through,
 * and only then points gettext at it. English is the fallback when no catalogue is found or the
 * check fails, and it means having no translator at all.
 */
#include "client/language.h"

#include <fmt/format.h>
#include <libintl.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/log.h"
#include "platform/translation.h"

#ifndef LONGSHOT_BUILD_LOCALE_DIR
#define LONGSHOT_BUILD_LOCALE_DIR ""
#endif
#ifndef LONGSHOT_INSTALL_LOCALE_DIR
#define LONGSHOT_INSTALL_LOCALE_DIR ""
#endif

namespace ls {

namespace fs = std::filesystem;

namespace {

/// The catalogue file of `language` under `dir`.
fs::path catalog_path(const std::string& dir, const std::string& language) {
    return fs::path(dir) / language / "LC_MESSAGES" / (std::string(kTextDomain) + ".mo");
}

bool holds_catalogs(const fs::path& dir) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (fs::exists(catalog_path(dir.string(), e.path().filename().string()), ec)) return true;
    return false;
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

/// The environment's language list as it was before the game set LANGUAGE itself.
const std::string& original_languages() {
    static const std::string list = environment_languages();
    return list;
}

bool is_english(const std::string& language) {
    // "en_GB" and "en@quot" count as English, while a longer code that merely starts with "en"
    // does not.
    return language == "en" || language.rfind("en_", 0) == 0 || language.rfind("en@", 0) == 0;
}

/// The first language of a LANGUAGE-style list that has a catalogue, trying "de_AT" then "de";
/// "en" when English comes first or none has one.
std::string first_with_catalog(const std::string& list, const std::string& dir) {
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ':');) {
        if (item.empty()) continue;
        if (is_english(item)) return "en";
        std::error_code ec;
        // Without a "_" or "@" the search gives npos, so the second entry is the same name again
        // and the repeat is harmless.
        for (std::string l : {item, item.substr(0, item.find_first_of("_@"))})
            if (fs::exists(catalog_path(dir, l), ec)) return l;
    }
    // An empty list means no language was asked for, so ending up with English is then not worth a
    // log line.
    if (!list.empty())
        log_line(fmt::format("language: no translation for {} in {}; using English", list, dir));
    return "en";
}

void set_process_locale() {
    static bool done = false;
    if (done) return;
    done = true;
    // The list has to be captured here, before apply_language overwrites LANGUAGE; otherwise the
    // System choice would later read back the game's own setting.
    original_languages();
    // A locale the machine lacks still gets its catalogue: gettext reads LANGUAGE in any
    // locale but "C", so "C.UTF-8" stands in for a missing or plain "C" one.
    if (!std::setlocale(LC_ALL, "")) std::setlocale(LC_ALL, "C.UTF-8");
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    if (!messages || !std::strcmp(messages, "C") || !std::strcmp(messages, "POSIX"))
        std::setlocale(LC_MESSAGES, "C.UTF-8");
    std::setlocale(LC_NUMERIC, "C");  // scene files, prefs and the log write numbers as in C
}

// memcpy allows a read at an unaligned offset; the caller makes sure that four bytes are there.
uint32_t word(const std::string& bytes, size_t at, bool swapped) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return swapped ? __builtin_bswap32(v) : v;
}

}  // namespace

const char* language_choice_label(LanguageChoice c) {
    switch (c) {
        case LanguageChoice::System:
            return tr("System default");
        case LanguageChoice::English:
            return "English";
        case LanguageChoice::German:
            return "Deutsch";
        case LanguageChoice::Spanish:
            return "Español";
        default:
            return "?";
    }
}

std::string default_locale_dir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Two levels up from the binary: /opt/game/bin/app looks in /opt/game/share/locale.
        fs::path beside = exe.parent_path().parent_path() / "share" / "locale";
        if (holds_catalogs(beside)) return beside.string();
    }
    for (const char* d : {LONGSHOT_BUILD_LOCALE_DIR, LONGSHOT_INSTALL_LOCALE_DIR})
        if (*d && holds_catalogs(d)) return d;
    // Returned even when it holds no catalogue; first_with_catalog then finds nothing there and
    // settles on English.
    return LONGSHOT_INSTALL_LOCALE_DIR;
}

std::string environment_languages() {
    if (std::string list = env("LANGUAGE"); !list.empty()) return list;
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (!(locale = env(name)).empty()) break;
    // "de_DE.UTF-8" becomes "de_DE", and "C.UTF-8" becomes "C", which the next test treats as no
    // language. Without a dot the whole name stays.
    locale = locale.substr(0, locale.find('.'));
    if (locale.empty() || locale == "C" || locale == "POSIX") return "";
    return locale;
}

std::string check_catalog(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot be read";
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header is seven 32-bit words, so past this test the fixed reads below stay inside the
    // buffer.
    if (b.size() < 28) return "is too short for a message catalogue";
    uint32_t magic = word(b, 0, false);
    // The magic number read back to front means the file was written in the other byte order, so
    // each later word is swapped.
    bool swapped = magic == 0xde120495u;
    if (magic != 0x950412deu && !swapped) return "is not a compiled message catalogue";
    // The major revision is in the upper 16 bits; 0 and 1 pass, whatever the minor one is.
    if (word(b, 4, swapped) >> 16 > 1) return "has an unknown format revision";
    // Held in 64 bits so that the sums below cannot wrap: an offset of 0xFFFFFFF8 plus 8 would be
    // 0 in 32 bits and pass the size test.
    const uint64_t count = word(b, 8, swapped), originals = word(b, 12, swapped),
                   translations = word(b, 16, swapped);
    for (uint64_t table : {originals, translations}) {
        // Each table entry is 8 bytes, a length and then an offset. This test must come before the
        // loop, which reads the entries.
        if (table + count * 8 > b.size()) return "is cut short (its tables run past the end)";
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t len = word(b, size_t(table + i * 8), swapped);
            uint64_t at = word(b, size_t(table + i * 8 + 4), swapped);
            // The length leaves out the closing NUL, so at + len must itself be a valid index. In
            // a 100 byte file a text at 90 may be 9 long, with its NUL at 99, but not 10.
            if (at + len >= b.size() || b[size_t(at + len)] != '\0')
                return "is damaged (text " + std::to_string(i) + " lies outside the file)";
        }
    }
    return "";
}

std::string apply_language(int choice, const std::string& dir) {
    set_process_locale();
    std::string wanted;
    switch (choice) {
        case int(LanguageChoice::System):
            wanted = original_languages();
            break;
        case int(LanguageChoice::English):
            wanted = "en";
            break;
        case int(LanguageChoice::German):
            wanted = "de";
            break;
        case int(LanguageChoice::Spanish):
            wanted = "es";
            break;
        default:
            log_line(fmt::format(
                "language: Player.Language is {}, which names no language; using English", choice));
            wanted = "en";
    }
    std::string language = first_with_catalog(wanted, dir);
    if (language != "en") {
        std::string path = catalog_path(dir, language).string();
        if (std::string why = check_catalog(path); !why.empty()) {
            log_line(fmt::format("language: {} {}; using English", path, why));
            language = "en";
        }
    }
    if (language == "en") {
        clear_language();
        return language;
    }
    // gettext looks at LANGUAGE before the locale's own name, so this selects the catalogue
    // whatever language the process locale has.
    setenv("LANGUAGE", language.c_str(), 1);
    bindtextdomain(kTextDomain, dir.c_str());
    bind_textdomain_codeset(kTextDomain, "UTF-8");
    textdomain(kTextDomain);  // also makes gettext forget what it found for the last language
    // dgettext hands back the text it was given when the catalogue has no entry, so an
    // untranslated text shows in English.
    set_translator([](const char* english) { return dgettext(kTextDomain, english); });
    return language;
}

void clear_language() {
    if (translating()) set_translator({});
}

}  // namespace ls
