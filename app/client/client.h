// The desktop client: a window on the world. It feeds mouse, keyboard and controller input into
// ls::Input, steps the world at a fixed 1/60 s paced by real time, draws the scene, the UI and
// the client's overlays, and writes screenshots.
#pragma once

#include <SDL.h>
#include <glm/glm.hpp>

#include <memory>
#include <string>

#include "client/ad_overlay.h"
#include "client/bullet_camera.h"
#include "client/cue_captions.h"
#include "client/frame_pacer.h"
#include "client/objective_aside.h"
#include "client/player_settings.h"
#include "client/scene_view.h"
#include "client/settings_panel.h"
#include "client/target_marks.h"
#include "platform/backend/image.h"

namespace ls {

class World;
class ScriptRunner;
class SceneObject;
class Scope;
struct Options;

namespace gfx {
class Window;
class SceneRenderer;
class ImguiLayer;
class InputMapper;
class UiPainter;
}  // namespace gfx

class Client {
  public:
    /// Opens the window on `world` (gfx::start_video() must have succeeded). Throws
    /// gfx::DisplayError when no window or GL 3.3 context can be had.
    Client(World& world, const Options& options);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    /// Plays until the window closes, the game quits or `--frames` frames have run; writes
    /// `--screenshot` after the last one. Returns the exit code.
    int run();
    /// Runs a scenario in the window (one presented frame per scenario frame).
    int run_script(ScriptRunner& runner);

    /// One loop turn without pacing: events, one world step, draw, swap. False once quit.
    bool step_and_present();
    /// Draws the current state without stepping (and keeps the image when `keep` is set).
    void present(bool keep = false);
    /// Puts the last presented frame on screen now. present() leaves it drawn but not yet shown
    /// (the next frame's own view is drawn first, while the software renderer finishes this
    /// one): before waiting, show it.
    void show_frame();
    /// The image kept by the last present(true).
    const gfx::Image& kept_image() const { return kept_; }

    PlayerSettings& settings() { return settings_; }
    /// Applies changed settings to the window, the pacer and the input, and saves them.
    void apply_settings(bool save);
    World& world() { return world_; }
    /// The view effects of the last frame (shake, scope field of view).
    const ViewEffects& effects() const { return effects_; }
    /// The winning shot's slow-motion camera.
    const BulletCamera& bullet_camera() const { return bullet_cam_; }
    AdOverlay& ads() { return ads_; }
    /// What the renderer drew in the last frame (its last camera pass).
    const gfx::RenderStats& render_stats() const;
    /// Real time spent so far in the renderer's calls and the swap, the part of a frame the
    /// game thread hands to GL. [seconds]
    double gl_seconds() const { return gl_seconds_; }
    /// The game thread's own CPU time in those calls: the driver's share of its work. [seconds]
    double gl_cpu_seconds() const { return gl_cpu_seconds_; }
    /// Whether the player-settings panel is open.
    bool settings_open() const { return panel_.open; }
    const gfx::Window& window() const { return *window_; }
    /// The notice on screen now (that progress is not being saved), or empty.
    const std::string& notice() const { return notice_shown_; }
    /// How long a notice stays on screen. [seconds of real time]
    static constexpr double kNoticeSeconds = 10;

  private:
    /// Runs `fn` and counts its real time into gl_seconds(), its CPU time into gl_cpu_seconds().
    template <class F>
    void in_gl(F&& fn);
    void poll_events(bool feed_game);
    void on_focus_lost();
    /// Fullscreen and settings keys; true when `k` was one of them.
    bool client_key(SDL_Scancode k);
    void pause_mission();
    void update_device();
    void update_effects(float dt);
    /// The graphics tier of the settings to the renderer and the view.
    void apply_graphics();
    void measure_tier();
    void draw_frame();
    /// Draws the frame from the bullet camera alone.
    void follow_bullet(SceneFrame& scene);
    void draw_scope(float scale);
    /// The eyepiece's radius in window coordinates: clear of the scope's fire control.
    float eyepiece_radius(Scope* scope) const;
    /// The game's crosshair widget (the aim ray's), or null.
    SceneObject* game_crosshair() const;
    /// Whether the mission shows a listed camera (the spotter's, the target's), not the player's.
    bool watching_another_view() const;
    void draw_overlays(float scale);
    void draw_captions(float scale);
    void draw_safe_area(float scale);
    /// The store's notice, from when it first appears for kNoticeSeconds.
    void draw_notice(float scale);
    /// A "Player settings" button beside the game's own settings panel while it is open.
    void draw_settings_link(float scale);
    /// ImGui units (window coordinates) per UI pixel: the player's UI scale times the fit of the
    /// reference layout to the window.
    float ui_scale() const;
    bool quit_requested() const;
    int write_screenshot();

    World& world_;
    std::string screenshot_;
    long frames_ = -1;
    bool realtime_ = false;
    /// The graphics tier is not saved yet: it is measured after the first frame is shown.
    bool tier_unmeasured_ = false;
    bool swap_due_ = false;  // a presented frame waits for its swap
    bool quit_ = false;
    bool minimized_ = false;
    SettingsPanel panel_;
    AdOverlay ads_;
    CueCaptions cues_;
    TargetMarks marks_;
    int vibrations_seen_ = 0;
    double shake_left_ = 0;
    double gl_seconds_ = 0;
    double gl_cpu_seconds_ = 0;
    glm::vec3 viewer_{0}, viewer_forward_{0, 0, 1};
    glm::mat4 view_proj_{1};
    glm::vec2 link_min_{0}, link_max_{0};  // the settings link, window coordinates
    std::string notice_seen_;              // the store's notice when last looked at
    std::string notice_shown_;
    double notice_until_ = 0;
    PlayerSettings settings_;
    int language_ = -1;  // the Player.Language value the texts are in
    FramePacer pacer_;
    ViewEffects effects_;
    SceneFrame scene_;  // rebuilt each frame; kept so its item list is not grown anew each time
    BulletCamera bullet_cam_;
    ObjectiveAside aside_;
    float aside_radius_ = 0;  // the last eyepiece's [UI pixels]
    gfx::Image kept_;
    std::unique_ptr<gfx::Window> window_;
    std::unique_ptr<gfx::SceneRenderer> renderer_;
    std::unique_ptr<gfx::ImguiLayer> imgui_;
    std::unique_ptr<gfx::InputMapper> input_;
    std::unique_ptr<gfx::UiPainter> painter_;
};

}  // namespace ls
