// The client in-process on SDL's offscreen driver: pointer clicks reach widgets through the UI
// system (at any UI scale), fire inputs press the scene's fire control, the scope masks the view,
// vibration shakes it, and the simulated network's ads are drawn and closed as overlays.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "client/client.h"
#include "client/layout_fit.h"
#include "client/player_settings.h"
#include "controls/scope.h"
#include "game_setup.h"
#include "options.h"
#include "platform/ads_sdk.h"
#include "platform/backend/window.h"
#include "platform/simulated_ads.h"
#include "platform/world.h"
#include "support/harness.h"

namespace ls {
namespace {

// Each test drives a whole client the way a player would: it puts SDL events in the queue, steps
// some frames so the client takes them in, then looks at the world, the client's effects or the
// pixels it drew. The fixture builds a world with a tiny scene, puts a client on top of it and
// runs one frame before the test body. Queued input does nothing until a frame is stepped, and the
// client must go before the world it was built on. Tests that need other options or a second
// window drop the fixture's client first.
constexpr int kW = 640, kH = 360;
// The window is half the reference layout: UI pixels are half a window pixel.
const float kFit = layout_fit({kW, kH});

// Each button leaves its own trace: Hide, left of the centre, switches /Target off, and Fire, on
// the right, switches /Eye off. A test tells which button ran by which object went inactive. Hide
// covers 260 to 140 UI pixels left of the centre and 30 above and below it, so a click 100 above
// it misses.
const char* kScene = R"({ "name": "client", "objects": [
  { "name": "Target" },
  { "name": "Eye", "components": [ { "type": "Scope", "fields": { "fireControl": "/Fire" } } ] },
  { "name": "Hide", "components": [
      { "type": "AnchoredRect", "fields": { "anchoredPosition": [-200, 0], "sizeDelta": [120, 60] } },
      { "type": "Image" },
      { "type": "Button", "fields": { "onClick": [ { "set_active": "/Target", "value": false } ] } } ] },
  { "name": "Fire", "components": [
      { "type": "AnchoredRect", "fields": { "anchoredPosition": [200, 0], "sizeDelta": [120, 60] } },
      { "type": "Image" },
      { "type": "Button", "fields": { "onClick": [ { "set_active": "/Eye", "value": false } ] } } ] }
]})";

