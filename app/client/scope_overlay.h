// The scope's crosshair drawn over the eyepiece: the player's shape and colour, the game's
// on-target tint, and a shape change on target so it never relies on colour alone.
#pragma once

#include <imgui.h>

#include "client/player_settings.h"

namespace ls {

/// Draws the crosshair centred at `centre` in an eyepiece of `radius` (ImGui units).
/// `on_target` (the aim ray rests on something that can be shot) adds corner brackets.
void draw_crosshair(ImDrawList* list, ImVec2 centre, float radius, ImU32 colour,
                    CrosshairShape shape, bool on_target);

/// The "do not shoot" sign around the reticle's centre: a crossed-out ring in the civilian mark's
/// colour, drawn instead of the target brackets.
void draw_civilian_cue(ImDrawList* list, ImVec2 centre, float radius);

/// The zoom steps as pips beside the eyepiece's lower left, the current one filled.
void draw_zoom_steps(ImDrawList* list, ImVec2 centre, float radius, int step, int count);

/// The breath left (0-1) as a bar under the eyepiece's lower left: blue while held, red while
/// gasping after it ran out, white otherwise.
void draw_breath_meter(ImDrawList* list, ImVec2 centre, float radius, float breath, bool holding,
                       bool gasping);

}  // namespace ls
