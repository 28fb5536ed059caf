/*
 * Checks how settings are layered and validated: built-in defaults lie under a shipped file, which
 * lies under a user file, and a bad value stops the load with an error that names the file and,
 * where there is one, the key. Most tests write small JSON files to a temporary directory, load
 * them and compare either the merged values or the exact error text. The rest check which store
 * link a device gets and that the real shipped file loads.
 */
#include <gtest/gtest.h>

#include "platform/settings.h"

#include "platform/device.h"
#include "support/harness.h"

namespace ls {
namespace {

// Turns a load into a string so that tables can compare it: the LoadError text, or a fixed marker
// on success. Other exception types are not caught and fail the test.
std::string load_error(const std::string& shipped, const std::string& user) {
    try {
        Settings::load(shipped, user);
    } catch (const LoadError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(Settings, TheUserFileOverridesKeyByKeyAndTheShippedFileMayAddKeys) {
    test::TempDir dir;
    std::string shipped = dir.write("shipped.json", R"({
        "application_id": "org.longshot.game",
        "ads": { "simulated": { "latency": 1.5 } },
        "audio": { "master": 0.8 } })");
    std::string user = dir.write("user.json", R"({
        "ads": { "simulated": { "fill": false }, "interstitial_ids": ["only-one"] },
        "audio": { "master": 0.25 } })");
    // Merging goes down to single keys: the user file sets only "fill" under "simulated", so
    // "latency" stays at the shipped 1.5 and "outcome" at its default. The list of ids is taken as
    // a whole.
    auto s = Settings::load(shipped, user);
    EXPECT_FALSE(s->simulated_ads.fill);
    EXPECT_FLOAT_EQ(s->simulated_ads.latency, 1.5f) << "kept from the shipped file";
    EXPECT_EQ(s->simulated_ads.outcome, AdOutcome::Reward) << "kept from the defaults";
    EXPECT_EQ(s->ads.interstitial_ids, std::vector<std::string>{"only-one"});
    EXPECT_EQ(s->ads.banner_id, "sim-test-banner");
    EXPECT_EQ(s->get<double>("audio.master"), 0.25);
    EXPECT_EQ(s->source_of("ads.simulated.fill"), user);
    EXPECT_EQ(s->store_app_link(), "market://details?id=org.longshot.game");
    EXPECT_EQ(s->store_scheme(), "market");
    // A user file that does not exist is no error; the load goes on without it.
    EXPECT_EQ(load_error(shipped, dir.file("missing.json")), "(no error)");
}

TEST(Settings, BadValuesNameTheFileAndTheKey) {
    test::TempDir dir;
    struct Case {
        const char* user;
        const char* error;  // after "<file>: "
    };
    // The cases cover wrong types, ranges, unknown keys, link schemes and a root that is not an
    // object. List entries are counted from 0 in the messages, so the 7 in second place is "entry
    // 1".
    const Case cases[] = {
        {R"({ "ads": { "simulated": { "latency": "fast" } } })",
         "ads.simulated.latency: expected a number, got \"fast\""},
        {R"({ "ads": { "simulated": { "latency": -1 } } })",
         "ads.simulated.latency: expected a number from 0 to 60, got -1"},
        {R"({ "ads": { "simulated": { "outcome": "maybe" } } })",
         "ads.simulated.outcome: expected \"reward\", \"close\" or \"fail-show\", got \"maybe\""},
        {R"({ "ads": { "bannerId": "x" } })", "ads.bannerId: unknown setting"},
        {R"({ "ads": { "interstitial_ids": [] } })",
         "ads.interstitial_ids: expected a list of at least one ad-unit id"},
        {R"({ "ads": { "interstitial_ids": ["a", 7] } })",
         "ads.interstitial_ids: entry 1 is not a non-empty string: 7"},
        {R"({ "privacy_policy_url": "ftp://example.org" })",
         "privacy_policy_url: expected an http or https address, got \"ftp://example.org\""},
        {R"({ "store_page_url": "http://longshot.example.org/store" })",
         "store_page_url: expected an https address, got \"http://longshot.example.org/store\""},
        {R"({ "store_page_url": "market://details?id=x" })",
         "store_page_url: expected an https address, got \"market://details?id=x\""},
        {R"({ "store_page_url": "https://" })",
         "store_page_url: expected an https address, got \"https://\""},
        {R"({ "application_id": "" })", "application_id: expected a non-empty string, got \"\""},
        {R"([1, 2])", "expected a JSON object of settings"},
    };
    for (const Case& c : cases) {
        // Every case overwrites the same file, so it has to be loaded before the next one is
        // written.
        std::string user = dir.write("user.json", c.user);
        EXPECT_EQ(load_error("", user), user + ": " + c.error);
    }
    std::string broken = dir.write("broken.json", "{ \"ads\": ");
    // For unfinished JSON only the file name in the message is checked, not the parser's wording.
    EXPECT_NE(load_error("", broken).find(broken), std::string::npos);
}

TEST(Settings, WrongKindsHugeNumbersDeepNestingAndLongValuesAreErrorsNamingTheFile) {
    test::TempDir dir;
    const std::string big(100000, 'v');
    struct Case {
        std::string text;
        std::string error;  // after "<file>"
    };
    // Syntax errors give line and column, value errors the key. Column 43 is just past 1e400,
    // which fills columns 38 to 42; column 65 is the first bracket beyond the 64 levels allowed.
    // Quoted values and keys are cut to 80 characters before the dots: the list shows [" plus 78
    // letters, the bare key 80.
    const Case cases[] = {
        {R"({ "ads": { "banner_id": 0 } })", ": ads.banner_id: expected a string, got 0"},
        {R"({ "ads": { "simulated": { "latency": 1e400 } } })",
         ":1:43: not valid JSON: number too large for a double near \"1e400\""},
        {std::string(100000, '[') + std::string(100000, ']'),
         ":1:65: arrays and objects nest more than 64 deep"},
        {R"({ "ads": { "banner_id": [")" + big + R"("] } })",
         ": ads.banner_id: expected a string, got [\"" + std::string(78, 'v') + "..."},
        {R"({ "application_id": ")" + big + R"(", ")" + big + R"(": 1 })",
         ": " + std::string(80, 'v') + "...: unknown setting"},
    };
    for (const Case& c : cases) {
        std::string user = dir.write("user.json", c.text);
        EXPECT_EQ(load_error("", user), user + c.error);
    }
    // The shipped file may add keys, so a deep one there is caught by the reader too.
    std::string shipped = dir.write("settings.json", "{\"a\":" + std::string(100000, '[') + "]}");
    // The object itself is level 1 and its first bracket stands in column 6, so level 65 is
    // reached at column 5 + 64 = 69.
    EXPECT_EQ(load_error(shipped, ""),
              shipped + ":1:69: arrays and objects nest more than 64 deep");
}

TEST(Settings, AStorePagePrefixMayNotWidenTheLinksTheBrowserGets) {
    test::TempDir dir;
    // An id is appended to the prefix to make the link, so the scheme in front decides what gets
    // opened; only http, https and market pass.
    for (const char* prefix : {"file:///etc/passwd#", "javascript:alert(1)//", "ssh://host/"}) {
        std::string user =
            dir.write("user.json", std::string(R"({ "store_page_prefix": ")") + prefix + "\" }");
        EXPECT_EQ(load_error("", user),
                  user +
                      ": store_page_prefix: expected a link prefix of scheme http, https or "
                      "market such as \"market://details?id=\", got \"" +
                      prefix + "\"");
    }
    std::string web =
        dir.write("user.json", R"({ "store_page_prefix": "https://shop.example.org/?id=" })");
    EXPECT_EQ(load_error("", web), "(no error)");
}

TEST(Settings, TheStorePageIsTheWebPageUnlessTheDeviceOpensStoreLinks) {
    Settings s;
    Device device;
    EXPECT_EQ(s.store_page_for(device, "org.longshot.game"), s.store_page_url);
    device.set_opens_store_links(true);
    EXPECT_EQ(s.store_page_for(device, "org.longshot.game"),
              "market://details?id=org.longshot.game");
    // With the default market prefix the device's ability decides between the store link and
    // store_page_url. A web prefix is used whatever the device can do, so turning the ability off
    // again changes nothing.
    s.store_page_prefix = "https://shop.example.org/?id=";  // a web prefix needs no store app
    device.set_opens_store_links(false);
    EXPECT_EQ(s.store_page_for(device, "org.longshot.game"),
              "https://shop.example.org/?id=org.longshot.game");
}

TEST(Settings, TheShippedFileLoadsWithTheSimulatedNetworksOwnIds) {
    auto s = Settings::load(test::Harness::shipped_data() + "/settings.json", "");
    EXPECT_EQ(s->application_id, "org.longshot.game");
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the id begins with the prefix.
    for (const std::string& id : s->ads.interstitial_ids) EXPECT_EQ(id.rfind("sim-test-", 0), 0u);
    EXPECT_EQ(s->ads.rewarded_id.rfind("sim-test-", 0), 0u);
}

}  // namespace
}  // namespace ls
