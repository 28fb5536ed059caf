// Index of this file:
// [SECTION] Set-up
// [SECTION] Loops
// [SECTION] Events
// [SECTION] Controls and effects
// [SECTION] Drawing
#include "client/client.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iostream>

#include "actors/RayCast.h"
#include "cameras/CameraIndexChange.h"
#include "client/bullet_camera.h"
#include "client/language.h"
#include "client/layout_fit.h"
#include "client/objective_aside.h"
#include "client/scope_overlay.h"
#include "client/target_marks.h"
#include "controls/caption.h"
#include "controls/scope.h"
#include "fx/WeaponRecoil.h"
#include "options.h"
#include "platform/backend/gl.h"
#include "platform/backend/imgui_layer.h"
#include "platform/backend/input_mapper.h"
#include "platform/backend/scene_renderer.h"
#include "platform/backend/tier_probe.h"
#include "platform/backend/ui_painter.h"
#include "platform/backend/window.h"
#include "platform/codecs.h"
#include "platform/rect_transform.h"
#include "platform/reflection.h"
#include "platform/translation.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_system.h"
#include "platform/ui_theme.h"
#include "platform/world.h"
#include "script_runner.h"

namespace ls {

namespace {

// Seconds from SDL's high-resolution counter. The zero point is arbitrary, so callers use
// differences, or a phase as the shake does, and don't treat it as a time of day.
double now_seconds() {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

/// How long and how far a vibration shakes the view. [seconds, degrees]
constexpr double kShakeSeconds = 0.3;
constexpr float kShakeDegrees = 0.8f;

}  // namespace

// [SECTION] Set-up ----------------------------------------------------------------------------

Client::Client(World& world, const Options& o)
    : world_(world), screenshot_(o.screenshot), realtime_(o.realtime) {
    // Left at -1 when the option is absent, which means no limit. Zero is a case of its own in
    // run(): one picture and no world step.
    if (o.frames) frames_ = *o.frames;
    // Loaded before the window is made, because the window's fullscreen and vsync come from these
    // settings.
    settings_ = PlayerSettings::load(world_.prefs());
    // The bot plays for results: no bullet camera unless the player saved one.
    if (o.autoplay && !world_.prefs().has_key(player_keys::kBulletCamera))
        settings_.bullet_camera = false;
    gfx::WindowConfig wc;
    wc.width = o.width;
    wc.height = o.height;
    wc.fullscreen = o.fullscreen || settings_.fullscreen;
    wc.vsync = settings_.vsync;
    // Creation order matters: the ImGui layer is built on the window, and the painter on both the
    // ImGui layer and the renderer. The destructor goes the other way.
    window_ = std::make_unique<gfx::Window>(wc);
    renderer_ = std::make_unique<gfx::SceneRenderer>();
    // First start: the cheapest tier draws the first frame, then a short measurement picks the
    // tier to keep, so the window shows a picture before the measurement's frames are paid for.
    tier_unmeasured_ = !settings_.graphics;
    if (tier_unmeasured_) settings_.graphics = gfx::GraphicsTier::Low;
    imgui_ = std::make_unique<gfx::ImguiLayer>(*window_);
    painter_ = std::make_unique<gfx::UiPainter>(*imgui_, *renderer_);
    input_ = std::make_unique<gfx::InputMapper>(world_.input());
    input_->scoped = [] { return active_scope() != nullptr; };
    input_->aiming = [this] { return mission_takes_aim(world_); };
    // The point arrives measured from the top left in UI pixels, while the UI system is asked with
    // a point flipped by the screen height, also in UI pixels.
    input_->over_widget = [this](glm::vec2 p) {
        UiSystem* ui = world_.system<UiSystem>();
        return ui && ui->selectable_at(from_top_left(p, world_.device().screen_size().y));
    };
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // Counted and scripted runs are exact frame by frame; play follows the wall clock.
    pacer_.set_lockstep((frames_ >= 0 || !o.script.empty()) && !realtime_);
    ads_.fonts = imgui_.get();
    ads_.interactive = frames_ < 0 && o.script.empty();
    ads_.viewer = ads_.interactive && o.autoplay;
    // Takes the present count as the baseline, so vibrations from before the client existed don't
    // shake its first frame.
    vibrations_seen_ = world_.device().vibrate_count();
    // Nothing is saved here: saving would make the provisional Low tier, and the bot's
    // switched-off bullet camera, look like the player's own choices.
    apply_settings(false);
    update_device();
}

// Tears down in reverse order of creation. The painter goes before the ImGui layer and renderer it
// refers to, and the window goes last because the others were made while it was open.
Client::~Client() {
    clear_language();
    painter_.reset();
    input_.reset();
    imgui_.reset();
    renderer_.reset();
    window_.reset();
}

// Pushes the settings out to the renderer, input, texts and window. Fullscreen runs the other way:
// on saving it is read back from the window, so a caller that toggles it must change the window
// first and then call this. language_ starts at -1, which makes the first call load the texts for
// any valid language setting.
void Client::apply_settings(bool save) {
    apply_graphics();
    input_->bindings = settings_.keys;
    input_->pad = settings_.pad;
    input_->aim = settings_.aim;
    if (language_ != settings_.language) {
        apply_language(settings_.language);
        language_ = settings_.language;
    }
    if (window_->vsync() != settings_.vsync) window_->set_vsync(settings_.vsync);
    if (save) {
        settings_.fullscreen = window_->fullscreen();
        settings_.save(world_.prefs());
    }
}

void Client::apply_graphics() {
    gfx::GraphicsTier tier = settings_.graphics.value_or(gfx::GraphicsTier::Medium);
    renderer_->set_tier(tier);
    // Without a shadow map, round contact shadows stand in under the actors.
    effects_.blob_shadows = tier == gfx::GraphicsTier::Low;
}

const gfx::RenderStats& Client::render_stats() const {
    return renderer_->stats();
}

float Client::ui_scale() const {
    return ui_scale_for(glm::vec2(window_->size()), settings_.ui_scale);
}

// [SECTION] Loops -----------------------------------------------------------------------------

bool Client::quit_requested() const {
    return quit_ || world_.device().quit_requested();
}

// Each turn polls events, asks the pacer how many fixed steps are due, runs them all, then draws
// one picture. Several steps may share a picture, and a turn with none due only shows the pending
// frame and sleeps.
int Client::run() {
    long done = 0;
    if (frames_ == 0) {
        poll_events(true);
        present(!screenshot_.empty());
        return write_screenshot();
    }
    while (!quit_requested()) {
        poll_events(true);
        if (quit_requested()) break;
        // Read again each turn, so a changed setting or a new rate asked for by the game takes
        // effect at once. A cap of zero or less hands the choice to the game.
        int cap =
            settings_.frame_cap > 0 ? settings_.frame_cap : world_.device().target_frame_rate();
        pacer_.set_cap(cap);
        double now = now_seconds();
        // Minimized, the world stands still. A lockstep run keeps stepping regardless, since its
        // frame count must not depend on the window's state.
        int steps = minimized_ && !pacer_.lockstep() ? 0 : pacer_.steps_due(now);
        if (steps == 0) {
            show_frame();
            double wait = minimized_ ? 0.05 : pacer_.wait_time(now);
            // Clamped to 1..50 ms: a wait of 0.0002 s still sleeps 1 ms, so the loop doesn't spin,
            // and a long wait wakes after 50 ms to poll events again.
            SDL_Delay(Uint32(std::clamp(wait * 1000.0, 1.0, 50.0)));
            continue;
        }
        // Input advances once for the whole turn by the total time: with 3 steps due that is 3/60
        // = 0.05 s.
        input_->update(float(steps * FramePacer::kStep));
        // A quit asked for by the game in one step stops the remaining steps of this turn.
        for (int i = 0; i < steps && !world_.device().quit_requested(); ++i) {
            update_device();
            world_.step(float(FramePacer::kStep));
            input_->end_frame();
            ++done;
        }
        update_effects(float(steps * FramePacer::kStep));
        // done counts world steps, not pictures. With a limit of 10 and 9 done, a turn of two
        // steps ends at 11, so the test must be >= and not ==.
        bool last = frames_ >= 0 && done >= frames_;
        present(last && !screenshot_.empty());
        if (last) break;
    }
    return write_screenshot();
}

// The runner owns the loop and steps the world; the client joins in through the after_frame hook,
// which polls, updates the effects and draws. The hook is removed afterwards because it captures
// this client and the runner by reference.
int Client::run_script(ScriptRunner& runner) {
    runner.after_frame = [this, &runner] {
        // A scenario may set the graphics key ("set-pref Player.Graphics int 2").
        if (auto tier = read_graphics(world_.prefs()); tier && tier != settings_.graphics) {
            settings_.graphics = tier;
            apply_graphics();
        }
        // With false, device input isn't passed on to the game, which leaves the scenario in
        // charge. Closing the window, the client's own keys and its panels still work.
        poll_events(false);
        if (quit_) runner.request_quit();
        update_device();
        update_effects(float(FramePacer::kStep));
        present(false);
        // At real-time pace the frame is shown before the wait, otherwise it would appear one wait
        // late. The result of steps_due() is dropped, since the runner does the stepping; the call
        // is there for the pacer's own clock.
        if (realtime_) {
            show_frame();
            double wait = pacer_.wait_time(now_seconds());
            if (wait > 0) SDL_Delay(Uint32(wait * 1000.0));
            pacer_.steps_due(now_seconds());
        }
    };
    int rc = runner.run();
    runner.after_frame = nullptr;
    if (rc != 0 && !Device::stop_signal())
        std::cerr << "longshot: scenario failed: " << runner.error() << "\n";
    // The picture is taken even after a failed scenario. A write error becomes the exit code only
    // when the scenario itself succeeded, so it can't hide the first failure.
    if (!screenshot_.empty()) {
        present(true);
        if (int w = write_screenshot(); w != 0 && rc == 0) rc = w;
    }
    return rc;
}

// Runs exactly one step whatever the clock says, even when minimized. Input is updated before the
// step and closed after it, in the same order as in run().
bool Client::step_and_present() {
    poll_events(true);
    if (quit_requested()) return false;
    input_->update(float(FramePacer::kStep));
    update_device();
    world_.step(float(FramePacer::kStep));
    input_->end_frame();
    update_effects(float(FramePacer::kStep));
    present(false);
    return !quit_requested();
}

int Client::write_screenshot() {
    if (screenshot_.empty()) return 0;
    // Nothing is kept yet when the loop ended before its last counted frame, for example because
    // the window was closed. The current state is then drawn once more for the picture.
    if (kept_.empty()) present(true);
    std::string err = gfx::write_png(screenshot_, kept_);
    if (!err.empty()) {
        std::cerr << "longshot: --screenshot: " << err << "\n";
        return 1;
    }
    return 0;
}

// [SECTION] Events ----------------------------------------------------------------------------

void Client::poll_events(bool feed_game) {
    SDL_Event e;
    input_->pixel_ratio = 1.0f / ui_scale();  // window coordinates to UI pixels
    // Each event goes down a chain and the first taker ends it: settings panel, ads, bullet
    // camera, settings link, client keys, ImGui, then the game. Window events are noted first but
    // still travel down the chain. Moving a link changes which one wins.
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    on_focus_lost();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimized_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                    minimized_ = false;
                    break;
                default:
                    break;
            }
        }
        if (e.type == SDL_QUIT) quit_ = true;
        // Asked first, so an event the panel captures can't also toggle fullscreen, skip the
        // bullet camera or reach the game. A capture may have changed the settings, hence the
        // save.
        if (panel_.capture(e, settings_)) {
            apply_settings(true);
            continue;
        }
        if (ads_.handle(world_, e, now_seconds())) continue;
        if (bullet_cam_.active() && (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN ||
                                     e.type == SDL_CONTROLLERBUTTONDOWN)) {
            bullet_cam_.skip();  // any key or click skips it, and does nothing else
            continue;
        }
        // Both the event and the rectangle are in window coordinates. The upper bounds are
        // exclusive, so the empty rectangle left when the link isn't drawn, (0,0) to (0,0),
        // matches no click.
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT &&
            e.button.x >= link_min_.x && e.button.x < link_max_.x && e.button.y >= link_min_.y &&
            e.button.y < link_max_.y) {
            panel_.open = true;
            continue;
        }
        // Key repeats are left out, so holding the fullscreen or settings key doesn't flip it back
        // and forth.
        if (e.type == SDL_KEYDOWN && !e.key.repeat && client_key(e.key.keysym.scancode)) continue;
        bool for_imgui = imgui_->handle(e);
        if (for_imgui || !feed_game) continue;
        switch (input_->handle(e)) {
            case gfx::ClientAction::ToggleFullscreen:
                // The window changes first because apply_settings(true) saves the state it reads
                // back from the window.
                window_->set_fullscreen(!window_->fullscreen());
                apply_settings(true);
                break;
            case gfx::ClientAction::ToggleSettings:
                panel_.open = !panel_.open;
                break;
            case gfx::ClientAction::Quit:
                quit_ = true;
                break;
            case gfx::ClientAction::None:
                break;
        }
    }
}