class ClientTest : public ::testing::Test {
  protected:
    // Runs once, before any test of the suite. The driver has to be chosen before video starts,
    // and without a display the offscreen one replaces whatever the environment named. A failure
    // to start is kept as text, and each test then skips with that reason.
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (auto why = gfx::start_video()) skip_ = *why;
    }
    void SetUp() override {
        // The skip returns from here and the test body does not run, so world_ and client_ stay
        // null; TearDown still runs and resets them harmlessly.
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        Options o;
        o.data_dir = test::Harness::shipped_data();
        o.prefs_path = ":memory:";
        o.width = kW;
        o.height = kH;
        o.frames = 1;  // lockstep
        o.headless = false;
        world_ = make_world(o);
        ASSERT_TRUE(world_->load_scene_json_now(kScene));
        client_ = std::make_unique<Client>(*world_, o);
        client_->step_and_present();
    }
    // The client was built on a reference to the world, so it is destroyed while that world still
    // exists.
    void TearDown() override {
        client_.reset();
        world_.reset();
    }

    // Queues one button event at a point in window pixels, origin at the top left, with fractions
    // cut off. The state follows from the type: a button-down event is pressed, any other type
    // released. The caller has to step a frame for it to arrive.
    void push_mouse(Uint32 type, float x, float y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(client_->window().sdl());
        e.button.button = button;
        e.button.x = int(x);
        e.button.y = int(y);
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    /// A click at a UI point (origin lower-left) given the UI scale.
    void click_ui(glm::vec2 p, float scale = kFit) {
        // UI points count up from the bottom and SDL's count down from the top, so y is flipped
        // after scaling. Hide's centre at UI (440, 360) becomes x = 440 * 0.5 = 220 and y = 360 -
        // 360 * 0.5 = 180 in the window.
        float x = p.x * scale, y = float(kH) - p.y * scale;
        SDL_Event m{};
        m.type = SDL_MOUSEMOTION;
        m.motion.windowID = SDL_GetWindowID(client_->window().sdl());
        m.motion.x = int(x);
        m.motion.y = int(y);
        SDL_PushEvent(&m);
        push_mouse(SDL_MOUSEBUTTONDOWN, x, y);
        push_mouse(SDL_MOUSEBUTTONUP, x, y);
        // Motion, press and release are all queued before the first of these frames, so the client
        // gets the whole click at once and must not lose it because the button is already up
        // again.
        client_->step_and_present();
        client_->step_and_present();
    }
    // Queues a full tap, down then up, before any frame runs, so the key has to count although it
    // is released again within the same batch. Both the scancode and the key symbol are filled in.
    void push_key(SDL_Scancode k) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = SDL_GetWindowID(client_->window().sdl());
            e.key.keysym.scancode = k;
            e.key.keysym.sym = SDL_GetKeyFromScancode(k);
            SDL_PushEvent(&e);
        }
    }
    // Draws the current state again with the image kept, then reads one pixel of it as red, green
    // and blue, dropping the fourth byte. Rows run from the top: in a 640 wide image, (10, 180)
    // starts at byte (180 * 640 + 10) * 4 = 460840. The point must lie inside the window. The kept
    // image is also what keep() writes, so a pixel() call comes before each keep().
    glm::ivec3 pixel(int x, int y) {
        client_->present(true);
        const gfx::Image& img = client_->kept_image();
        const uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // The network belongs to the world, so the reference is good only until world_ is reset.
    SimulatedAdNetwork& ads() { return *world_->system<SimulatedAdNetwork>(); }
    /// Leaves the last kept frame beside the screenshot test's, for a person to look at.
    void keep(const std::string& name) {
        std::filesystem::create_directories(LONGSHOT_SCREENSHOT_DIR);
        gfx::write_png(std::string(LONGSHOT_SCREENSHOT_DIR) + "/" + name + ".png",
                       client_->kept_image());
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) client_->step_and_present();
    }

    // Static because it is set before any fixture object exists. Empty means that video started.
    static std::string skip_;
    // Declared before client_, so that even without TearDown the members are destroyed client
    // first.
    std::unique_ptr<World> world_;
    std::unique_ptr<Client> client_;
};

std::string ClientTest::skip_;

TEST_F(ClientTest, APointerClickRunsTheButtonUnderItAtAnyUiScale) {
    glm::vec2 centre = world_->device().screen_size() * 0.5f;
    click_ui(centre + glm::vec2(-200, 100));  // empty space: nothing happens
    EXPECT_TRUE(world_->find("/Target")->active_self());
    click_ui(centre + glm::vec2(-200, 0));
    EXPECT_FALSE(world_->find("/Target")->active_self());

    // Switched on again so that the second click has something to change.
    world_->find("/Target")->set_active(true);
    client_->settings().ui_scale = 1.5f;
    client_->apply_settings(false);
    // The world's screen size takes up the new scale in this frame, so the centre is measured only
    // after it.
    frames(1);
    glm::vec2 scaled_centre = world_->device().screen_size() * 0.5f;
    // This small window holds the larger scale where the screens still fit.
    const float scale = ui_scale_for({kW, kH}, 1.5f);
    EXPECT_GT(scale, kFit);
    // The scale is window pixels per UI pixel: the UI is kW / scale wide, and its centre lies at
    // half of that.
    EXPECT_NEAR(scaled_centre.x, kW / scale / 2, 1);
    click_ui(scaled_centre + glm::vec2(-200, 0), scale);
    EXPECT_FALSE(world_->find("/Target")->active_self());
}

// Both ways of ending are requested before run() starts, and run() has to notice them in its own
// loop and return 0. As these clients have no frame limit, a request that went unnoticed would
// show as a test that never finishes.
TEST_F(ClientTest, PlayEndsCleanlyOnTheGamesQuitAndOnTheWindowsCloseButton) {
    client_.reset();  // one window at a time
    for (bool by_window : {false, true}) {
        Options o;
        o.data_dir = test::Harness::shipped_data();
        o.prefs_path = ":memory:";
        o.width = kW;
        o.height = kH;
        auto world = make_world(o);
        ASSERT_TRUE(world->load_scene_json_now(kScene));
        Client playing(*world, o);  // no --frames: plays until told to stop
        if (by_window) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            e.window.windowID = SDL_GetWindowID(playing.window().sdl());
            SDL_PushEvent(&e);
        } else {
            world->device().quit();
        }
        EXPECT_EQ(playing.run(), 0);
    }
}

