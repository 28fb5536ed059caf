// Draws the UI widgets of the world's UiSystem with Dear ImGui's draw lists, in the data's UiTheme:
// each widget from its anchored rectangle, colour blocks as rounded panels and buttons with depth,
// sprites, fills, text in the baked fonts, button icons, the logo, toggles and sliders with their
// state, opacity groups, the hovered, pressed, focused and disabled looks, and a screen fade.
// Everything goes into one draw list with the font atlas and few textures, so it stays few draws;
// label layouts are kept between frames, and a dialog that opens within a screen fades and grows
// in.
#pragma once

#include <imgui.h>

#include <glm/glm.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui_system.h"

namespace ls {
class World;
class SceneObject;
class UiTheme;
class Text;
class Button;
class Selectable;
struct StateTints;
}  // namespace ls

namespace ls::gfx {

class ImguiLayer;
class SceneRenderer;

/// A part of the UI drawn elsewhere for a while: `root` and what lies under it are laid out in
/// `to` instead of the root's own rectangle, every rectangle mapped as the root's is (texts keep
/// their size and wrap to their new boxes), in `alpha` of their opacity.
struct UiMove {
    const SceneObject* root = nullptr;  ///< none: nothing moves
    Rect to;                            ///< [UI pixels]
    float alpha = 1;                    ///< [0, 1]
};

/// Draws the world's widgets; textures come from the scene renderer, text from the fonts.
class UiPainter {
  public:
    /// Both must outlive the painter.
    UiPainter(const ImguiLayer& fonts, SceneRenderer& textures);

    /// Draws the widgets into `list`; one UI pixel is `scale` ImGui units (window coordinates).
    /// `skip` (and what is under it) is left out; `move` is drawn where it says.
    void paint(World& world, ImDrawList* list, float scale, const SceneObject* skip = nullptr,
               const UiMove& move = {});

  private:
    /// A text laid out once for a font, size and box width, kept while it is drawn.
    struct Layout {
        struct Line {
            uint32_t begin, end;  // bytes of `text`
            float width;
        };
        std::string text;
        const ImFont* font = nullptr;
        float size = 0, box = 0;
        std::vector<Line> lines;
        float width = 0, height = 0;
        uint64_t used = 0;  // the frame it was last drawn in
    };
    /// A dialog opening within the screen, revealed from `start` on (real time).
    struct Reveal {
        const SceneObject* root;
        double start;
        glm::vec2 centre;  // of the root's rectangle [UI pixels]
    };

    /// The cached layout of `text`; laid out anew only when text, font, size or box change.
    const Layout& layout(ImFont* font, float size, std::string_view text, float box);
    /// Drops layouts not drawn for a while, so a changing text (a clock) does not pile up.
    void forget_unused_layouts();
    void draw_text(ImDrawList* list, const Text& t, ImVec2 a, ImVec2 b, float scale, ImU32 col);
    void draw_button_icon(ImDrawList* list, const Button& button, ImVec2 a, ImVec2 b, float scale,
                          ImU32 col);
    /// Lays the elements under `move.root` out in `move.to`, in its alpha.
    void apply_move(const UiMove& move);
    /// Notes the dialogs that appeared since the last frame (none on a screen's first frame).
    void find_reveals(World& world, double now);
    /// How far the dialog holding `o` has come in, 1 when none is opening. [0, 1]
    float reveal_of(const SceneObject& o, double now, glm::vec2& centre) const;
    /// One widget: its surfaces, icon, toggle or slider, logo or texts, in `alpha`.
    /// `hole` (x0, y0, x1, y1; empty: none) is left out of a screen-wide colour fill.
    void draw_element(ImDrawList* list, SceneObject& o, const UiTheme& theme, ImVec2 a, ImVec2 b,
                      float scale, float alpha, const Selectable* under, bool held, double now,
                      ImVec4 hole);
    /// Notes for each element the area it paints opaque for certain (a plain panel at full
    /// opacity, inside its rounding), or an empty one. [ImGui units]
    void find_covers(const UiTheme& theme, float scale, float screen_height,
                     const SceneObject* skip, double now);
    /// The largest area a later element covers opaque within [a, b] (empty: none).
    ImVec4 cover_within(size_t element, ImVec2 a, ImVec2 b) const;
    /// Leaves out the drawn elements that lie wholly under a later one's opaque area.
    void leave_out_covered(ImDrawList* list);
    /// Fades a scene switched to in over `theme.fade_seconds` of real time.
    void draw_fade(World& world, ImDrawList* list, const UiTheme& theme, double now);

    const ImguiLayer& fonts_;
    SceneRenderer& textures_;
    int faded_scene_ = -1;
    double fade_start_ = -1e9;
    std::unordered_map<uint64_t, Layout> layouts_;
    std::vector<std::unordered_map<uint64_t, Layout>::node_type> spare_;
    uint64_t frame_ = 0;
    std::vector<UiElement> elements_;
    // The objects drawn this frame and the last (sorted), to see what has just appeared.
    std::vector<const SceneObject*> drawn_, drawn_before_;
    int drawn_scene_ = std::numeric_limits<int>::min();  // none painted yet
    uint64_t drawn_screens_ = 0;
    std::vector<Reveal> reveals_;
    /// The indices each element of the frame added to the list, [begin, end).
    struct DrawnSpan {
        int begin, end;
    };
    std::vector<DrawnSpan> drawn_spans_;
    std::vector<ImVec4> covers_, later_covers_;
};

/// How long a dialog opening within a screen takes to fade and grow in. [seconds, real time]
inline constexpr double kRevealSeconds = 0.16;
/// The size a revealed dialog starts at, as a share of its own. [0, 1]
inline constexpr float kRevealStartScale = 0.94f;

/// A text laid out as the painter draws it: wrapped at spaces to a width, one line per row.
struct TextBlock {
    std::vector<std::string> lines;
    /// The widest line and the rows' total height. [ImGui units]
    float width = 0, height = 0;
};
/// Lays `text` out in `font` at `size` for a box `width` wide (0: no wrapping). [ImGui units]
TextBlock layout_text(ImFont* font, float size, const std::string& text, float width);

/// The tint a selectable's own graphics get from the theme: normal, hovered, pressed, not
/// interactable.
glm::vec4 selectable_tint(const StateTints& tints, bool interactable, bool hovered, bool pressed);

}  // namespace ls::gfx