bool Client::client_key(SDL_Scancode k) {
    // The client's own keys work whatever has the keyboard (the settings panel included).
    if (k == SDL_SCANCODE_UNKNOWN) return false;
    if (k == settings_.keys.key(gfx::Action::Fullscreen)) {
        window_->set_fullscreen(!window_->fullscreen());
        apply_settings(true);
        return true;
    }
    // Escape counts only while the panel is open, so it can close the panel but not open it;
    // otherwise it stays free for the game.
    if (k == settings_.keys.key(gfx::Action::Settings) ||
        (panel_.open && k == SDL_SCANCODE_ESCAPE)) {
        panel_.open = !panel_.open;
        return true;
    }
    return false;
}

void Client::on_focus_lost() {
    // Drops held keys and buttons, so none stays pressed in the game while another window has the
    // keyboard.
    input_->release_all();
    if (settings_.pause_on_focus_loss) pause_mission();
}

void Client::pause_mission() {
    // The mission's own pause (the pause panel and the frozen clock), when one is being played.
    Component* gm = world_.find_component_by_name("gameManager");
    if (!gm) return;
    // The handler is looked up by name through reflection. A type without one is left alone and
    // the mission runs on.
    if (const HandlerInfo* h = gm->type().handler("Pause")) h->call(*gm, Value{});
}

