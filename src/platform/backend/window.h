// The desktop window: SDL2 video, an OpenGL 3.3 core context loaded through libepoxy, vsync,
// fullscreen, the class and icon the desktop knows it by, and the no-display check.
#pragma once

#include <glm/glm.hpp>

#include <optional>
#include <stdexcept>
#include <string>

struct SDL_Window;

namespace ls::gfx {

/// No window can be opened here (no display, or the video driver refuses).
class DisplayError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Who the program is to the desktop.
struct AppIdentity {
    std::string id;    ///< the desktop file's id without ".desktop", e.g. "org.example.Game"
    std::string name;  ///< shown by the sound server and the screensaver inhibitor
};

/// Makes windows opened afterwards carry `app.id` as their X11 class and Wayland app id (so
/// the desktop matches them to their desktop file) and as the name of their icon, and gives
/// SDL the application's name. Call before start_video() and before audio opens.
void set_app_identity(const AppIdentity& app);

/// The PNG icon named `id` at `pixels` x `pixels` in the hicolor theme: beside the executable
/// (`../share/icons`, which the build tree has too), then in $XDG_DATA_HOME and $XDG_DATA_DIRS.
/// "" when there is none.
std::string find_app_icon(const std::string& id, int pixels);

/// Chooses the video driver from the environment ($SDL_VIDEODRIVER as given; else Wayland
/// and/or X11 when $WAYLAND_DISPLAY / $DISPLAY say one is there) and starts SDL video.
/// Returns why not when no display can be used (SDL's own fallback to an invisible
/// "offscreen" window is refused unless asked for by name).
std::optional<std::string> start_video();

/// When no sound server or sound card can be found ($PULSE_SERVER, a PulseAudio or PipeWire
/// socket in $XDG_RUNTIME_DIR, /dev/snd) and $SDL_AUDIODRIVER is unset, selects SDL's silent
/// "dummy" driver, so sounds play silently instead of each one failing on a missing device.
/// Returns whether it did.
bool silence_audio_without_device();

/// Shuts SDL video, events and controllers down (after every window is gone).
void stop_video();

/// How the window opens.
struct WindowConfig {
    std::string title = "Longshot";  ///< in the title bar
    int width = 1280;                ///< [pixels, >= 64]
    int height = 720;                ///< [pixels, >= 64]
    bool fullscreen = false;         ///< desktop-sized borderless fullscreen
    bool vsync = true;               ///< wait for the display's refresh
    bool resizable = true;           ///< the player may resize it
    /// Asks for an OpenGL ES 3.0 context instead (what a phone port gets; tests check that
    /// every shader builds there too).
    bool gles = false;
};

/// One window with its GL context.
class Window {
  public:
    /// Opens the window and makes its GL context current; throws DisplayError.
    explicit Window(const WindowConfig& config);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// The SDL window and its GL context (for ImGui's backends).
    SDL_Window* sdl() const { return window_; }
    void* gl_context() const { return context_; }
    /// Size in screen coordinates (what pointer events use).
    glm::ivec2 size() const;
    /// Size of the GL drawable in pixels (larger on high-density screens).
    glm::ivec2 drawable_size() const;
    /// Drawable pixels per screen coordinate.
    float pixel_ratio() const;

    /// Whether it is fullscreen now.
    bool fullscreen() const { return fullscreen_; }
    /// Switches between a desktop-sized borderless fullscreen and the windowed size.
    void set_fullscreen(bool on);
    /// Whether vsync is on now.
    bool vsync() const { return vsync_; }
    /// Turns vsync on or off; returns whether the driver honoured the request.
    bool set_vsync(bool on);
    /// Shows the back buffer.
    void swap();
    /// "GL 4.5 (Core Profile) Mesa 22.3.6 on llvmpipe" and the like.
    std::string gl_description() const;

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = false;
};

}  // namespace ls::gfx
