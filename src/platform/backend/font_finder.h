// The UI's fonts, found through fontconfig: a scalable sans-serif family that has every letter
// the game's languages use, regular and bold.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace ls::gfx {

/// Code points (inclusive ranges) a UI font must have: ASCII, Latin-1 and Latin Extended-A,
/// enough for English, German, Spanish and the other western and central European languages.
inline constexpr std::array<std::pair<char32_t, char32_t>, 3> kRequiredGlyphs = {
    {{0x20, 0x7E}, {0xA0, 0xFF}, {0x100, 0x17F}}};
/// Typographic marks baked too when the font has them: dashes, quotes, bullet, ellipsis, euro.
inline constexpr std::array<std::pair<char32_t, char32_t>, 5> kOptionalGlyphs = {
    {{0x2013, 0x2014}, {0x2018, 0x201E}, {0x2022, 0x2022}, {0x2026, 0x2026}, {0x20AC, 0x20AC}}};

/// No installed font will do; the message says what was looked for and how to get one.
class FontError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// One face of a font file (a collection holds several).
struct FontFace {
    std::string file;  ///< absolute path of a TrueType or OpenType file
    int index = 0;     ///< face within the file [>= 0]
};

/// The UI's regular and bold faces.
struct UiFonts {
    std::string family;  ///< "DejaVu Sans" and the like
    FontFace regular;
    FontFace bold;  ///< file "" when the family has no bold face: embolden the regular one
};

/// Asks fontconfig (the system's configuration, or $FONTCONFIG_FILE's) for the best sans-serif
/// family with every glyph of kRequiredGlyphs; throws FontError when no installed font has them.
/// Reads the configuration afresh on each call (tens of milliseconds: call it once at start).
UiFonts find_ui_fonts();

}  // namespace ls::gfx