// The inactive case comes first because the button's action switches /Eye off for good: once it
// had run, a key press that wrongly got through could no longer be seen.
TEST_F(ClientTest, TheFireKeyPressesTheFireControlOnlyWhileItCanBePressed) {
    world_->find("/Fire")->set_active(false);
    push_key(SDL_SCANCODE_SPACE);
    frames(2);
    EXPECT_TRUE(world_->find("/Eye")->active_self());
    world_->find("/Fire")->set_active(true);
    push_key(SDL_SCANCODE_SPACE);
    frames(2);
    EXPECT_FALSE(world_->find("/Eye")->active_self());
}

TEST_F(ClientTest, TheRightButtonScopesTheWheelZoomsAndTheMaskBlacksOutTheRim) {
    Scope& scope = *world_->find("/Eye")->get_component<Scope>();
    // Only the press is queued here. The scope stays up while the button is held, so the release
    // waits until the zoom and the mask have been checked.
    push_mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
    frames(1);
    EXPECT_TRUE(scope.scoped());
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.windowID = SDL_GetWindowID(client_->window().sdl());
    w.wheel.y = 1;
    SDL_PushEvent(&w);
    frames(1);
    EXPECT_EQ(scope.zoom_step(), 1);
    // The view is drawn with the scope's own field of view, so a wheel step really changes what
    // the player sees.
    EXPECT_EQ(client_->effects().field_of_view, scope.field_of_view());
    EXPECT_EQ(pixel(2, 2), glm::ivec3(0));                 // outside the eyepiece
    EXPECT_NE(pixel(kW / 2 - 60, kH / 2), glm::ivec3(0));  // inside: the view
    keep("overlay-scope");
    push_mouse(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_RIGHT);
    frames(1);
    EXPECT_FALSE(scope.scoped());
    EXPECT_NE(pixel(2, 2), glm::ivec3(0));
}

TEST_F(ClientTest, F10OpensThePlayerSettingsAndASimulatedNotchIsBlack) {
    // The inset of 40 is the left edge's, which is why the black pixel is looked for in column 10.
    world_->device().set_safe_area_insets({40, 0, 0, 0});
    push_key(SDL_SCANCODE_F10);
    frames(2);
    EXPECT_TRUE(client_->settings_open());
    EXPECT_EQ(pixel(10, kH / 2), glm::ivec3(0));  // the notch
    keep("overlay-settings");
    push_key(SDL_SCANCODE_F10);
    frames(1);
    EXPECT_FALSE(client_->settings_open());
}

// The key goes down and no key-up ever follows, as when another window takes the focus while a key
// is held. Losing focus must therefore release it, or the back key would stay held.
TEST_F(ClientTest, LosingFocusLetsGoOfHeldKeys) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(client_->window().sdl());
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
    frames(1);
    EXPECT_TRUE(world_->input().back_held());
    SDL_Event f{};
    f.type = SDL_WINDOWEVENT;
    f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    f.window.windowID = e.key.windowID;
    SDL_PushEvent(&f);
    frames(1);
    EXPECT_FALSE(world_->input().back_held());
}

// Each pass builds its own world, because the preferences have to be in place before the gameplay
// scene loads and the client starts.
TEST_F(ClientTest, LosingFocusPausesTheMissionUnlessThePlayerTurnedThatOff) {
    for (bool pause_on_focus_loss : {true, false}) {
        client_.reset();
        world_.reset();
        Options o;
        o.data_dir = test::Harness::shipped_data();
        o.prefs_path = ":memory:";
        o.width = kW;
        o.height = kH;
        o.frames = 1;
        world_ = make_world(o);
        // A player in the middle of a level (tutorial seen, level 1 of mode 1 picked).
        for (auto [key, value] : {std::pair{"FirstPlay", 1}, {"Tutorial", 1}, {"Level_Number", 1}})
            world_->prefs().set_int(key, value);
        world_->prefs().set_int(player_keys::kPauseOnFocusLoss, pause_on_focus_loss ? 1 : 0);
        ASSERT_TRUE(world_->load_scene_now(5));
        ASSERT_NE(world_->find_component_by_name("gameManager"), nullptr)
            << "the gameplay scene has no mission controller";
        client_ = std::make_unique<Client>(*world_, o);
        frames(30);
        // The mission must be running at normal speed first; a scale that was already 0 would make
        // the paused case pass without any focus loss.
        ASSERT_EQ(world_->time().scale(), 1);
        SDL_Event f{};
        f.type = SDL_WINDOWEVENT;
        f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        f.window.windowID = SDL_GetWindowID(client_->window().sdl());
        SDL_PushEvent(&f);
        frames(2);
        EXPECT_EQ(world_->time().scale(), pause_on_focus_loss ? 0 : 1) << pause_on_focus_loss;
    }
}

