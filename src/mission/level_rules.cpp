/*
 * Holds the per-level bullet counts, the rounding and formatting of displayed numbers, and the
 * splitting of objective text into typing steps. For the last, typing_steps walks the UTF-8 text
 * with next_code_point, which moves the index on, and re-encodes each result with utf8. Nothing
 * here keeps state between calls.
 */
#include "mission/level_rules.h"

#include <fmt/format.h>

#include <cmath>

namespace ls::level_rules {

int bullets_for_level(int index) {
    if (index == 8) return 8;
    if (index == 9) return 10;
    return 1;
}

std::string clock_text(float minutes, float seconds, float miliseconds) {
    // Two digits is a minimum, not a limit: 4.5 gives "05" and 100 gives "100".
    auto two = [](float v) { return fmt::format("{:02d}", std::lround(v)); };
    return two(minutes) + ":" + two(seconds) + ":" + two(miliseconds);
}

int round_half_even(float x) {
    // nearbyint follows the current rounding mode; under the default one 2.5 gives 2 and 3.5 gives
    // 4.
    return static_cast<int>(std::nearbyint(x));
}

namespace {

/// Decodes one code point starting at `i`; advances `i`. Malformed input gives U+FFFD.
char32_t next_code_point(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte: 0x1F for one extra byte, 0x0F for two, 0x07 for
    // three.
    char32_t cp = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is read again as
            // a possible start.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, such as C0 80, which decodes to 0 and is below the two-byte minimum
    // 0x80.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += extra + 1;
    return cp;
}

std::string utf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

}  // namespace

std::vector<std::string> typing_steps(std::string_view text) {
    std::vector<std::string> steps;
    // The byte count is an upper bound: four bytes yield at most four steps, and a surrogate pair
    // only two.
    steps.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = next_code_point(text, i);
        if (cp >= 0x10000) steps.emplace_back();  // the high surrogate: nothing to show yet
        steps.push_back(utf8(cp));
    }
    return steps;
}

}  // namespace ls::level_rules
