#include "client/settings_panel.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>

#include "client/language.h"
#include "client/layout_fit.h"
#include "platform/backend/imgui_layer.h"
#include "platform/backend/window.h"
#include "platform/translation.h"

namespace ls {

bool SettingsPanel::capture(const SDL_Event& e, PlayerSettings& s) {
    if (!waiting_ || e.type != SDL_KEYDOWN || e.key.repeat) return false;
    s.keys.bind(*waiting_, e.key.keysym.scancode);
    waiting_.reset();
    return true;
}

namespace {

bool section(const char* label) {
    ImGui::Spacing();
    return ImGui::CollapsingHeader(label, ImGuiTreeNodeFlags_DefaultOpen);
}

/// Room to leave right of the sliders and combos for the longest of their labels, which differ
/// from language to language.
float label_room() {
    float widest = 0;
    for (const char* l : {"Language", "Aim sensitivity", "Scoped sensitivity", "Frame cap",
                          "UI scale", "Crosshair colour", "Crosshair shape"})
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
    if (!ImGui::Combo(tr("Language"), &current, names, int(LanguageChoice::Count))) return false;
    s.language = current;
    return true;
}

}  // namespace

bool SettingsPanel::draw(PlayerSettings& s, gfx::Window& window, const gfx::ImguiLayer& fonts) {
    if (!open) return false;
    bool changed = false;
    // ImGui works in window coordinates (high density is its own); the panel grows with large
    // windows like the game's screens but never shrinks below the player's scale.
    ImGuiIO& io = ImGui::GetIO();
    float scale = s.ui_scale * std::max(1.0f, layout_fit({io.DisplaySize.x, io.DisplaySize.y}));
    ImGui::PushFont(fonts.font(16 * scale));
    ImGui::SetNextWindowPos({io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f}, ImGuiCond_Appearing,
                            {0.5f, 0.5f});
    ImGui::SetNextWindowSize({std::min(520 * scale, io.DisplaySize.x * 0.92f),
                              std::min(560 * scale, io.DisplaySize.y * 0.92f)},
                             ImGuiCond_Appearing);
    // The ### part keeps the window's identity (position, size) when its title is translated.
    std::string title = std::string(tr("Player settings")) + "###PlayerSettings";
    if (ImGui::Begin(title.c_str(), &open, ImGuiWindowFlags_NoCollapse)) {
        ImGui::PushItemWidth(-label_room());
        changed |= language_combo(s);
        if (section(tr("Aim"))) {
            changed |= ImGui::SliderFloat(tr("Aim sensitivity"), &s.aim.sensitivity, 0.01f, 1.0f,
                                          tr("%.3f deg/px"), ImGuiSliderFlags_Logarithmic);
            changed |=
                ImGui::SliderFloat(tr("Scoped sensitivity"), &s.aim.scoped_sensitivity, 0.005f,
                                   0.5f, tr("%.3f deg/px"), ImGuiSliderFlags_Logarithmic);
            changed |= ImGui::Checkbox(tr("Invert Y"), &s.aim.invert_y);
        }
        if (section(tr("Display"))) {
            bool fullscreen = window.fullscreen();
            if (ImGui::Checkbox(tr("Fullscreen (F11)"), &fullscreen)) {
                window.set_fullscreen(fullscreen);
                s.fullscreen = window.fullscreen();
                changed = true;
            }
            changed |= ImGui::Checkbox(tr("Vsync"), &s.vsync);
            static constexpr std::array<int, 5> kCaps = {0, 30, 45, 60, 120};
            std::array<const char*, 5> kCapNames = {tr("The game's rate"), "30", "45", "60", "120"};
            int current = 0;
            for (size_t i = 0; i < kCaps.size(); ++i)
                if (kCaps[i] == s.frame_cap) current = int(i);
            if (ImGui::Combo(tr("Frame cap"), &current, kCapNames.data(), int(kCapNames.size()))) {
                s.frame_cap = kCaps[size_t(current)];
                changed = true;
            }
            static constexpr std::array<const char*, 3> kTierNames = {
                N_("Low (no shadows)"), N_("Medium (no smoothing)"), N_("High")};
            std::array<const char*, 3> tier_names{};
            for (size_t i = 0; i < kTierNames.size(); ++i) tier_names[i] = tr(kTierNames[i]);
            int tier = int(s.graphics.value_or(gfx::GraphicsTier::Medium));
            if (ImGui::Combo(tr("Graphics"), &tier, tier_names.data(), int(tier_names.size()))) {
                s.graphics = gfx::GraphicsTier(tier);
                changed = true;
            }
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
        if (section(tr("Keys"))) {
            ImGui::TextDisabled("%s", tr("Click a key, then press the new one."));
            for (int i = 0; i < int(gfx::Action::Count); ++i) {
                auto a = gfx::Action(i);
                ImGui::PushID(i);
                ImGui::AlignTextToFramePadding();
                ImGui::TextUnformatted(tr(gfx::action_label(a)));
                ImGui::SameLine(220 * scale);
                SDL_Scancode k = s.keys.key(a);
                const char* name =
                    k == SDL_SCANCODE_UNKNOWN ? tr("(none)") : SDL_GetScancodeName(k);
                bool waiting = waiting_ == a;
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
        ImGui::PopItemWidth();
    }
    ImGui::End();
    ImGui::PopFont();
    if (!open) waiting_.reset();
    return changed;
}

}  // namespace ls
