// The button icons, drawn from vector shapes into an ImGui draw list (no textures, so they join
// the UI's one batch and stay sharp at any scale).
#pragma once

#include <imgui.h>

#include "platform/ui_button.h"

namespace ls::gfx {

/// Draws `icon` centred on `c` inside a square `size` wide, in `col`. [ImGui units]
void draw_icon(ImDrawList* list, UiIcon icon, ImVec2 c, float size, ImU32 col);

}  // namespace ls::gfx