void Client::update_device() {
    // The world sees its screen in UI pixels, not window coordinates: a window 1920 wide at scale
    // 1.5 is 1280 to the game. Called before each step, so a resize or a new UI scale reaches the
    // layout in time.
    glm::vec2 window{window_->size()};
    world_.device().set_screen_size(window / ui_scale());
}

// [SECTION] Controls and effects --------------------------------------------------------------

namespace {
/// The rifle's kick tips the view up; the aim the rules use stays where it is.
float recoil_view_kick(World& w) {
    // The first active recoil component decides; with none active the view gets no kick.
    for (WeaponRecoil* r : w.registry<WeaponRecoil>().items())
        if (r->is_active_and_enabled()) return r->view_kick();
    return 0;
}
}  // namespace

void Client::update_effects(float dt) {
    int v = world_.device().vibrate_count();
    // Compares counts, so several vibrations since the last look make one shake. A new one during
    // a shake restarts it at full length.
    if (v != vibrations_seen_) {
        vibrations_seen_ = v;
        shake_left_ = kShakeSeconds;
        input_->rumble(0.6f, float(kShakeSeconds));
    }
    shake_left_ = std::max(0.0, shake_left_ - double(dt));
    effects_.shake = {0, 0, 0};
    if (shake_left_ > 0) {
        // Fades in a straight line: with 0.15 s of 0.3 s left, k is 0.5 * 0.8 = 0.4 degrees.
        float k = float(shake_left_ / kShakeSeconds) * kShakeDegrees;
        double t = now_seconds() * 60.0;
        // The axes swing at different rates, about 16 and 22 times a second, and out of phase, so
        // the view jitters instead of sliding along one line.
        effects_.shake = {k * float(std::sin(t * 1.7)), k * float(std::sin(t * 2.3 + 1)), 0};
    }
    // Added after the shake was set above, so both tilt the view together. Placed earlier, the
    // kick would be overwritten.
    effects_.shake.y += recoil_view_kick(world_);
    // Must come before the aside's update, which reads whether the bullet camera is active now.
    bullet_cam_.update(world_, dt, settings_.bullet_camera);
    aside_.update(dt, !bullet_cam_.active() && active_scope());
}

