#include "platform/backend/imgui_layer.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_freetype.h>

#include <algorithm>
#include <array>

#include "platform/backend/shader.h"
#include "platform/backend/window.h"

namespace ls::gfx {

namespace {

/// The code points to bake, as ImGui wants them: pairs of first and last, then a zero (static:
/// ImGui reads them whenever it rebuilds the atlas).
constexpr auto kGlyphRanges = [] {
    std::array<ImWchar, 2 * (kRequiredGlyphs.size() + kOptionalGlyphs.size()) + 1> r{};
    size_t i = 0;
    for (auto [first, last] : kRequiredGlyphs) {
        r[i++] = ImWchar(first);
        r[i++] = ImWchar(last);
    }
    for (auto [first, last] : kOptionalGlyphs) {
        r[i++] = ImWchar(first);
        r[i++] = ImWchar(last);
    }
    return r;
}();

ImFont* add_font(const FontFace& face, float pixels, bool embolden) {
    ImFontConfig cfg;
    cfg.FontNo = face.index;
    cfg.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    if (embolden) cfg.FontBuilderFlags |= ImGuiFreeTypeBuilderFlags_Bold;
    ImFont* font = ImGui::GetIO().Fonts->AddFontFromFileTTF(face.file.c_str(), pixels, &cfg,
                                                            kGlyphRanges.data());
    if (!font) throw FontError("cannot read the UI font " + face.file);
    return font;
}

}  // namespace

ImguiLayer::ImguiLayer(Window& window) : font_files_(find_ui_fonts()) {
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
    // FreeType's hinting keeps small text crisper than ImGui's own rasteriser.
    io.Fonts->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    const bool synthetic_bold = font_files_.bold.file.empty();
    const FontFace& bold = synthetic_bold ? font_files_.regular : font_files_.bold;
    for (size_t i = 0; i < kSizes.size(); ++i) {
        regular_[i] = add_font(font_files_.regular, kSizes[i] * density, false);
        bold_[i] = add_font(bold, kSizes[i] * density, synthetic_bold);
    }
    io.FontDefault = regular_[0];

    ImGui_ImplSDL2_InitForOpenGL(window.sdl(), window.gl_context());
    // The stock backend keeps making the font atlas's texture; the frames are drawn by our own.
    ImGui_ImplOpenGL3_Init(context_is_es() ? "#version 300 es" : "#version 330 core");
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    renderer_ = std::make_unique<ImguiRenderer>();
}

ImguiLayer::~ImguiLayer() {
    renderer_.reset();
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
    renderer_->render(*ImGui::GetDrawData(), ImGui::GetIO().Fonts->TexID);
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
