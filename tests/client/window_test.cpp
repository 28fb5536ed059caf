// The client in a real window (under Xvfb): every scene draws a picture of its own, a counted
// run writes its last frame, and a machine with no display gets one clear line and exit 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/backend/image.h"
#include "support/harness.h"

namespace ls {
namespace {

namespace fs = std::filesystem;

/// Runs `command` through the shell; returns the exit code and the output (both streams).
int shell(const std::string& command, std::string* output = nullptr) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int status = pclose(p);
    if (output) *output = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool have_xvfb() {
    return shell("command -v xvfb-run") == 0;
}

std::string xvfb(const std::string& inner) {
    return "xvfb-run -a -s \"-screen 0 1280x720x24\" sh -c '" + inner + "'";
}

std::string screenshot_dir() {
    fs::path dir = fs::path(LONGSHOT_SCREENSHOT_DIR);
    fs::create_directories(dir);
    return dir.string();
}

TEST(Window, WithNoDisplayItSaysSoInOneLineAndNamesTheHeadlessOptions) {
    std::string saved_display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    std::string out;
    int rc = test::run_binary("--frames 1 --prefs :memory:", &out);
    if (!saved_display.empty()) setenv("DISPLAY", saved_display.c_str(), 1);
    EXPECT_EQ(rc, 2);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("no display"), std::string::npos) << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
}

TEST(Window, EachSceneDrawsAPictureOfItsOwn) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed (tools/bootstrap installs it)";
    const std::string dir = screenshot_dir();
    std::ostringstream runs;
    for (int scene = 0; scene < 6; ++scene)
        runs << LONGSHOT_BINARY << " --scene " << scene
             << " --frames 30 --prefs :memory: --log /dev/null --screenshot " << dir << "/scene"
             << scene << ".png || echo \"scene " << scene << " failed: $?\"; ";
    // The scoped view of an enemy in the gameplay scene, the tutorial already seen.
    const std::string scoped = dir + "/scene5-scoped.png";
    test::TempDir tmp;
    std::string aimed = tmp.write("aimed.txt",
                                  "set-pref FirstPlay int 1\nset-pref Tutorial int 1\nframes 30\n"
                                  "aim enemy 0\nscope on\nzoom 1\nframes 10\n");
    runs << LONGSHOT_BINARY << " --scene 5 --prefs :memory: --log /dev/null --screenshot " << scoped
         << " --script " << aimed << " || echo \"scoped view failed: $?\"; ";
    std::string out;
    ASSERT_EQ(shell(xvfb(runs.str()), &out), 0) << out;

    std::vector<std::pair<int, gfx::Image>> shots;
    for (int scene = 0; scene < 6; ++scene) {
        std::string file = dir + "/scene" + std::to_string(scene) + ".png";
        EXPECT_EQ(out.find("scene " + std::to_string(scene) + " failed"), std::string::npos) << out;
        gfx::Image img = gfx::read_png(file);
        ASSERT_FALSE(img.empty()) << file;
        EXPECT_EQ(img.width, 1280);
        EXPECT_EQ(img.height, 720);
        EXPECT_GT(gfx::non_uniform_share(img), 0.003)
            << file << " is blank";  // a line of text is 1%
        shots.emplace_back(scene, std::move(img));
    }
    for (size_t a = 0; a < shots.size(); ++a)
        for (size_t b = a + 1; b < shots.size(); ++b)
            EXPECT_GT(gfx::difference_share(shots[a].second, shots[b].second), 0.01)
                << "scenes " << shots[a].first << " and " << shots[b].first << " look the same";

    EXPECT_EQ(out.find("scoped view failed"), std::string::npos) << out;
    gfx::Image img = gfx::read_png(scoped);
    EXPECT_GT(gfx::non_uniform_share(img), 0.02) << scoped << " is blank";
    ASSERT_EQ(shots.back().first, 5);
    EXPECT_GT(gfx::difference_share(img, shots.back().second), 0.05)
        << "the scoped view looks like the unscoped one";
}

/// Mean and spread of the grey level of the pixels of `img` in [x0, x1) x [y0, y1) that `keep`
/// accepts (every second pixel each way).
template <class Keep>
std::pair<double, double> grey_stats(const gfx::Image& img, int x0, int y0, int x1, int y1,
                                     Keep keep) {
    double sum = 0, sum2 = 0;
    int n = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) {
            const uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
            if (!keep(p[0], p[1], p[2])) continue;
            double g = (p[0] + p[1] + p[2]) / 3.0;
            sum += g;
            sum2 += g * g;
            ++n;
        }
    if (n == 0) return {0, 0};
    double mean = sum / n;
    return {mean, std::sqrt(std::max(0.0, sum2 / n - mean * mean))};
}

