/*
 * Picks the UI's faces by asking fontconfig for a sorted list and taking the first entry that
 * passes a filter. The sort only expresses preference, so outline format, slant, weight and glyphs
 * are checked again on each candidate. The regular face is chosen first, and its family name then
 * drives the search for the bold one. Patterns are borrowed from the sorted sets, so names and
 * paths are copied out while those sets live.
 */
#include "platform/backend/font_finder.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <optional>

namespace ls::gfx {

namespace {

struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

// Returns a copy, because the pattern owns the string; a missing value becomes an empty string.
std::string string_of(FcPattern* font, const char* key) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, key, 0, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

int int_of(FcPattern* font, const char* key, int fallback) {
    int value = fallback;
    FcPatternGetInteger(font, key, 0, &value);
    return value;
}

// One missing code point rejects the face; the three ranges add up to 95 + 96 + 128 = 319.
bool has_required_glyphs(FcPattern* font) {
    FcCharSet* set = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &set) != FcResultMatch || !set) return false;
    for (auto [first, last] : kRequiredGlyphs)
        for (char32_t c = first; c <= last; ++c)
            if (!FcCharSetHasChar(set, c)) return false;
    return true;
}

/// Scalable outlines in a format the rasteriser reads (not bitmap strikes, not Type 1).
bool is_usable_outline(FcPattern* font) {
    FcBool scalable = FcFalse;
    FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
    std::string format = string_of(font, FC_FONTFORMAT);
    return scalable && (format == "TrueType" || format == "CFF") &&
           !string_of(font, FC_FILE).empty();
}

/// The first face in fontconfig's order that is a usable outline and passes `accept`.
template <class Accept>
std::optional<FcPattern*> first_face(FcFontSet* sorted, Accept accept) {
    // A null set skips the loop and counts as no match. The returned pattern belongs to the set
    // and must not outlive it.
    for (int i = 0; sorted && i < sorted->nfont; ++i)
        if (is_usable_outline(sorted->fonts[i]) && accept(sorted->fonts[i]))
            return sorted->fonts[i];
    return std::nullopt;
}

// A face that states no slant counts as upright.
bool is_upright(FcPattern* font) {
    return int_of(font, FC_SLANT, FC_SLANT_ROMAN) == FC_SLANT_ROMAN;
}

std::unique_ptr<FcFontSet, FontSetDeleter> sorted_faces(FcConfig* config, const char* family,
                                                        int weight) {
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, weight);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    // Both substitutions must come before the sort: the first applies the configuration's rules,
    // such as what sans-serif stands for, and the second fills in the properties still unset.
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off, so faces that add no new characters stay in the list for the
    // filters to consider.
    return std::unique_ptr<FcFontSet, FontSetDeleter>(
        FcFontSort(config, pattern.get(), FcFalse, nullptr, &result));
}

FontFace face_of(FcPattern* font) {
    return {string_of(font, FC_FILE), int_of(font, FC_INDEX, 0)};
}

}  // namespace

UiFonts find_ui_fonts() {
    // Declared before the font sets, so it is destroyed after them.
    std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
    if (!config) throw FontError("no font for the UI: fontconfig could not read its configuration");
    auto regular_set = sorted_faces(config.get(), "sans-serif", FC_WEIGHT_REGULAR);
    auto regular = first_face(regular_set.get(), [](FcPattern* f) {
        int weight = int_of(f, FC_WEIGHT, FC_WEIGHT_REGULAR);
        return is_upright(f) && weight >= FC_WEIGHT_BOOK && weight <= FC_WEIGHT_MEDIUM &&
               has_required_glyphs(f);
    });
    if (!regular)
        throw FontError(
            "no font for the UI: fontconfig finds no scalable sans-serif font of regular weight "
            "with every letter of Latin-1 and Latin Extended-A; install one, such as Debian's "
            "fonts-dejavu-core");
    UiFonts fonts;
    fonts.family = string_of(*regular, FC_FAMILY);
    fonts.regular = face_of(*regular);

    // The sorted list also holds other families, so the filter compares the name as well.
    auto bold_set = sorted_faces(config.get(), fonts.family.c_str(), FC_WEIGHT_BOLD);
    auto bold = first_face(bold_set.get(), [&fonts](FcPattern* f) {
        // A face without a weight counts as 0 here and fails, whereas the regular search takes it
        // as regular.
        return is_upright(f) && string_of(f, FC_FAMILY) == fonts.family &&
               int_of(f, FC_WEIGHT, 0) >= FC_WEIGHT_DEMIBOLD && has_required_glyphs(f);
    });
    if (bold) fonts.bold = face_of(*bold);
    return fonts;
}

}  // namespace ls::gfx