// [SECTION] Drawing ---------------------------------------------------------------------------

namespace {

// CPU time of the calling thread alone. Time it spends blocked, such as waiting in a swap, doesn't
// count, which is what sets it apart from the wall clock in in_gl().
double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace

// Calls must not be nested: the inner one's time would be added twice to both totals.
template <class F>
void Client::in_gl(F&& fn) {
    auto start = std::chrono::steady_clock::now();
    const double cpu_start = thread_cpu_seconds();
    fn();
    gl_seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gl_cpu_seconds_ += thread_cpu_seconds() - cpu_start;
}

// Draws the frame and marks it as waiting for its swap; the swap itself comes with the next
// draw_frame() or an explicit show_frame().
void Client::present(bool keep) {
    draw_frame();
    if (keep) {
        // Read back before the swap, because the back buffer's contents are undefined after it.
        // Framebuffer 0 is the window's own, so the picture includes the UI and overlays.
        glm::ivec2 d = window_->drawable_size();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        kept_ = gfx::read_framebuffer(d.x, d.y);
    }
    // The swap waits for the last pixel: until the next frame needs the window, the software
    // renderer's threads finish this one while the game thread steps the world.
    in_gl([&] { glFlush(); });
    swap_due_ = true;
    if (tier_unmeasured_) {
        show_frame();
        measure_tier();
    }
}

void Client::show_frame() {
    // The flag makes repeated calls harmless: draw_frame() may call this twice in a frame and
    // run() again while idle, yet each drawn frame is swapped once.
    if (!swap_due_) return;
    swap_due_ = false;
    in_gl([&] { window_->swap(); });
}

void Client::measure_tier() {
    // Cleared first, so the measurement runs once per start. Only the graphics key is written
    // below; the other settings aren't saved by this.
    tier_unmeasured_ = false;
    // A tier saved meanwhile (the settings, a script) is the player's choice: keep it.
    settings_.graphics = read_graphics(world_.prefs());
    if (!settings_.graphics) {
        settings_.graphics =
            gfx::tier_for_probe(gfx::probe_frame_ms(*renderer_, window_->drawable_size()));
        world_.prefs().set_int(player_keys::kGraphics, int(*settings_.graphics));
    }
    apply_graphics();
}

void Client::follow_bullet(SceneFrame& scene) {
    // The world as it was at the moment shown, from the recording; the live one goes into it.
    bullet_cam_.record(scene.frame, world_.time().time());
    // Copied by value, since the list it comes from is replaced below by this single pass. The
    // last pass is the base, and the bullet camera's pose, lens and full-window viewport go over
    // it.
    CameraPass pass = scene.passes.back();
    bullet_cam_.replayed(scene.frame);
    pass.camera.position = bullet_cam_.position();
    glm::quat facing = Transform::look_rotation(bullet_cam_.look_at() - pass.camera.position);
    pass.camera.view = gfx::view_from_pose(pass.camera.position, facing);
    pass.camera.fov_y = bullet_cam_.field_of_view();
    pass.camera.clear = gfx::CameraView::Clear::Color;
    pass.camera.viewport = {0, 0, 1, 1};
    scene.passes = {pass};
    scene.frame.camera = pass.camera;
}

void Client::draw_frame() {
    glm::ivec2 size = window_->drawable_size();
    in_gl([&] { renderer_->begin_frame(size); });
    // While the bullet camera runs the scope counts as absent, which turns off the eyepiece, the
    // mask, the scope's lens and the crosshair in one place.
    Scope* scope = bullet_cam_.active() ? nullptr : active_scope();
    effects_.field_of_view = scope ? scope->field_of_view() : 0;
    effects_.scope_camera = scope ? scope->camera_object() : nullptr;
    effects_.tracers = !bullet_cam_.active();
    SceneFrame& scene = scene_;
    build_scene_frame(world_, effects_, scene);
    if (bullet_cam_.active()) follow_bullet(scene);
    // Scoped, the 3D view is drawn inside the eyepiece only; the mask only over its edge.
    const glm::vec2 eyepiece_centre = glm::vec2(size) * 0.5f;
    // The radius comes in window coordinates but the renderer needs drawable pixels. On a
    // high-density screen with 2880 pixels across a 1440-wide window the factor is 2, so a radius
    // of 300 becomes 600.
    const float pixels_per_unit = float(size.x) / float(std::max(1, window_->size().x));
    const float eyepiece_pixels = scope ? eyepiece_radius(scope) * pixels_per_unit : 0.0f;
    scene.frame.eyepiece = {scope != nullptr, eyepiece_centre, eyepiece_pixels};
    // Drawn into the window itself, the view needs the last frame shown first; drawn offscreen,
    // it is drawn while the last frame is still being finished.
    if (!renderer_->drawing_offscreen()) show_frame();
    // All passes share one frame and differ in camera, fog and sky. After the loop the frame still
    // holds the last pass's camera, and the viewer's pose and view_proj_ below are taken from it.
    for (const CameraPass& pass : scene.passes) {
        scene.frame.camera = pass.camera;
        scene.frame.screen_fog = pass.screen_fog;
        scene.frame.sky.enabled = pass.sky;
        in_gl([&] { renderer_->draw(scene.frame, size); });
    }
    // For an offscreen view this is the latest point to show the previous frame, before the mask,
    // end_frame() and the UI are drawn. If it was shown above, this does nothing.
    show_frame();
    const gfx::CameraView& eye = scene.frame.camera;
    viewer_ = eye.position;
    // The third column of the inverted view matrix is the camera's backward axis in the world, as
    // the view looks along -Z; negated, it points ahead. Captions use it for their directions.
    viewer_forward_ = -glm::vec3(glm::inverse(eye.view)[2]);
    view_proj_ =
        gfx::SceneRenderer::projection(eye, float(size.x) / float(std::max(1, size.y))) * eye.view;
    in_gl([&] {
        if (scope) renderer_->draw_scope_mask(eyepiece_centre, eyepiece_pixels, size);
        renderer_->end_frame();
        glViewport(0, 0, size.x, size.y);
    });
    imgui_->begin_frame();
    float scale = ui_scale();
    if (scope) draw_scope(scale);
    // Scoped, the scope's own crosshair stands in for the game's; the spotter's and the target's
    // views aim nowhere, so they show none; the bullet camera hides the HUD.
    if (!bullet_cam_.active()) {
        // The eyepiece in UI pixels, for the objective card to stand clear of; the last one
        // while the card comes back.
        const glm::vec2 screen = world_.device().screen_size();
        if (scope) aside_radius_ = eyepiece_radius(scope) / scale;
        painter_->paint(world_, ImGui::GetBackgroundDrawList(), scale,
                        scope || watching_another_view() ? game_crosshair() : nullptr,
                        aside_.move(world_, *imgui_, screen, screen * 0.5f, aside_radius_));
    }
    if (settings_.captions) draw_captions(scale);
    // Goes into the foreground list, so the black bars cover the game's UI and captions in the
    // background list. The overlays drawn next share that list and stay on top of the bars.
    draw_safe_area(scale);
    draw_overlays(scale);
    in_gl([&] { imgui_->end_frame(); });
}

bool Client::watching_another_view() const {
    for (const CameraIndexChange* views : world_.registry<CameraIndexChange>().items())
        if (views->current_index() != 0) return true;
    return false;
}

SceneObject* Client::game_crosshair() const {
    // The first active ray decides, even when it has no crosshair set; the result is then null and
    // no later ray is tried.
    for (RayCast* ray : world_.registry<RayCast>().items())
        if (ray->is_active_and_enabled())
            return ray->CrossHair ? &ray->CrossHair->object() : nullptr;
    return nullptr;
}

float Client::eyepiece_radius(Scope* scope) const {
    SceneObject* fire = scope ? scope->fire_control.get() : nullptr;
    AnchoredRect* rect = fire ? fire->get_component<AnchoredRect>() : nullptr;
    std::optional<float> fire_left;
    // A hidden fire control gives no limit, so the eyepiece is then sized without it.
    if (rect && fire->active_in_hierarchy()) fire_left = rect->rect().x;
    return eyepiece_radius_for(glm::vec2(window_->size()), ui_scale(), fire_left);
}

void Client::draw_scope(float scale) {
    ImGuiIO& io = ImGui::GetIO();
    ImVec2 centre{io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f};
    // Same function as for the 3D view's eyepiece in draw_frame(), so the crosshair, marks and
    // meters line up with the mask's edge.
    float radius = eyepiece_radius(active_scope());
    // The game tints its crosshair red on a target; otherwise the player's colour shows.
    bool on_target = false;
    if (SceneObject* o = game_crosshair())
        if (Image* img = o->get_component<Image>())
            on_target = img->color.r > 0.8f && img->color.g < 0.3f && img->color.b < 0.3f;
    // A civilian reads red to the rules too; the scope never says "shoot" on one.
    const bool civilian = on_target && aim_on_civilian(world_);
    // Cleared before the colour is picked, so a civilian under the crosshair gets the player's
    // colour and the separate cue, not red.
    if (civilian) on_target = false;
    Color c = on_target ? Color::red() : settings_.crosshair_color;
    ImU32 col = ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, 1});
    ImDrawList* l = ImGui::GetBackgroundDrawList();
    const float caption = float(ui_theme(world_.assets()).type.caption) * scale;
    draw_target_marks(l, marks_.collect(world_), view_proj_, io.DisplaySize, centre, radius,
                      caption);
    draw_crosshair(l, centre, radius, col, settings_.crosshair_shape, on_target);
    if (civilian) draw_civilian_cue(l, centre, radius);
    if (Scope* s = active_scope()) {
        draw_zoom_steps(l, centre, radius, s->zoom_step(), s->step_count());
        draw_breath_meter(l, centre, radius, s->breath(), s->holding_breath(), s->gasping());
    }
}

