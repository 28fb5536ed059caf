/*
 * Turns English display texts into the player's language through one installed translator, held in
 * a process-wide state. tr() caches its answers by English text, while translate_text() looks a
 * text up whole and then as a template with its numbers taken out. translate_typing() builds on
 * translate_text() to show part of a message. Installing a translator clears the cache and raises
 * the generation.
 */
#include "platform/translation.h"

#include <cctype>
#include <unordered_map>

namespace ls {

namespace {

struct State {
    Translator translator;
    unsigned generation = 0;
    std::unordered_map<std::string, std::string> fixed;  // tr's answers, by English text
};

State& state() {
    static State s;
    return s;
}

/// The catalogue's entry for `english`, if it has one.
const char* lookup(const char* english) {
    const Translator& t = state().translator;
    if (!t || !*english) return nullptr;  // gettext answers "" with the catalogue's header
    const char* r = t(english);
    return r && r != english ? r : nullptr;
}

bool digit(char c) {
    // isdigit is undefined for negative values, which UTF-8 bytes can be where char is signed.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

/// Letters (code points) in UTF-8 text: every byte that does not continue a sequence.
size_t letters(const std::string& s) {
    size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

/// The first `n` letters of UTF-8 text.
std::string first_letters(const std::string& s, size_t n) {
    size_t i = 0;
    // Stops at the lead byte of letter n + 1, so the last kept letter retains its continuation
    // bytes. A text with fewer letters comes back whole.
    for (; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && n-- == 0) break;
    return s.substr(0, i);
}

}  // namespace

void set_translator(Translator translator) {
    State& s = state();
    s.translator = std::move(translator);
    // This frees the strings that earlier tr() results point into.
    s.fixed.clear();
    ++s.generation;
}

bool translating() {
    return static_cast<bool>(state().translator);
}

unsigned translation_generation() {
    return state().generation;
}

const char* tr(const char* english) {
    State& s = state();
    if (!s.translator) return english;
    auto it = s.fixed.find(english);
    if (it == s.fixed.end()) {
        const char* found = lookup(english);
        // Misses are stored too, as the English text, so they are looked up only once. Map
        // elements keep their address when the table grows, so pointers already handed out stay
        // good.
        it = s.fixed.emplace(english, found ? found : english).first;
    }
    return it->second.c_str();
}

std::string number_template(const std::string& text, std::vector<std::string>* numbers) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (!digit(text[i])) {
            out += text[i++];
            continue;
        }
        size_t end = i;
        // A separator joins the number only when a digit follows: "1,250.5" is one number, while
        // "Wait 5." becomes "Wait {}." with its full stop kept.
        while (end < text.size() &&
               (digit(text[end]) || ((text[end] == '.' || text[end] == ',' || text[end] == ':') &&
                                     end + 1 < text.size() && digit(text[end + 1]))))
            ++end;
        if (numbers) numbers->push_back(text.substr(i, end - i));
        out += "{}";
        i = end;
    }
    return out;
}

std::string translate_text(const std::string& english) {
    if (!translating() || english.empty()) return english;
    // The whole text goes first, so a catalogue can word "1 BULLET" differently from "{} BULLETS".
    if (const char* found = lookup(english.c_str())) return found;
    std::vector<std::string> numbers;
    std::string pattern = number_template(english, &numbers);
    if (numbers.empty()) return english;
    const char* found = lookup(pattern.c_str());
    if (!found) return english;
    std::string out, translated = found;
    size_t next = 0, at = 0;
    // Fills the placeholders from left to right. Placeholders beyond the last number become empty,
    // and surplus numbers are dropped.
    for (size_t p; (p = translated.find("{}", at)) != std::string::npos; at = p + 2) {
        out.append(translated, at, p - at);
        out += next < numbers.size() ? numbers[next++] : std::string();
    }
    out.append(translated, at);
    return out;
}

std::string translate_typing(const std::string& typed, const std::string& message) {
    if (!translating() || typed.size() >= message.size() || message.compare(0, typed.size(), typed))
        return translate_text(typed);
    std::string whole = translate_text(message);
    size_t total = letters(message);
    // Adding half of total rounds to the nearest letter: 4 of 10 letters typed, with a translation
    // of 14, gives (56 + 5) / 10 = 6.
    return first_letters(whole, (letters(typed) * letters(whole) + total / 2) / total);
}

}  // namespace ls
