// The UI's fonts come from fontconfig: a sans-serif face with every letter the game's languages
// use, a real bold where the family has one, a clear error where no font will do, and baked
// glyphs for German, Spanish and the rest of Latin-1 and Latin Extended-A.
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/backend/font_finder.h"
#include "platform/backend/imgui_layer.h"
#include "platform/backend/window.h"
#include "support/harness.h"

namespace ls::gfx {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu";

/// Points fontconfig at a folder holding only `fonts` (links into Debian's DejaVu folder) while
/// it lives.
class OnlyTheseFonts {
  public:
    explicit OnlyTheseFonts(std::initializer_list<const char*> fonts) {
        fs::create_directories(dir_.file("fonts"));
        for (const char* f : fonts)
            fs::create_symlink(fs::path(kDejaVu) / f, fs::path(dir_.file("fonts")) / f);
        std::string conf = dir_.write(
            "fonts.conf", "<?xml version=\"1.0\"?><fontconfig><dir>" + dir_.file("fonts") +
                              "</dir><cachedir>" + dir_.file("cache") + "</cachedir></fontconfig>");
        const char* old = std::getenv("FONTCONFIG_FILE");
        saved_ = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    }
    ~OnlyTheseFonts() {
        if (saved_)
            setenv("FONTCONFIG_FILE", saved_->c_str(), 1);
        else
            unsetenv("FONTCONFIG_FILE");
    }

  private:
    test::TempDir dir_;
    std::optional<std::string> saved_;
};

std::string name_of(const FontFace& face) {
    return face.file.empty() ? "" : fs::path(face.file).filename().string();
}

TEST(UiFonts, TheSystemsSansSerifFamilyIsFoundWithItsOwnBoldFace) {
    UiFonts f = find_ui_fonts();
    EXPECT_FALSE(f.family.empty());
    EXPECT_TRUE(fs::exists(f.regular.file)) << f.regular.file;
    EXPECT_TRUE(fs::exists(f.bold.file)) << f.bold.file;
    EXPECT_NE(f.regular.file, f.bold.file);
}

TEST(UiFonts, FacesWithoutEveryLetterOrOfTheWrongWeightArePassedOver) {
    if (!fs::exists(fs::path(kDejaVu) / "DejaVuSans.ttf")) GTEST_SKIP() << "no DejaVu here";
    struct Case {
        std::initializer_list<const char*> installed;
        const char* regular;  // "" when none will do
        const char* bold;     // "" when the regular face is emboldened
    };
    const Case cases[] = {
        {{"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}, "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"},
        {{"DejaVuSans.ttf"}, "DejaVuSans.ttf", ""},
        // The math face lacks letters of Latin Extended-A (Ĉ, ĉ, Ċ, ċ ...).
        {{"DejaVuMathTeXGyre.ttf", "DejaVuSans.ttf"}, "DejaVuSans.ttf", ""},
        {{"DejaVuMathTeXGyre.ttf"}, "", ""},
        // Too thin for the UI, and italic: not a regular face.
        {{"DejaVuSans-ExtraLight.ttf", "DejaVuSans-Oblique.ttf"}, "", ""},
        {{}, "", ""},
    };
    for (const Case& c : cases) {
        std::string installed;
        for (const char* f : c.installed) installed += std::string(f) + " ";
        OnlyTheseFonts only(c.installed);
        if (!*c.regular) {
            try {
                UiFonts f = find_ui_fonts();
                ADD_FAILURE() << installed << ": took " << f.regular.file;
            } catch (const FontError& e) {
                EXPECT_NE(std::string(e.what()).find("fonts-dejavu-core"), std::string::npos)
                    << e.what();
            }
            continue;
        }
        UiFonts f = find_ui_fonts();
        EXPECT_EQ(name_of(f.regular), c.regular) << installed;
        EXPECT_EQ(name_of(f.bold), c.bold) << installed;
    }
}

TEST(UiFonts, TheBakedFontsHoldTheLettersOfGermanSpanishAndLatinExtendedA) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (auto why = start_video()) GTEST_SKIP() << *why;
    WindowConfig c;
    c.width = 320;
    c.height = 240;
    c.vsync = false;
    auto window = std::make_unique<Window>(c);
    {
        ImguiLayer layer(*window);
        ASSERT_TRUE(ImGui::GetIO().Fonts->Build());
        // ä ö ü ß „ “ for German, ñ ¿ ¡ á for Spanish, ő Ł Œ ž from Latin Extended-A, € and …
        const ImWchar letters[] = {0xE4, 0xF6, 0xFC,  0xDF,  0x201E, 0x201C, 0xF1,   0xBF,
                                   0xA1, 0xE1, 0x151, 0x141, 0x152,  0x17E,  0x20AC, 0x2026};
        for (float size : {16.0f, 80.0f})
            for (bool bold : {false, true})
                for (ImWchar ch : letters)
                    EXPECT_NE(layer.font(size, bold)->FindGlyphNoFallback(ch), nullptr)
                        << "U+" << std::hex << int(ch) << " at " << std::dec << size
                        << (bold ? " bold" : "");
    }
    window.reset();
    SDL_Quit();
}

}  // namespace
}  // namespace ls::gfx
