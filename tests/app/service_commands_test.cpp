/*
 * Runs short text scripts against a small test scene and checks the return code and the exact
 * error text of each. The fixture loads the scene once per test, and every run() call attaches a
 * new ScriptRunner to that same world, so counters, recorded ad requests and events carry over
 * from one script to the next. ServiceProbe is the scene's far end: buttons, toggles and call
 * commands reach its handlers by name, and the handlers leave traces in a field, the log, the ad
 * network and analytics. The last two tests skip the scene: one builds a world from Options, the
 * other runs the whole binary with a faulty settings file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "game_setup.h"
#include "platform/analytics.h"
#include "platform/reflection.h"
#include "platform/simulated_ads.h"
#include "script_runner.h"
#include "support/harness.h"

namespace ls {
namespace {

// Stands in for the game: a counter bumped by buttons, and ad and analytics calls.
struct ServiceProbe : Component {
    int count = 0;
    bool personalised = false;
    void Add(int n) { count += n; }
    // The outcome reaches the test only through the log: each callback writes one line, which the
    // scripts look for with expect-log. Each call replaces the previous banner in the member.
    void RequestBanner() {
        banner = ads_sdk().create_banner("sim-test-banner", AdSize::banner(), AdPosition::TopLeft);
        banner->events.loaded = [] { log_line("probe: banner loaded"); };
        banner->events.failed_to_load = [](const std::string& m) {
            log_line("probe: banner failed: " + m);
        };
        AdRequest r;
        r.add_keyword("game");
        // The extra is added only while personalised is false, so the first two requests of the
        // offline test carry npa=1 and the third, made after the field is set to true, carries
        // none.
        if (!personalised) r.add_extra("npa", "1");
        banner->load(r);
    }
    void Report(int level) {
        // The value itself starts with an equals sign: level 3 is sent as "=3", which is why the
        // script expects "=3" and not "3".
        analytics().custom_event("GamePlay", {{"LevelCompleted", "=" + std::to_string(level)}});
        analytics().flush();
    }
    std::shared_ptr<BannerView> banner;
    // The strings given here are the names scripts and scene files use, such as ServiceProbe.count
    // or /Probe#ServiceProbe.Add. Renaming one means changing the JSON and the scripts too.
    static void reflect(TypeBuilder<ServiceProbe>& t) {
        t.field("count", &ServiceProbe::count)
            .field("personalised", &ServiceProbe::personalised)
            .handler("Add", &ServiceProbe::Add)
            .handler("RequestBanner", &ServiceProbe::RequestBanner)
            .handler("Report", &ServiceProbe::Report);
    }
};

struct Commands : ::testing::Test {
    Commands() {
        // The fixture is constructed anew for each test while the type registry is global to the
        // process, so the flag keeps the probe from being added a second time. Registration has to
        // come before the load, because the scene names the type.
        static bool registered = false;
        if (!registered) TypeRegistry::global().add<ServiceProbe>("ServiceProbe");
        registered = true;
        // Two buttons and a toggle and a slider; Cover hides the right half of Covered.
        h.load(R"({ "objects": [
          { "name": "Probe", "components": [ { "type": "ServiceProbe" } ] },
          { "name": "Canvas", "components": [ { "type": "AnchoredRect", "fields": {
              "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } } ],
            "children": [
              { "name": "Play", "components": [ { "type": "AnchoredRect", "fields": {
                  "anchoredPosition": [0, 100], "sizeDelta": [200, 80] } },
                { "type": "Button", "fields": { "onClick": [
                  { "call": "/Probe#ServiceProbe.Add", "arg": 2 } ] } } ] },
              { "name": "Locked", "components": [ { "type": "AnchoredRect", "fields": {
                  "anchoredPosition": [0, -100], "sizeDelta": [200, 80] } },
                { "type": "Button", "fields": { "interactable": false } } ] },
              { "name": "Hidden", "active": false, "components": [ { "type": "AnchoredRect" },
                { "type": "Button" } ] },
              { "name": "Covered", "components": [ { "type": "AnchoredRect", "fields": {
                  "anchoredPosition": [-400, 0], "sizeDelta": [200, 80] } },
                { "type": "Button" } ] },
              { "name": "Cover", "components": [ { "type": "AnchoredRect", "fields": {
                  "anchoredPosition": [-350, 0], "sizeDelta": [100, 80] } },
                { "type": "Image" } ] },
              { "name": "Music", "components": [ { "type": "AnchoredRect", "fields": {
                  "anchoredPosition": [400, 0], "sizeDelta": [60, 60] } },
                { "type": "Toggle", "fields": { "onValueChanged": [
                  { "call": "/Probe#ServiceProbe.Add", "arg": 10 } ] } } ] },
              { "name": "Volume", "components": [ { "type": "AnchoredRect", "fields": {
                  "anchoredPosition": [400, 200], "sizeDelta": [300, 30] } },
                { "type": "Slider", "fields": { "minValue": 0, "maxValue": 1 } } ] } ] } ] })");
    }
    test::Harness h;
    // Returns the runner's result, 0 on success and 1 for a failed command in these tests. The
    // name "s" given to load_text is what error messages start with, as in "s:1: ".
    int run(const std::string& text, std::string* error = nullptr) {
        ScriptRunner r(h.world());
        install_script_commands(r);
        r.load_text(text, "s");
        int rc = r.run();
        if (error) *error = r.error();
        return rc;
    }
};

TEST_F(Commands, AScenarioClicksAButtonAndSeesItsHandlersEffect) {
    std::string error;
    // The click adds 2. Switching the toggle on adds 10, giving 12, and the second "on" changes
    // nothing, so the handler does not run again and the count stays 12 instead of reaching 22.
    EXPECT_EQ(
        run("click /Canvas/Play\nexpect-field ServiceProbe.count 2\n"
            "toggle /Canvas/Music on\ntoggle /Canvas/Music on\nexpect-field ServiceProbe.count "
            "12\nslide /Canvas/Volume 0.3\nexpect-field Slider.value 0.3\n",
            &error),
        0)
        << error;
}

TEST_F(Commands, WidgetCommandsFailOnWhatAPlayerCouldNotPress) {
    struct Case {
        const char* line;
        const char* error;
    };
    // Each line fails for a different reason. For Covered, the rectangle is 200 wide around -400
    // and Cover is 100 wide around -350, so Cover spans -400 to -300 and its left edge just
    // reaches Covered's centre. The reported x of 240 is that same -400 counted from a screen
    // centre of 640.
    const Case cases[] = {
        {"click /Canvas/Nope", "no object at /Canvas/Nope"},
        {"click /Canvas/Hidden", "/Canvas/Hidden is not active"},
        {"click /Canvas/Locked", "/Canvas/Locked is not interactable"},
        {"click /Canvas/Music", "/Canvas/Music has no Button"},
        {"click /Canvas/Covered",
         "/Canvas/Cover is on top of /Canvas/Covered at its centre (240, 360)"},
        {"slide /Canvas/Volume 2", "2 is outside the slider's range 0 to 1"},
        {"toggle /Canvas/Music maybe", "expected yes/no (or on/off), got \"maybe\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(run(c.line, &error), 1) << c.line;
        // The full message is the script name and line, the command as written, then the reason,
        // for example "s:1: click /Canvas/Nope: no object at /Canvas/Nope".
        EXPECT_EQ(error, std::string("s:1: ") + c.line + ": " + c.error);
    }
    // A refused command must not fire handlers on its way to failing. Had the bad toggle line
    // switched Music, the count would be 10.
    EXPECT_EQ(h.get<ServiceProbe>("/Probe").count, 0);
}

TEST_F(Commands, OfflineAndWithoutFillTheRecordedRequestsAndFailuresShow) {
    std::string error;
    // Three requests meet three outcomes: no network gives "Network error", a network without fill
    // gives "No fill", and with fill on the banner loads. Latency 0 and one frame after each call
    // are enough for the callback to have logged.
    EXPECT_EQ(run("network none\nads fill off\nads latency 0\ncall ServiceProbe.RequestBanner\n"
                  "frames 1\nexpect-log probe: banner failed: Network error\n"
                  "expect-ad-request banner npa=1 keyword=game\n"
                  "network lan\ncall ServiceProbe.RequestBanner\nframes 1\n"
                  "expect-log probe: banner failed: No fill\nexpect-banner no\n"
                  "ads fill on\nset-field ServiceProbe.personalised true\n"
                  "call ServiceProbe.RequestBanner\nframes 1\nexpect-log probe: banner loaded\n"
                  "expect-ad-request banner npa=none\nexpect-banner yes\n",
                  &error),
              0)
        << error;
    // Failed requests are recorded as well, so all three calls count.
    EXPECT_EQ(h.world().system<SimulatedAdNetwork>()->requests().size(), 3u);

    // This script has a new runner but the same world, so the last banner request is still the
    // personalised one, which has the keyword but no extras.
    EXPECT_EQ(run("expect-ad-request banner npa=1\n", &error), 1);
    EXPECT_EQ(error,
              "s:1: expect-ad-request banner npa=1: the last banner request (sim-test-banner) has "
              "keywords [game], extras {}");
    EXPECT_EQ(run("expect-ad-request rewarded\n", &error), 1);
    EXPECT_EQ(error, "s:1: expect-ad-request rewarded: no rewarded request was made");
}

TEST_F(Commands, AnalyticsEventsAndOpenedUrlsCanBeExpected) {
    // Opened before the script starts: expect-url looks at what the device has recorded, not only
    // at what the script itself caused.
    h.world().device().open_url("https://longshot.example.org/privacy");
    std::string error;
    EXPECT_EQ(run("call ServiceProbe.Report 3\nexpect-event GamePlay LevelCompleted =3\n"
                  "expect-url https://longshot.example.org/privacy\nexpect-vibrations 0\n",
                  &error),
              0)
        << error;
    EXPECT_EQ(run("expect-event GamePlay LevelCompleted =4\n", &error), 1);
    // The doubled equals sign is not a typing slip: the message joins name and value with one, and
    // the value "=3" brings its own.
    EXPECT_EQ(error,
              "s:1: expect-event GamePlay LevelCompleted =4: no such event; GamePlay events had "
              "LevelCompleted==3");
}

TEST(Services, TheCommandLineSetsUpTheScreenTheSafeAreaAndTheSettings) {
    register_game_types();
    Options o;
    o.headless = true;
    o.prefs_path = ":memory:";
    o.width = 1000;
    o.height = 600;
    o.safe_area = "80,0,0,40";
    o.data_dir = test::Harness::shipped_data();
    auto w = make_world(o);
    // The first inset, 80, moves the left edge and leaves 1000 - 80 = 920 of the width; the last,
    // 40, moves y and leaves 600 - 40 = 560 of the height.
    EXPECT_EQ(w->device().safe_area(), (Rect{80, 40, 920, 560}));
    EXPECT_EQ(w->device().application_id(), "org.longshot.game");
    EXPECT_EQ(w->device().store_scheme(), "market");
    EXPECT_NE(w->system<Analytics>(), nullptr);
}

TEST(Binary, ABadUserSettingStopsTheGameNamingFileAndKey) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("longshot"));
    std::string user =
        dir.write("longshot/settings.json", R"({ "ads": { "simulated": { "fill": "yes" } } })");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, since changing the variable may invalidate the pointer getenv
    // returned. The pointer is afterwards used only as a flag, which keeps a variable that was
    // unset apart from one that was set but empty.
    std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", dir.path.c_str(), 1);
    std::string out;
    int rc = test::run_binary("--headless --frames 1 --prefs :memory: --log " +
                                  dir.file("log.txt") + " --data " + test::Harness::shipped_data(),
                              &out);
    // Put back before the checks, so later tests in this process see the environment they started
    // with.
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(rc, 1);
    // The message must begin with the full path of the user's file and then the dotted key, so
    // that it leads straight to the faulty entry.
    EXPECT_NE(out.find(user + ": ads.simulated.fill: expected true or false, got \"yes\""),
              std::string::npos)
        << out;
}

}  // namespace
}  // namespace ls
