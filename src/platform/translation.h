// Translation of the texts a player reads. Every text stays English where the game keeps it (the
// rules, the scenarios and the log read it); only what is drawn goes through the translator the
// desktop client installs. With none installed every function here returns its English input.
//
//   set_translator([](const char* s) { return dgettext("longshot", s); });
//   tr("Close")                        -> "Schließen"
//   translate_text("3 BULLETS")        -> "3 KUGELN"   (catalogue entry "{} BULLETS")
//   translate_typing("Elim", message)  -> the same share of the translated message
#pragma once

#include <functional>
#include <string>
#include <vector>

/// Marks an English text for the catalogue where it is written, without translating it there
/// (tools/i18n collects every N_ and tr argument).
#define N_(text) text

namespace ls {

/// Looks an English text up in the player's language: the translation, or `english` itself (or
/// nullptr) when the catalogue has no entry.
using Translator = std::function<const char*(const char* english)>;

/// Installs the translator (empty: English) and drops every cached translation.
void set_translator(Translator translator);
/// Whether a translator is installed.
bool translating();
/// Changes with every set_translator, so caches of displayed texts know to redo their work.
unsigned translation_generation();

/// `english` in the player's language, or `english` itself. The pointer stays valid until the
/// next set_translator. For fixed texts drawn every frame (labels of the client's panels).
const char* tr(const char* english);

/// A displayed text in the player's language: its own catalogue entry, else the entry of its
/// template with each number written as {} ("Reward in 5 s" through "Reward in {} s"), the
/// numbers put back in order; else the text unchanged.
std::string translate_text(const std::string& english);

/// What a typewriter that has written `typed` of `message` shows: the same share of the
/// translated message, counted in letters. `typed` not a beginning of `message`: translate_text.
std::string translate_typing(const std::string& typed, const std::string& message);

/// The template of a text with numbers: "Reward in 5 s" -> "Reward in {} s", and its numbers.
/// A number is a run of digits, with single '.', ',' or ':' between digits kept inside it.
std::string number_template(const std::string& text, std::vector<std::string>* numbers = nullptr);

}  // namespace ls
