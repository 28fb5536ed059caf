#include "platform/backend/imgui_layer.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>

#include "platform/backend/shader.h"
#include "platform/backend/window.h"

namespace ls::gfx {

std::string find_font_file(bool bold) {
    const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                            "/usr/share/fonts/TTF", "/usr/local/share/fonts"}) {
        std::error_code ec;
        std::filesystem::path p = std::filesystem::path(dir) / name;
        if (std::filesystem::exists(p, ec)) return p.string();
    }
    return {};
}

ImguiLayer::ImguiLayer(Window& window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini in the player's working folder
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 6;
    style.FrameRounding = 4;

    // On a high-density screen the glyphs are baked at its pixel size and drawn scaled back, so
    // text stays sharp.
    const float density = std::clamp(window.pixel_ratio(), 1.0f, 4.0f);
    io.FontGlobalScale = 1.0f / density;
    font_file_ = find_font_file(false);
    std::string bold_file = find_font_file(true);
    for (size_t i = 0; i < kSizes.size(); ++i) {
        ImFontConfig cfg;
        cfg.OversampleH = 2;
        cfg.OversampleV = 1;
        if (!font_file_.empty())
            regular_[i] =
                io.Fonts->AddFontFromFileTTF(font_file_.c_str(), kSizes[i] * density, &cfg);
        if (!regular_[i]) {
            ImFontConfig def;
            def.SizePixels = kSizes[i] * density;
            regular_[i] = io.Fonts->AddFontDefault(&def);
        }
        if (!bold_file.empty())
            bold_[i] = io.Fonts->AddFontFromFileTTF(bold_file.c_str(), kSizes[i] * density, &cfg);
        if (!bold_[i]) bold_[i] = regular_[i];
    }
    io.FontDefault = regular_[0];

    ImGui_ImplSDL2_InitForOpenGL(window.sdl(), window.gl_context());
    ImGui_ImplOpenGL3_Init(context_is_es() ? "#version 300 es" : "#version 330 core");
}

ImguiLayer::~ImguiLayer() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool ImguiLayer::handle(const SDL_Event& e) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    switch (e.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            return want_mouse_;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return want_keyboard_;
        default:
            return false;
    }
}

void ImguiLayer::begin_frame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void ImguiLayer::end_frame() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // What ImGui wants is known after the frame's windows were laid out.
    want_mouse_ = ImGui::GetIO().WantCaptureMouse;
    want_keyboard_ = ImGui::GetIO().WantCaptureKeyboard;
}

ImFont* ImguiLayer::font(float pixel_size, bool bold) const {
    const auto& set = bold ? bold_ : regular_;
    for (size_t i = 0; i < kSizes.size(); ++i)
        if (kSizes[i] >= pixel_size) return set[i];
    return set.back();
}

}  // namespace ls::gfx
