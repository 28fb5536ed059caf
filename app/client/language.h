// The language of the texts a player reads: GNU gettext's catalogues (po/*.po, compiled by the
// build), chosen by the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) unless the player's
// Player.Language setting names one, and installed as the engine's translator
// (platform/translation.h). Only the desktop client translates; headless runs stay English.
#pragma once

#include <string>

namespace ls {

/// Player.Language values.
enum class LanguageChoice { System = 0, English = 1, German = 2, Spanish = 3, Count };

/// A choice as the settings panel lists it: "System default" in the current language, every
/// language by its own name.
const char* language_choice_label(LanguageChoice c);

/// The gettext domain of the game's catalogues.
inline constexpr const char* kTextDomain = "longshot";

/// The folder of the compiled catalogues (<dir>/<lang>/LC_MESSAGES/longshot.mo): share/locale
/// beside an installed binary or in the build tree, else the install prefix's.
std::string default_locale_dir();

/// The languages the environment asks for, as a LANGUAGE-style list: $LANGUAGE, else the first
/// set of LC_ALL, LC_MESSAGES and LANG without its codeset; "" for the C locale or none.
std::string environment_languages();

/// What is wrong with a compiled catalogue, or "" when its header and tables are sound.
std::string check_catalog(const std::string& path);

/// Sets the process locale from the environment (numbers keep the "C" format), picks the
/// language of `choice` (a Player.Language value) or of the environment, and installs its
/// catalogue as the translator. An unknown choice, a missing or a damaged catalogue mean English,
/// with one log line. Returns the catalogue's language ("de", "es"), or "en" for English.
std::string apply_language(int choice, const std::string& locale_dir = default_locale_dir());

/// Back to the English source texts.
void clear_language();

}  // namespace ls
