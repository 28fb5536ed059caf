// Draws the UI widgets of the world's UiSystem with Dear ImGui's draw lists, in the data's UiTheme:
// each widget from its anchored rectangle, colour blocks as rounded panels and buttons with depth,
// sprites, fills, text in the baked fonts, button icons, the logo, toggles and sliders with their
// state, opacity groups, the hovered, pressed, focused and disabled looks, and a screen fade.
// Everything goes into one draw list with the font atlas and few textures, so it stays few draws.
#pragma once

#include <glm/glm.hpp>

#include <string>
#include <vector>

struct ImDrawList;
struct ImFont;

namespace ls {
class World;
class SceneObject;
class UiTheme;
struct StateTints;
}  // namespace ls

namespace ls::gfx {

class ImguiLayer;
class SceneRenderer;

/// Draws the world's widgets; textures come from the scene renderer, text from the fonts.
class UiPainter {
  public:
    /// Both must outlive the painter.
    UiPainter(const ImguiLayer& fonts, SceneRenderer& textures)
        : fonts_(fonts), textures_(textures) {}

    /// Draws the widgets into `list`; one UI pixel is `scale` ImGui units (window coordinates).
    /// `skip` (and what is under it) is left out.
    void paint(World& world, ImDrawList* list, float scale, const SceneObject* skip = nullptr);

  private:
    /// Fades a scene switched to in over `theme.fade_seconds` of real time.
    void draw_fade(World& world, ImDrawList* list, const UiTheme& theme, double now);

    const ImguiLayer& fonts_;
    SceneRenderer& textures_;
    int faded_scene_ = -1;
    double fade_start_ = 0;
};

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
