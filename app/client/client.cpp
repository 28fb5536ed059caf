// Index of this file:
// [SECTION] Set-up
// [SECTION] Loops
// [SECTION] Events
// [SECTION] Drawing
#include "client/client.h"

#include <SDL.h>
#include <imgui.h>

#include <iostream>

#include "client/settings_panel.h"
#include "options.h"
#include "platform/backend/gl.h"
#include "platform/backend/imgui_layer.h"
#include "platform/backend/input_mapper.h"
#include "platform/backend/scene_renderer.h"
#include "platform/backend/window.h"
#include "platform/reflection.h"
#include "platform/world.h"
#include "script_runner.h"

namespace ls {

namespace {

double now_seconds() {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

}  // namespace

// [SECTION] Set-up ----------------------------------------------------------------------------

Client::Client(World& world, const Options& o)
    : world_(world), screenshot_(o.screenshot), realtime_(o.realtime) {
    if (o.frames) frames_ = *o.frames;
    settings_ = PlayerSettings::load(world_.prefs());
    gfx::WindowConfig wc;
    wc.width = o.width;
    wc.height = o.height;
    wc.fullscreen = o.fullscreen || settings_.fullscreen;
    wc.vsync = settings_.vsync;
    window_ = std::make_unique<gfx::Window>(wc);
    renderer_ = std::make_unique<gfx::SceneRenderer>();
    imgui_ = std::make_unique<gfx::ImguiLayer>(*window_);
    input_ = std::make_unique<gfx::InputMapper>(world_.input());
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // Counted and scripted runs are exact frame by frame; play follows the wall clock.
    pacer_.set_lockstep((frames_ >= 0 || !o.script.empty()) && !realtime_);
    apply_settings(false);
    update_device();
}

Client::~Client() {
    input_.reset();
    imgui_.reset();
    renderer_.reset();
    window_.reset();
}

void Client::apply_settings(bool save) {
    input_->bindings = settings_.keys;
    input_->aim = settings_.aim;
    if (window_->vsync() != settings_.vsync) window_->set_vsync(settings_.vsync);
    if (save) {
        settings_.fullscreen = window_->fullscreen();
        settings_.save(world_.prefs());
    }
}

// [SECTION] Loops -----------------------------------------------------------------------------

bool Client::quit_requested() const {
    return quit_ || world_.device().quit_requested();
}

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
        int cap =
            settings_.frame_cap > 0 ? settings_.frame_cap : world_.device().target_frame_rate();
        pacer_.set_cap(cap);
        double now = now_seconds();
        int steps = minimized_ && !pacer_.lockstep() ? 0 : pacer_.steps_due(now);
        if (steps == 0) {
            double wait = minimized_ ? 0.05 : pacer_.wait_time(now);
            SDL_Delay(Uint32(std::clamp(wait * 1000.0, 1.0, 50.0)));
            continue;
        }
        input_->update(float(steps * FramePacer::kStep));
        for (int i = 0; i < steps && !world_.device().quit_requested(); ++i) {
            update_device();
            world_.step(float(FramePacer::kStep));
            input_->end_frame();
            ++done;
        }
        bool last = frames_ >= 0 && done >= frames_;
        present(last && !screenshot_.empty());
        if (last) break;
    }
    return write_screenshot();
}

int Client::run_script(ScriptRunner& runner) {
    runner.after_frame = [this, &runner] {
        poll_events(false);
        if (quit_) runner.request_quit();
        present(false);
        if (realtime_) {
            double wait = pacer_.wait_time(now_seconds());
            if (wait > 0) SDL_Delay(Uint32(wait * 1000.0));
            pacer_.steps_due(now_seconds());
        }
    };
    int rc = runner.run();
    runner.after_frame = nullptr;
    if (rc != 0) std::cerr << "longshot: scenario failed: " << runner.error() << "\n";
    if (!screenshot_.empty()) {
        present(true);
        if (int w = write_screenshot(); w != 0 && rc == 0) rc = w;
    }
    return rc;
}

bool Client::step_and_present() {
    poll_events(true);
    if (quit_requested()) return false;
    input_->update(float(FramePacer::kStep));
    update_device();
    world_.step(float(FramePacer::kStep));
    input_->end_frame();
    present(false);
    return !quit_requested();
}

int Client::write_screenshot() {
    if (screenshot_.empty()) return 0;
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
    input_->pixel_ratio = window_->pixel_ratio();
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
        if (panel_.capture(e, settings_)) {
            apply_settings(true);
            continue;
        }
        bool for_imgui = imgui_->handle(e);
        if (for_imgui || !feed_game) continue;
        switch (input_->handle(e)) {
            case gfx::ClientAction::ToggleFullscreen:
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

void Client::on_focus_lost() {
    input_->release_all();
    if (settings_.pause_on_focus_loss) pause_mission();
}

void Client::pause_mission() {
    // The mission's own pause (the pause panel and the frozen clock), when one is being played.
    Component* gm = world_.find_component_by_name("gameManager");
    if (!gm) return;
    if (const HandlerInfo* h = gm->type().handler("Pause")) h->call(*gm, Value{});
}

void Client::update_device() {
    glm::ivec2 d = window_->drawable_size();
    world_.device().set_screen_size(glm::vec2(d));
}

// [SECTION] Drawing ---------------------------------------------------------------------------

void Client::present(bool keep) {
    draw_frame();
    if (keep) {
        glm::ivec2 d = window_->drawable_size();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        kept_ = gfx::read_framebuffer(d.x, d.y);
    }
    window_->swap();
}

void Client::draw_frame() {
    glm::ivec2 size = window_->drawable_size();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gfx::RenderFrame frame = build_render_frame(world_, size, effects_);
    renderer_->draw(frame, size);
    glViewport(0, 0, size.x, size.y);
    imgui_->begin_frame();
    draw_overlays();
    imgui_->end_frame();
}

void Client::draw_overlays() {
    if (panel_.draw(settings_, *window_, *imgui_)) apply_settings(true);
}

}  // namespace ls
