// Every text of every shipped scene fits its rectangle in English, German and Spanish at 1280 x 720
// and 800 x 600: measured with the fonts the window draws with and laid out as the UI painter
// lays it out (wrapped at spaces; no word broken, no line wider or block taller than the box).
#include <gtest/gtest.h>
#include <imgui.h>

#include <sstream>

#include "client/language.h"
#include "client/layout_fit.h"
#include "contracts/contract_generator.h"
#include "contracts/contract_kinds.h"
#include "controls/ammo_counter.h"
#include "frontend/Splash.h"
#include "mission/ObjectiveCard.h"
#include "mission/gameManager.h"
#include "platform/backend/imgui_layer.h"
#include "platform/backend/ui_painter.h"
#include "platform/backend/window.h"
#include "platform/rect_transform.h"
#include "platform/translation.h"
#include "platform/ui_text.h"
#include "platform/world.h"
#include "support/harness.h"
#include "support/ui_window.h"

namespace ls {
namespace {

size_t words(const std::string& s) {
    std::istringstream in(s);
    size_t n = 0;
    for (std::string w; in >> w;) ++n;
    return n;
}

class Clipping : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ui_ = test::UiWindow::open(); }
    static void TearDownTestSuite() {
        ui_.reset();
        clear_language();
    }
    void SetUp() override {
        if (!ui_->skip.empty()) GTEST_SKIP() << ui_->skip;
    }

    /// What is wrong with `shown` in a box of `box` UI pixels at `font_size`, drawn at `scale`
    /// window pixels per UI pixel; "" when it fits.
    static std::string misfit(const std::string& shown, int font_size, glm::vec2 box, float scale) {
        float size = float(std::max(1, font_size)) * scale;
        ImFont* font = ui_->layer->font(size);
        gfx::TextBlock b = gfx::layout_text(font, size, shown, box.x * scale);
        size_t laid = 0;
        for (const std::string& line : b.lines) laid += words(line);
        const float slack = 0.5f;  // half a window pixel of rounding
        if (laid != words(shown)) return "a word is broken across lines";
        if (b.width > box.x * scale + slack)
            return "a line is " + std::to_string(int(b.width / scale)) + " px wide";
        if (b.height > box.y * scale + slack)
            return std::to_string(b.lines.size()) + " lines are " +
                   std::to_string(int(b.height / scale)) + " px tall";
        return "";
    }

    /// Every objective the mission may type: the shipped levels' and each contract kind's, its
    /// clock at three digits.
    static std::vector<std::string> objectives(const gameManager& gm) {
        std::vector<std::string> out = gm.StoryTxt;
        for (const ContractKind& k : ContractBlocks::read(test::Harness::shipped_data()).kinds)
            out.push_back(kind_objective(k.objective, 120));
        return out;
    }

    /// Checks every text of the loaded scene (and the texts its code writes) in the current
    /// language for a window of `window` pixels.
    static void check_scene(World& w, glm::vec2 window, const std::string& where,
                            std::vector<std::string>& failures, int& checked) {
        float scale = layout_fit(window);
        w.device().set_screen_size(window / scale);
        w.for_each_object([&](SceneObject& o) {
            AnchoredRect* rect = o.get_component<AnchoredRect>();
            if (!rect) return;
            glm::vec2 box = rect->rect().size();
            std::vector<std::string> sources;
            auto* card = static_cast<ObjectiveCard*>(w.find_component_by_name("ObjectiveCard"));
            for (Text* t : o.get_components<Text>()) {
                sources = {t->text};
                auto* gm = static_cast<gameManager*>(w.find_component_by_name("gameManager"));
                if (gm && (gm->textComp.get() == t ||
                           (card && (card->cardText.get() == t || card->hudLine.get() == t))))
                    sources = objectives(*gm);
                if (auto* s = w.find_component_by_name("Splash"))
                    if (static_cast<Splash*>(s)->textComp.get() == t)
                        sources = {Splash::kLoadingText};
                if (o.get_component<AmmoCounter>()) sources = {AmmoCounter::label(10)};
                for (const std::string& src : sources) {
                    std::string shown = translate_text(src);
                    ++checked;
                    if (std::string why = misfit(shown, t->font_size, box, scale); !why.empty())
                        failures.push_back(
                            where + " " + o.path() + " (" + std::to_string(int(box.x)) + "x" +
                            std::to_string(int(box.y)) + ", font " + std::to_string(t->font_size) +
                            "): \"" + shown + "\": " + why);
                }
            }
        });
    }

    static inline std::unique_ptr<test::UiWindow> ui_;
};

TEST_F(Clipping, TheMeasureCatchesALineTooWideATooTallBlockAndABrokenWord) {
    EXPECT_EQ(misfit("PLAY", 28, {320, 72}, 1), "");
    EXPECT_NE(misfit("EINSTELLUNGEN", 28, {120, 72}, 1), "");  // wider than the box: broken
    EXPECT_NE(misfit("ONE TWO THREE FOUR", 28, {150, 40}, 1), "");
    EXPECT_NE(misfit("WIDE", 28, {320, 20}, 0.5f), "");
}

TEST_F(Clipping, EveryTextOfEverySceneFitsItsRectangleInEveryLanguageAtBothSizes) {
    std::vector<std::string> failures;
    int checked = 0;
    for (int choice : {int(LanguageChoice::English), int(LanguageChoice::German),
                       int(LanguageChoice::Spanish)}) {
        std::string lang = apply_language(choice);
        for (glm::vec2 window : {glm::vec2{1280, 720}, glm::vec2{800, 600}})
            for (int scene = 0; scene < 6; ++scene) {
                test::Harness h(test::Harness::shipped_data());
                h.load_scene(scene);
                check_scene(h.world(), window,
                            lang + " " + std::to_string(int(window.x)) + "x" +
                                std::to_string(int(window.y)) + " scene " + std::to_string(scene),
                            failures, checked);
            }
    }
    EXPECT_GT(checked, 1000);
    for (const std::string& f : failures) ADD_FAILURE() << f;
}

}  // namespace
}  // namespace ls