void Client::draw_captions(float scale) {
    std::vector<ShownCaption> shown = shown_captions(viewer_);
    // A cue whose text is already listed is dropped. The comparison uses the untranslated text and
    // also covers cues added earlier in this loop.
    for (ShownCaption& c : cues_.update(world_, viewer_)) {
        bool dup = false;
        for (const ShownCaption& s : shown) dup = dup || s.text == c.text;
        if (!dup) shown.push_back(std::move(c));
    }
    if (shown.empty()) return;
    ImDrawList* l = ImGui::GetBackgroundDrawList();
    ImVec2 screen = ImGui::GetIO().DisplaySize;
    float size = float(ui_theme(world_.assets()).type.caption) * scale;
    ImFont* font = imgui_->font(size);
    float y = screen.y - 90 * scale;
    // The tiny offset keeps the vector from being zero when the view points straight up or down,
    // where normalizing would give NaN.
    glm::vec2 fwd = glm::normalize(glm::vec2(viewer_forward_.x, viewer_forward_.z) + 1e-6f);
    // Drawn from the last caption to the first, stacking upwards. At scale 1 with text 20 high on
    // a 720 screen, the lowest box spans 602 to 630 and the next one ends at 596.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        // Where the sound comes from, from the view's heading: ahead, left or right.
        glm::vec3 d3 = it->position - viewer_;
        glm::vec2 d{d3.x, d3.z};
        std::string where;
        // A sound within 0.5 units on the ground plane gets no direction, because it would flip
        // with the smallest movement.
        if (glm::length(d) > 0.5f) {
            d = glm::normalize(d);
            float side = fwd.x * d.y - fwd.y * d.x;  // > 0: to the left (+X is right)
            // Cosine of the angle to the heading: above 0.87 is within about 30 degrees, below
            // -0.5 is beyond 120. Facing +Z with the sound at +X, side is 0*0 - 1*1 = -1 and ahead
            // is 0, so it reads as right.
            float ahead = glm::dot(fwd, d);
            where = ahead > 0.87f ? tr("(ahead)") : side > 0 ? tr("(left)") : tr("(right)");
            if (ahead < -0.5f) where = tr("(behind)");
            where = "  " + where;
        }
        std::string line = "[" + translate_text(it->text) + "]" + where;
        ImVec2 t = font->CalcTextSizeA(size, FLT_MAX, 0, line.c_str());
        ImVec2 a{(screen.x - t.x) * 0.5f - 12 * scale, y - t.y - 8 * scale};
        ImVec2 b{(screen.x + t.x) * 0.5f + 12 * scale, y};
        l->AddRectFilled(a, b, IM_COL32(0, 0, 0, 190), 6 * scale);
        l->AddText(font, size, {a.x + 12 * scale, a.y + 4 * scale}, IM_COL32(255, 255, 255, 255),
                   line.c_str());
        y = a.y - 6 * scale;
    }
}

