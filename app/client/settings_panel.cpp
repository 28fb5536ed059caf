/*
 * Draws the player settings window with ImGui and writes the player's edits straight into the
 * PlayerSettings it is given. draw() builds one frame: it themes ImGui, lays out the collapsible
 * sections, restores the old style and returns true when a setting changed. Key rebinding spans
 * two calls: a click in draw() stores the action in waiting_, and capture() gives it the next key
 * pressed, reporting that change through its own return value. A caller has to heed both results
 * to learn of a new binding as well as the other edits. opened_at_ carries the reveal animation
 * from frame to frame.
 */
#include "client/settings_panel.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>

#include "client/language.h"
#include "client/layout_fit.h"
#include "platform/backend/imgui_layer.h"
#include "platform/backend/ui_painter.h"
#include "platform/backend/window.h"
#include "platform/translation.h"
#include "platform/ui_theme.h"

namespace ls {

// Takes a key only while a row waits for one, and returns true when it did. Auto-repeat is
// ignored, so a key already held down when the wait began is not bound by accident. No key is
// special here: Escape is bound like the others.
bool SettingsPanel::capture(const SDL_Event& e, PlayerSettings& s) {
    if (!waiting_ || e.type != SDL_KEYDOWN || e.key.repeat) return false;
    s.keys.bind(*waiting_, e.key.keysym.scancode);
    waiting_.reset();
    return true;
}

namespace {

// True while the section is unfolded; callers submit its widgets only then.
bool section(const char* label) {
    ImGui::Spacing();
    return ImGui::CollapsingHeader(label, ImGuiTreeNodeFlags_DefaultOpen);
}

/// Room to leave right of the sliders and combos for the longest of their labels, which differ
/// from language to language.
float label_room() {
    // Measured with the current font and style, so it has to run after draw() has set both.
    float widest = 0;
    for (const char* l : {"Language", "Aim sensitivity", "Scoped sensitivity", "Frame cap",
                          "UI scale", "Crosshair colour", "Crosshair shape", "Stick speed"})
        widest = std::max(widest, ImGui::CalcTextSize(tr(l)).x);
    return widest + ImGui::GetStyle().ItemInnerSpacing.x * 2;
}

bool language_combo(PlayerSettings& s) {
    const char* names[int(LanguageChoice::Count)];
    for (int i = 0; i < int(LanguageChoice::Count); ++i)
        names[i] = language_choice_label(LanguageChoice(i));
    // A value this version does not know shows as English, the language it falls back to.
    int current = s.language >= 0 && s.language < int(LanguageChoice::Count)
                      ? s.language
                      : int(LanguageChoice::English);
    // s.language is written only on a pick, so merely showing the fallback does not overwrite an
    // unknown saved value.
    if (!ImGui::Combo(tr("Language"), &current, names, int(LanguageChoice::Count))) return false;
    s.language = current;
    return true;
}

/// One button per game action; Back and Start stay the back key, A and the d-pad also work the
/// menus.
bool draw_pad_bindings(PlayerSettings& s, float scale) {
    bool changed = false;
    ImGui::TextDisabled("%s", tr("Back and Start are always the back key."));
    static const gfx::Action kPadActions[] = {
        gfx::Action::Fire, gfx::Action::Scope,        gfx::Action::ZoomIn,    gfx::Action::ZoomOut,
        gfx::Action::Back, gfx::Action::CameraChange, gfx::Action::HoldBreath};
    for (gfx::Action a : kPadActions) {
        // The combos of all rows share the label "##button", so each row needs its own ID. The
        // offset of 100 keeps these apart from the key rows, which push the bare action number in
        // the same window.
        ImGui::PushID(100 + int(a));
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(gfx::action_label(a));
        ImGui::SameLine(220 * scale);
        ImGui::SetNextItemWidth(160 * scale);
        int current = s.pad.button(a);
        const char* name =
            current == SDL_CONTROLLER_BUTTON_INVALID
                ? tr("(none)")
                : SDL_GameControllerGetStringForButton(SDL_GameControllerButton(current));
        if (ImGui::BeginCombo("##button", name ? name : "?")) {
            // SDL's invalid button is -1, just below the first real one, so the list opens with
            // "(none)" and picking it unbinds the action.
            for (int b = SDL_CONTROLLER_BUTTON_INVALID; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
                if (b == SDL_CONTROLLER_BUTTON_BACK || b == SDL_CONTROLLER_BUTTON_START) continue;
                const char* label =
                    b == SDL_CONTROLLER_BUTTON_INVALID
                        ? tr("(none)")
                        : SDL_GameControllerGetStringForButton(SDL_GameControllerButton(b));
                if (ImGui::Selectable(label ? label : "?", b == current)) {
                    s.pad.bind(a, b);
                    changed = true;
                }
            }
            // ImGui wants EndCombo only when BeginCombo returned true, unlike Begin and End.
            ImGui::EndCombo();
        }
        ImGui::PopID();
    }
    if (ImGui::Button(tr("Default buttons"))) {
        s.pad = gfx::PadBindings::defaults();
        changed = true;
    }
    return changed;
}

ImVec4 v4(const Color& c, float alpha = 1) {
    return {c.r, c.g, c.b, c.a * alpha};
}

// Linear blend from a (t = 0) to b (t = 1). The alpha is fixed at 1, so blended surfaces stay
// opaque even when the theme's colours are translucent.
ImVec4 mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

/// ImGui's look made from the theme: its surfaces, accent, text and rounding, at `scale`.
ImGuiStyle themed_style(const UiTheme& t, float scale) {
    // Starts from a fresh style rather than the current one, so nothing accumulates when this runs
    // again on the next frame.
    ImGuiStyle st;
    ImGui::StyleColorsDark(&st);
    float r = t.corner_radius * scale;
    st.WindowRounding = r;
    st.ChildRounding = st.PopupRounding = r * 0.6f;
    st.FrameRounding = st.GrabRounding = st.TabRounding = r * 0.5f;
    st.ScrollbarRounding = r;
    st.WindowBorderSize = 1;
    st.FrameBorderSize = 0;
    // Paddings and spacings are written for scale 1 and multiplied by ScaleAllSizes below: at
    // scale 1.5 this padding becomes 18 by 15.
    st.WindowPadding = {12, 10};
    st.FramePadding = {6, 4};
    st.ItemSpacing = {8, 6};
    st.ScrollbarSize = 14;
    st.GrabMinSize = 14;
    st.WindowTitleAlign = {0.5f, 0.5f};
    st.ScaleAllSizes(scale);
    ImVec4* c = st.Colors;
    // Opaque: the menu must not show through the panel.
    ImVec4 panel = v4(t.panel);
    panel.w = 1;
    c[ImGuiCol_WindowBg] = c[ImGuiCol_PopupBg] = panel;
    c[ImGuiCol_ChildBg] = {0, 0, 0, 0};
    c[ImGuiCol_Border] = v4(t.edge);
    c[ImGuiCol_Text] = v4(t.text);
    c[ImGuiCol_TextDisabled] = v4(t.text_dim);
    c[ImGuiCol_TitleBg] = c[ImGuiCol_TitleBgCollapsed] = mix(t.panel, t.panel_raised, 0.5f);
    c[ImGuiCol_TitleBgActive] = v4(t.panel_raised);
    c[ImGuiCol_FrameBg] = mix(t.panel, t.panel_raised, 0.7f);
    c[ImGuiCol_FrameBgHovered] = mix(t.panel_raised, t.accent, 0.15f);
    c[ImGuiCol_FrameBgActive] = mix(t.panel_raised, t.accent, 0.3f);
    c[ImGuiCol_Button] = v4(t.panel_raised);
    c[ImGuiCol_ButtonHovered] = mix(t.panel_raised, t.accent, 0.35f);
    c[ImGuiCol_ButtonActive] = mix(t.panel_raised, t.accent, 0.6f);
    c[ImGuiCol_Header] = mix(t.panel, t.panel_raised, 0.9f);
    c[ImGuiCol_HeaderHovered] = mix(t.panel_raised, t.accent, 0.25f);
    c[ImGuiCol_HeaderActive] = mix(t.panel_raised, t.accent, 0.45f);
    c[ImGuiCol_CheckMark] = c[ImGuiCol_SliderGrab] = v4(t.accent);
    c[ImGuiCol_SliderGrabActive] = mix(t.accent, {1, 1, 1, 1}, 0.3f);
    c[ImGuiCol_Separator] = v4(t.edge);
    c[ImGuiCol_ScrollbarBg] = {0, 0, 0, 0.2f};
    c[ImGuiCol_ScrollbarGrab] = v4(t.panel_raised);
    c[ImGuiCol_ScrollbarGrabHovered] = c[ImGuiCol_ScrollbarGrabActive] =
        mix(t.panel_raised, t.accent, 0.4f);
    c[ImGuiCol_ResizeGrip] = v4(t.accent, 0.25f);
    c[ImGuiCol_ResizeGripHovered] = c[ImGuiCol_ResizeGripActive] = v4(t.accent, 0.7f);
    c[ImGuiCol_NavHighlight] = v4(t.focus);
    return st;
}

/// How far in the panel's reveal is `since` seconds after it opened, eased out as the screens'
/// dialogs are. [0, 1]
float reveal_at(double since) {
    // Cubic ease-out: a quarter of the way through the time gives 0.58, half gives 0.875. The
    // clamp holds the result at 1 once the time is over.
    float t = std::clamp(float(since / gfx::kRevealSeconds), 0.f, 1.f);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

/// Draws what `list` holds from vertex `first` on at `k` of its size about `centre`.
void shrink(ImDrawList* list, int first, ImVec2 centre, float k) {
    // Moves finished vertices only; clip rectangles and the areas that react to the mouse keep
    // their full size. With k = 0.9 a vertex 100 right of the centre ends up 90 right of it.
    for (int i = first; i < list->VtxBuffer.Size; ++i) {
        ImVec2& p = list->VtxBuffer[i].pos;
        p = {centre.x + (p.x - centre.x) * k, centre.y + (p.y - centre.y) * k};
    }
}

}  // namespace

bool SettingsPanel::draw(PlayerSettings& s, gfx::Window& window, const gfx::ImguiLayer& fonts,
                         const UiTheme& theme) {
    // Forgetting the opening time makes the reveal play again at the next opening.
    if (!open) {
        opened_at_.reset();
        return false;
    }
    // Already a little in on its first frame, so the key that opened it shows at once.
    if (!opened_at_) opened_at_ = ImGui::GetTime() - gfx::kRevealSeconds * 0.15;
    // On the opening frame 0.15 of the time counts as passed, which eases to about 0.39.
    const float reveal = reveal_at(ImGui::GetTime() - *opened_at_);
    bool changed = false;
    // ImGui works in window coordinates (high density is its own); the panel grows with large
    // windows like the game's screens but never shrinks below the player's scale.
    ImGuiIO& io = ImGui::GetIO();
    // With a ui_scale of 1.5, a fit of 0.8 leaves the scale at 1.5 while a fit of 1.2 raises it to
    // 1.8.
    float scale = s.ui_scale * std::max(1.0f, layout_fit({io.DisplaySize.x, io.DisplaySize.y}));
    // The theme is meant for this panel alone, so the whole style is put back at the end; a return
    // added in between would leak it, and the pushed font, into other ImGui windows.
    ImGuiStyle saved = ImGui::GetStyle();
    ImGui::GetStyle() = themed_style(theme, scale);
    // Has to follow the assignment above, which replaces the whole style, alpha included.
    ImGui::GetStyle().Alpha = reveal;
    // The game's screens sink behind the panel, so it reads as the one thing in front.
    ImGui::GetBackgroundDrawList()->AddRectFilled({0, 0}, io.DisplaySize,
                                                  IM_COL32(0, 0, 0, int(120 * reveal)));
    ImGui::PushFont(fonts.font(float(theme.type.caption) * scale));
    ImGui::SetNextWindowPos({io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f}, ImGuiCond_Appearing,
                            {0.5f, 0.5f});
    // Position and size are set only when the window appears, so the player can move and resize it
    // afterwards. In a 1280 by 720 display at scale 1.5, the size is 870 by 662: the height of 840
    // is cut to 92% of the display.
    ImGui::SetNextWindowSize({std::min(580 * scale, io.DisplaySize.x * 0.92f),
                              std::min(560 * scale, io.DisplaySize.y * 0.92f)},
                             ImGuiCond_Appearing);
    // The ### part keeps the window's identity (position, size) when its title is translated.
    std::string title = std::string(tr("Player settings")) + "###PlayerSettings";
    // The title bar's close button clears open through this pointer. A false result means the
    // contents can be skipped, but End is still due.
    const bool shown = ImGui::Begin(title.c_str(), &open, ImGuiWindowFlags_NoCollapse);
    // The draw list and centre are fetched here because these calls refer to the current window,
    // which End closes; the shrink after it needs both.
    ImDrawList* drawn = ImGui::GetWindowDrawList();
    const ImVec2 centre{ImGui::GetWindowPos().x + ImGui::GetWindowSize().x * 0.5f,
                        ImGui::GetWindowPos().y + ImGui::GetWindowSize().y * 0.5f};
    if (shown) {
        // A negative width makes items end that far from the right edge, leaving the room for
        // their labels.
        ImGui::PushItemWidth(-label_room());
        changed |= language_combo(s);
        if (section(tr("Aim"))) {
            changed |= ImGui::SliderFloat(tr("Aim sensitivity"), &s.aim.sensitivity, 0.01f, 1.0f,
                                          tr("%.3f deg/px"), ImGuiSliderFlags_Logarithmic);
            changed |=
                ImGui::SliderFloat(tr("Scoped sensitivity"), &s.aim.scoped_sensitivity, 0.005f,
                                   0.5f, tr("%.3f deg/px"), ImGuiSliderFlags_Logarithmic);
            changed |= ImGui::Checkbox(tr("Invert Y"), &s.aim.invert_y);
            changed |= ImGui::SliderFloat(tr("Stick speed"), &s.aim.stick_speed, 10.0f, 360.0f,
                                          tr("%.0f deg/s"));
        }
        if (section(tr("Display"))) {
            // The box shows the window's real state, not the saved one, and the state is read back
            // after the switch, so what gets saved is what the window reports.
            bool fullscreen = window.fullscreen();
            if (ImGui::Checkbox(tr("Fullscreen (F11)"), &fullscreen)) {
                window.set_fullscreen(fullscreen);
                s.fullscreen = window.fullscreen();
                changed = true;
            }
            changed |= ImGui::Checkbox(tr("Vsync"), &s.vsync);
            static constexpr std::array<int, 5> kCaps = {0, 30, 45, 60, 120};
            std::array<const char*, 5> kCapNames = {tr("The game's rate"), "30", "45", "60", "120"};
            // A cap that is not in the list, such as 75, shows as the first entry but stays in
            // force until the player picks another.
            int current = 0;
            for (size_t i = 0; i < kCaps.size(); ++i)
                if (kCaps[i] == s.frame_cap) current = int(i);
            if (ImGui::Combo(tr("Frame cap"), &current, kCapNames.data(), int(kCapNames.size()))) {
                s.frame_cap = kCaps[size_t(current)];
                changed = true;
            }
            // N_ marks the texts for translation and tr() looks them up on each draw, so they
            // follow a language change. Their order has to match the values of GraphicsTier, since
            // the index is cast to it.
            static constexpr std::array<const char*, 3> kTierNames = {
                N_("Low (no shadows)"), N_("Medium (no smoothing)"), N_("High")};
            std::array<const char*, 3> tier_names{};
            for (size_t i = 0; i < kTierNames.size(); ++i) tier_names[i] = tr(kTierNames[i]);
            // An unset tier is shown as Medium without being stored; only a pick fills it in.
            int tier = int(s.graphics.value_or(gfx::GraphicsTier::Medium));
            if (ImGui::Combo(tr("Graphics"), &tier, tier_names.data(), int(tier_names.size()))) {
                s.graphics = gfx::GraphicsTier(tier);
                changed = true;
            }
            // Feeds the scale worked out at the top of draw(), so the panel's own text and spacing
            // follow on the next frame.
            changed |= ImGui::SliderFloat(tr("UI scale"), &s.ui_scale, 0.5f, 3.0f, "%.2f");
            changed |=
                ImGui::Checkbox(tr("Pause when the window loses focus"), &s.pause_on_focus_loss);
        }
        if (section(tr("Crosshair and captions"))) {
            float rgb[3] = {s.crosshair_color.r, s.crosshair_color.g, s.crosshair_color.b};
            if (ImGui::ColorEdit3(tr("Crosshair colour"), rgb)) {
                s.crosshair_color = {rgb[0], rgb[1], rgb[2], 1};
                changed = true;
            }
            int shape = int(s.crosshair_shape);
            const char* names[int(CrosshairShape::Count)];
            for (int i = 0; i < int(CrosshairShape::Count); ++i)
                names[i] = tr(crosshair_shape_name(CrosshairShape(i)));
            if (ImGui::Combo(tr("Crosshair shape"), &shape, names, int(CrosshairShape::Count))) {
                s.crosshair_shape = CrosshairShape(shape);
                changed = true;
            }
            changed |= ImGui::Checkbox(tr("Captions for sound cues"), &s.captions);
        }
        if (section(tr("Shot")))
            changed |= ImGui::Checkbox(tr("Bullet camera on the winning shot"), &s.bullet_camera);
        if (section(tr("Keys"))) {
            ImGui::TextDisabled("%s", tr("Click a key, then press the new one."));
            for (int i = 0; i < int(gfx::Action::Count); ++i) {
                auto a = gfx::Action(i);
                // Rows repeat labels such as "clear", which would clash without an ID for each
                // row.
                ImGui::PushID(i);
                ImGui::AlignTextToFramePadding();
                ImGui::TextUnformatted(tr(gfx::action_label(a)));
                ImGui::SameLine(220 * scale);
                SDL_Scancode k = s.keys.key(a);
                const char* name =
                    k == SDL_SCANCODE_UNKNOWN ? tr("(none)") : SDL_GetScancodeName(k);
                // waiting_ holds one action at most, so clicking another row moves the wait there.
                bool waiting = waiting_ == a;
                // A second click on the waiting row cancels. Nothing counts as changed yet: the
                // binding itself happens in capture().
                if (ImGui::Button(waiting ? tr("press a key...") : name, {160 * scale, 0}))
                    waiting_ = waiting ? std::nullopt : std::optional(a);
                ImGui::SameLine();
                if (ImGui::SmallButton(tr("clear"))) {
                    s.keys.bind(a, SDL_SCANCODE_UNKNOWN);
                    changed = true;
                }
                ImGui::PopID();
            }
            if (ImGui::Button(tr("Default keys"))) {
                s.keys = gfx::KeyBindings::defaults();
                changed = true;
            }
        }
        if (section(tr("Controller"))) changed |= draw_pad_bindings(s, scale);
        ImGui::PopItemWidth();
    }
    ImGui::End();
    // Shrinks the finished window, title bar included, about its centre while it fades in; the
    // factor reaches 1 together with reveal, so there is no jump at the end.
    if (reveal < 1)
        shrink(drawn, 0, centre, gfx::kRevealStartScale + (1 - gfx::kRevealStartScale) * reveal);
    ImGui::PopFont();
    ImGui::GetStyle() = saved;
    // capture() does not look at open, so a wait left over after the close button would bind the
    // next key pressed with the panel gone.
    if (!open) waiting_.reset();
    return changed;
}

}  // namespace ls
