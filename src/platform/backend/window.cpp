#include "platform/backend/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/backend/gl.h"
#include "platform/backend/image.h"

namespace ls::gfx {

namespace fs = std::filesystem;

namespace {

/// Set by set_app_identity; names the icon of every window.
std::string g_app_id;
constexpr int kWindowIconPixels = 128;

std::vector<fs::path> icon_roots() {
    std::vector<fs::path> roots;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) roots.push_back(exe.parent_path().parent_path() / "share");
    const char* data_home = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (data_home && *data_home)
        roots.emplace_back(data_home);
    else if (home && *home)
        roots.push_back(fs::path(home) / ".local" / "share");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    for (size_t start = 0; start <= list.size();) {
        size_t end = std::min(list.find(':', start), list.size());
        if (end > start) roots.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return roots;
}

void set_window_icon(SDL_Window* window, const std::string& file) {
    Image icon = read_png(file);
    if (icon.empty()) return;  // a broken icon file costs the icon, not the game
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.pixels.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace

void set_app_identity(const AppIdentity& app) {
    g_app_id = app.id;
    // SDL reads the class when video starts (X11) or a window opens (Wayland).
    setenv("SDL_VIDEO_X11_WMCLASS", app.id.c_str(), 1);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", app.id.c_str(), 1);
    SDL_SetHint(SDL_HINT_APP_NAME, app.name.c_str());
}

std::string find_app_icon(const std::string& id, int pixels) {
    std::string size = std::to_string(pixels);
    fs::path relative =
        fs::path("icons") / "hicolor" / (size + "x" + size) / "apps" / (id + ".png");
    std::error_code ec;
    for (const fs::path& root : icon_roots())
        if (fs::is_regular_file(root / relative, ec)) return (root / relative).string();
    return {};
}

std::optional<std::string> start_video() {
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(forced && *forced)) {
        std::string drivers;
        if (wayland && *wayland) drivers = "wayland";
        if (x11 && *x11) drivers += drivers.empty() ? "x11" : ",x11";
        if (drivers.empty())
            return std::string("no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return std::string("no display found (") + SDL_GetError() + ")";
    std::string_view chosen = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    bool asked_by_name = forced && chosen == forced;
    if ((chosen == "offscreen" || chosen == "dummy") && !asked_by_name) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return std::string("no display found");
    }
    return std::nullopt;
}

bool silence_audio_without_device() {
    const char* forced = std::getenv("SDL_AUDIODRIVER");
    if (forced && *forced) return false;
    std::error_code ec;
    const char* server = std::getenv("PULSE_SERVER");
    if (server && *server) return false;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run)
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (fs::exists(fs::path(run) / socket, ec)) return false;
    if (fs::is_directory("/dev/snd", ec) && !fs::is_empty("/dev/snd", ec)) return false;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
}

void stop_video() {
    // Audio belongs to the world's audio system, which closes it itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

Window::Window(const WindowConfig& c) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, c.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        c.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (c.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(c.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               c.width, c.height, flags);
    if (!window_) throw DisplayError(std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, 320, 240);
    if (!g_app_id.empty())
        if (std::string icon = find_app_icon(g_app_id, kWindowIconPixels); !icon.empty())
            set_window_icon(window_, icon);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        throw DisplayError(std::string("cannot create an ") +
                           (c.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context: " + why);
    }
    SDL_GL_MakeCurrent(window_, context_);
    if (epoxy_gl_version() < 30) {
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        throw DisplayError("OpenGL 3.3 is needed, the driver offers " +
                           std::to_string(epoxy_gl_version() / 10) + "." +
                           std::to_string(epoxy_gl_version() % 10));
    }
    set_vsync(c.vsync);
    if (c.fullscreen) set_fullscreen(true);
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::drawable_size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

float Window::pixel_ratio() const {
    glm::ivec2 s = size(), d = drawable_size();
    return s.x > 0 ? float(d.x) / float(s.x) : 1.0f;
}

void Window::set_fullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
}

bool Window::set_vsync(bool on) {
    // Adaptive vsync first (tears instead of halving the rate when a frame is late).
    bool ok = on ? (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0)
                 : SDL_GL_SetSwapInterval(0) == 0;
    vsync_ = on && ok;
    return ok;
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

std::string Window::gl_description() const {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return "GL " + str(GL_VERSION) + " on " + str(GL_RENDERER);
}

}  // namespace ls::gfx