void Client::draw_safe_area(float scale) {
    // A simulated notch: what lies outside the safe area is not part of the screen.
    Insets in = world_.device().safe_area_insets();
    if (in == Insets{}) return;
    ImDrawList* l = ImGui::GetForegroundDrawList();
    ImVec2 s = ImGui::GetIO().DisplaySize;
    ImU32 black = IM_COL32(0, 0, 0, 255);
    if (in.left > 0) l->AddRectFilled({0, 0}, {in.left * scale, s.y}, black);
    if (in.right > 0) l->AddRectFilled({s.x - in.right * scale, 0}, s, black);
    if (in.top > 0) l->AddRectFilled({0, 0}, {s.x, in.top * scale}, black);
    if (in.bottom > 0) l->AddRectFilled({0, s.y - in.bottom * scale}, s, black);
}

void Client::draw_settings_link(float scale) {
    // Emptied before the early return, so a link that isn't drawn this frame can't be clicked
    // where it used to be.
    link_min_ = link_max_ = {0, 0};
    static NamedField settings{"SoundsManager", "Settings"};
    const FieldInfo* f = settings.field();
    Component* sounds = f ? world_.find_component(*settings.type()) : nullptr;
    SceneObject* panel = sounds && f->object ? f->object(sounds) : nullptr;
    AnchoredRect* rect = panel ? panel->get_component<AnchoredRect>() : nullptr;
    if (!rect || !panel->active_in_hierarchy() || panel_.open) return;
    Rect r = rect->rect();
    float h = world_.device().screen_size().y;
    const char* label = tr("Player settings (F10)");
    float size = float(ui_theme(world_.assets()).type.caption) * scale;
    ImFont* font = imgui_->font(size);
    ImVec2 t = font->CalcTextSizeA(size, FLT_MAX, 0, label);
    // Under the panel's lower edge, centred; inside the screen when the panel reaches the bottom.
    float x = (r.x + r.width * 0.5f) * scale - t.x * 0.5f - 14 * scale;
    // Rect y grows upwards from the bottom, so h - r.y measures the panel's lower edge from the
    // top. With h 720, r.y 100 and scale 1, the link starts at 628. The box is the text height
    // plus 16, so the limit keeps at least 12 UI pixels free under it.
    float y =
        std::min((h - r.y) * scale + 8 * scale, ImGui::GetIO().DisplaySize.y - t.y - 28 * scale);
    // Kept for poll_events(), which tests clicks against the rectangle of the last drawn frame.
    link_min_ = {x, y};
    link_max_ = {x + t.x + 28 * scale, y + t.y + 16 * scale};
    ImDrawList* l = ImGui::GetForegroundDrawList();
    l->AddRectFilled({link_min_.x, link_min_.y}, {link_max_.x, link_max_.y},
                     IM_COL32(30, 36, 48, 235), 8 * scale);
    l->AddRect({link_min_.x, link_min_.y}, {link_max_.x, link_max_.y}, IM_COL32(200, 210, 225, 255),
               8 * scale, 0, 1.5f);
    l->AddText(font, size, {x + 14 * scale, y + 8 * scale}, IM_COL32(240, 240, 240, 255), label);
}