TEST(Window, TheGameplayViewHasAShadedSkyAndTheSunsShadowsFromTheMediumTierUp) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir tmp;
    std::string runs;
    for (int tier : {0, 2}) {
        std::string script = tmp.write("t" + std::to_string(tier) + ".txt",
                                       "set-pref FirstPlay int 1\nset-pref Tutorial int 1\n"
                                       "set-pref Player.Graphics int " +
                                           std::to_string(tier) + "\nframes 30\n");
        runs += std::string(LONGSHOT_BINARY) +
                " --scene 5 --prefs :memory: --log /dev/null --screenshot " +
                tmp.file("t" + std::to_string(tier) + ".png") + " --script " + script + "; ";
    }
    std::string out;
    ASSERT_EQ(shell(xvfb(runs), &out), 0) << out;
    gfx::Image low = gfx::read_png(tmp.file("t0.png")), high = gfx::read_png(tmp.file("t2.png"));
    ASSERT_FALSE(low.empty() || high.empty()) << out;
    auto bluish = [](int r, int, int b) { return b > r + 10; };
    auto any = [](int, int, int) { return true; };
    // The sky (the bluish top third): a gradient with clouds, never one flat colour.
    auto [sky_mean, sky_spread] = grey_stats(high, 0, 0, high.width, high.height / 3, bluish);
    EXPECT_GT(sky_mean, 60) << "no sky above the level";
    EXPECT_GT(sky_spread, 4) << "the sky is one flat colour";
    // The ground left of the rifle: the high tier's shadow map darkens it where the blocks and
    // people stand between it and the sun; the low tier has only small round contact shadows.
    double lit_low = grey_stats(low, 0, 430, 760, 700, any).first;
    double lit_high = grey_stats(high, 0, 430, 760, 700, any).first;
    EXPECT_LT(lit_high, lit_low * 0.96) << "no shadows on the ground at the high tier";
    EXPECT_GT(lit_high, 30) << "the ground is black";
}

TEST(Window, SizeSetsTheWindowAndFullscreenFillsTheScreen) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir tmp;
    std::string common = " --frames 3 --prefs :memory: --log /dev/null --size 800x600 ";
    std::string out;
    int rc = shell(
        xvfb(std::string(LONGSHOT_BINARY) + common + "--screenshot " + tmp.file("w.png") + "; " +
             LONGSHOT_BINARY + common + "--fullscreen --screenshot " + tmp.file("f.png")),
        &out);
    ASSERT_EQ(rc, 0) << out;
    gfx::Image windowed = gfx::read_png(tmp.file("w.png"));
    gfx::Image full = gfx::read_png(tmp.file("f.png"));
    EXPECT_EQ(windowed.width, 800);
    EXPECT_EQ(windowed.height, 600);
    EXPECT_EQ(full.width, 1280);  // the whole Xvfb screen
    EXPECT_EQ(full.height, 720);
}

TEST(Window, ItsClassIsTheDesktopFilesIdAndItShowsTheGamesIcon) {
    if (!have_xvfb() || shell("command -v xprop") != 0)
        GTEST_SKIP() << "xvfb-run or xprop is not installed (tools/bootstrap installs them)";
    test::TempDir tmp;
    // Polls until the window is up with its icon, then ends the game.
    std::string props = tmp.file("props.txt");
    std::string out;
    int rc = shell(xvfb(std::string(LONGSHOT_BINARY) +
                        " --frames 3000 --realtime --prefs :memory: --log /dev/null & "
                        "game=$!; for i in $(seq 150); do xprop -notype -name Longshot "
                        "WM_CLASS _NET_WM_ICON 2>/dev/null | head -c 1000 > " +
                        props + "; grep -q Icon " + props +
                        " && break; sleep 0.2; done; kill $game; cat " + props),
                   &out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("WM_CLASS = \"org.longshot.Longshot\", \"org.longshot.Longshot\""),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Icon (128 x 128)"), std::string::npos) << out;
}

TEST(Window, AScenarioRunsInTheWindowAndItsLastFrameIsWritten) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir tmp;
    std::string script = tmp.write("s.txt", "seconds 0.2\nexpect-scene 02_MainMenu\n");
    std::string png = tmp.file("s.png");
    std::string out;
    int rc =
        shell(xvfb(std::string(LONGSHOT_BINARY) + " --scene 1 --prefs :memory: --log /dev/null" +
                   " --script " + script + " --screenshot " + png),
              &out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_FALSE(gfx::read_png(png).empty()) << out;
}

}  // namespace
}  // namespace ls