TEST_F(ClientTest, AReadOnlyStoreShowsANoticeInTheWindow) {
    client_.reset();
    world_.reset();
    test::TempDir dir;
    std::string path = dir.file("prefs.db");
    // The temporary store is gone at the end of this statement, so the file exists with a value in
    // it and is closed before its permissions change.
    PrefsStore(path).set_int("Cash", 120);
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The directory loses its write permission too, so no new file can be made beside the store.
    // The execute bits stay, since without them the path could not be opened.
    fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    Options o;
    o.data_dir = test::Harness::shipped_data();
    o.prefs_path = path;
    o.width = kW;
    o.height = kH;
    o.frames = 1;
    {
        // Root writes read-only files too: open the store with an ordinary user's rights.
        bool dropped = geteuid() == 0 && setegid(65534) == 0 && seteuid(65534) == 0;
        world_ = make_world(o);
        if (dropped) {
            // Only the effective ids were changed, so root's can be taken back. The group was
            // dropped first, as an ordinary user could not switch to a foreign group; here the
            // user comes back first, for the same reason.
            ASSERT_TRUE(seteuid(0) == 0 && setegid(0) == 0);
        }
    }
    // Gives the owner the right to change the directory again, without which an ordinary user
    // could not delete what is in it.
    fs::permissions(dir.path, fs::perms::owner_all);
    ASSERT_TRUE(world_->load_scene_json_now(kScene));
    client_ = std::make_unique<Client>(*world_, o);
    client_->step_and_present();
    EXPECT_EQ(client_->notice(), "Progress is not being saved: " + path + " is read-only");
}

// The shake has to show in the first frame after the request and be exactly zero again within the
// next 30, not merely small.
TEST_F(ClientTest, AVibrationShakesTheViewBriefly) {
    world_->device().vibrate();
    frames(1);
    EXPECT_NE(client_->effects().shake, glm::vec3(0));
    frames(30);
    EXPECT_EQ(client_->effects().shake, glm::vec3(0));
}

TEST_F(ClientTest, TheBannerIsATestAdStripAtTheTopLeftAndTakesClicks) {
    auto banner = ads_sdk().create_banner("sim-test-banner", AdSize::banner(), AdPosition::TopLeft);
    int opened = 0;
    banner->events.opening = [&] { ++opened; };
    // With no latency the answer to the load arrives within the few frames stepped below, without
    // waiting on a clock.
    ads().config().latency = 0;
    banner->load(AdRequest());
    frames(3);
    ASSERT_TRUE(banner->visible());
    // The strip is 320 x 50 UI pixels, scaled with the UI like the HUD it keeps clear of.
    auto at = [&](float x, float y) { return pixel(int(x * kFit), int(y * kFit)); };
    // At half scale the strip is 160 x 25 window pixels. UI (300, 45) is window (150, 22), inside
    // it; (336, 45) is (168, 22), past its right edge; (300, 58) is (150, 29), below it.
    EXPECT_GT(at(300, 45).x, 200);  // inside the strip: its light background
    EXPECT_LT(at(336, 45).x, 100);  // beside it: the game
    EXPECT_LT(at(300, 58).x, 100);
    keep("overlay-banner");
    push_mouse(SDL_MOUSEBUTTONDOWN, 200 * kFit, 25 * kFit);
    push_mouse(SDL_MOUSEBUTTONUP, 200 * kFit, 25 * kFit);
    frames(3);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(world_->input().pointer_held(0));  // the game never saw the press
}