void Client::draw_notice(float scale) {
    const std::string& notice = world_.prefs().notice();
    double now = now_seconds();
    // Only a change of text starts the timer, so a notice that stays set disappears after
    // kNoticeSeconds and doesn't come back each frame. An empty notice sets the end to 0, which
    // hides the old one at once.
    if (notice != notice_seen_) {
        notice_seen_ = notice;
        notice_until_ = notice.empty() ? 0 : now + kNoticeSeconds;
    }
    notice_shown_ = now < notice_until_ ? notice : std::string();
    if (notice_shown_.empty()) return;
    float size = float(ui_theme(world_.assets()).type.caption) * scale;
    ImFont* font = imgui_->font(size);
    ImVec2 t = font->CalcTextSizeA(size, FLT_MAX, 0, notice_shown_.c_str());
    ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImVec2 a{(screen.x - t.x) * 0.5f - 14 * scale, 12 * scale};
    ImVec2 b{(screen.x + t.x) * 0.5f + 14 * scale, a.y + t.y + 16 * scale};
    ImDrawList* l = ImGui::GetForegroundDrawList();
    l->AddRectFilled(a, b, IM_COL32(120, 30, 20, 235), 8 * scale);
    l->AddText(font, size, {a.x + 14 * scale, a.y + 8 * scale}, IM_COL32(255, 255, 255, 255),
               notice_shown_.c_str());
}

void Client::draw_overlays(float scale) {
    draw_settings_link(scale);
    draw_notice(scale);
    ads_.draw(world_, scale, now_seconds());
    // Runs after the scene was drawn, so a changed setting shows in the view from the next frame.
    // It is applied and saved straight away, without a confirm step.
    if (panel_.draw(settings_, *window_, *imgui_, ui_theme(world_.assets()))) apply_settings(true);
}

}  // namespace ls