// The click aims at Hide, which would switch /Target off if the press went through the ad. The
// Escape tap must be used up by the ad as well: it closes the ad once, and the game does not see
// the back key held.
TEST_F(ClientTest, AnInterstitialCoversTheGameUntilClosedAndTheGameGetsNoInputMeanwhile) {
    auto ad = ads_sdk().create_interstitial("sim-test-interstitial-1");
    int closed = 0;
    ad->events.closed = [&] { ++closed; };
    ads().config().latency = 0;
    ad->load(AdRequest());
    frames(2);
    ad->show();
    frames(2);
    ASSERT_TRUE(ads().showing());
    glm::ivec3 c = pixel(kW / 2, kH - 10);
    EXPECT_LT(c.x, 40);  // the ad's dark page
    keep("overlay-interstitial");
    glm::vec2 centre = world_->device().screen_size() * 0.5f;
    click_ui(centre + glm::vec2(-200, 0));  // on the game's button, under the ad
    EXPECT_TRUE(world_->find("/Target")->active_self());
    push_key(SDL_SCANCODE_ESCAPE);  // the back key closes the ad
    frames(2);
    EXPECT_FALSE(ads().showing());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(world_->input().back_held());
}

TEST_F(ClientTest, ARewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    ads().config().latency = 0;
    for (bool watched : {false, true}) {
        auto ad = ads_sdk().create_rewarded("sim-test-rewarded");
        int rewards = 0, closed = 0;
        ad->events.earned_reward = [&](const Reward&) { ++rewards; };
        ad->events.closed = [&] { ++closed; };
        ad->load(AdRequest());
        frames(2);
        ad->show();
        frames(2);
        ASSERT_TRUE(ads().showing());
        // The colour is not used. The call is there to make the kept image show the ad before
        // keep() writes it.
        pixel(0, 0);
        keep("overlay-rewarded");
        // Seconds on SDL's performance counter. Closing with a time in the future stands for
        // having watched that long, so the test does not have to wait: just past the full length
        // earns the reward, one second does not.
        double now = double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
        client_->ads().close(*world_, now + (watched ? AdOverlay::kRewardedSeconds + 0.1 : 1.0));
        frames(2);
        EXPECT_EQ(rewards, watched ? 1 : 0);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(ads().config().outcome, AdOutcome::Reward);  // the configured outcome is kept
    }
}

// Unlike the rewarded test above, this one lets real time pass, since the overlay itself has to
// decide when to close. Each ad must still be showing after its first frames and be gone once its
// countdown is over.
TEST_F(ClientTest, AsAViewerTheOverlayClosesEachFullScreenAdOnceItsCountdownHasRun) {
    client_->ads().interactive = true;  // the window's play, where no ad closes by itself
    client_->ads().viewer = true;
    ads().config().latency = 0;
    auto interstitial = ads_sdk().create_interstitial("sim-test-interstitial-1");
    auto rewarded = ads_sdk().create_rewarded("sim-test-rewarded");
    int rewards = 0;
    rewarded->events.earned_reward = [&](const Reward&) { ++rewards; };
    // The base pointer is enough for loading and naming an ad, while showing goes through a
    // function because each kind is shown by its own object. The expected rewards are a running
    // total, as the counter is not reset between cases: 0 after the interstitial, then 1 after the
    // rewarded video. The order of the cases therefore matters.
    struct Case {
        Ad* ad;
        std::function<void()> show;
        double countdown;
        int rewards;
    };
    const Case cases[] = {
        {interstitial.get(), [&] { interstitial->show(); }, AdOverlay::kInterstitialViewSeconds, 0},
        {rewarded.get(), [&] { rewarded->show(); }, AdOverlay::kRewardedSeconds, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ad->unit_id());
        c.ad->load(AdRequest());
        frames(2);
        c.show();
        frames(2);
        EXPECT_TRUE(ads().showing()) << "a viewer looks before closing";
        // The frames before this put the ad on screen, and the extra 0.2 seconds make sure the
        // countdown is over when the next frame looks at it.
        std::this_thread::sleep_for(std::chrono::duration<double>(c.countdown + 0.2));
        frames(2);
        EXPECT_FALSE(ads().showing());
        EXPECT_EQ(rewards, c.rewards) << "a video watched to the end pays";
    }
}

}  // namespace
}  // namespace ls
