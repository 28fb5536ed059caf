// Scenario commands of the ad service, beside the engine's `ads` and `expect-ad-request`:
//   expect-every-ad-request [KEY=VALUE|KEY=none|keyword=K ...]   every load made so far matches
//   expect-ad-requests KIND N                                   N loads of that kind were made
#include <algorithm>
#include <sstream>

#include "commands/game_commands.h"
#include "platform/simulated_ads.h"
#include "platform/world.h"
#include "script_runner.h"

namespace ls {

namespace {

// `fail` must not return, as the pointer is dereferenced right after it.
SimulatedAdNetwork& network(World& w) {
    auto* n = w.system<SimulatedAdNetwork>();
    if (!n) ScriptRunner::fail("no simulated ad network in this world");
    return *n;
}

/// Whether `q` satisfies one "KEY=VALUE", "KEY=none" or "keyword=K" term.
bool matches(const RecordedAdRequest& q, const std::string& term) {
    // Splits at the first '=', so "a=b=c" means key "a" with value "b=c". An empty key is refused,
    // but an empty value is allowed and matches an extra that is empty.
    auto eq = term.find('=');
    if (eq == std::string::npos || eq == 0)
        ScriptRunner::fail("expected KEY=VALUE or KEY=none, got \"" + term + "\"");
    std::string key = term.substr(0, eq), want = term.substr(eq + 1);
    // Handled before the extras, so "keyword=none" looks for a keyword spelt "none" and does not
    // mean that there are no keywords.
    if (key == "keyword") {
        auto& k = q.request.keywords;
        return std::find(k.begin(), k.end(), want) != k.end();
    }
    auto it = q.request.extras.find(key);
    // "none" asks for the key to be absent, so an extra whose value is the text "none" cannot be
    // matched.
    return want == "none" ? it == q.request.extras.end()
                          : it != q.request.extras.end() && it->second == want;
}

void expect_every_ad_request(ScriptRunner& r, const ScriptLine& l) {
    const auto& requests = network(r.world()).requests();
    // Without this, the loops below would pass when nothing was loaded.
    if (requests.empty()) ScriptRunner::fail("no ad request was made");
    std::vector<std::string> terms;
    // Terms are split at whitespace, so a value cannot contain a space. With no terms, one
    // recorded request is enough to pass.
    std::stringstream ss(l.args.empty() ? "" : l.args[0]);
    for (std::string t; ss >> t;) terms.push_back(t);
    for (size_t i = 0; i < requests.size(); ++i)
        for (const std::string& t : terms)
            if (!matches(requests[i], t))
                ScriptRunner::fail("request " + std::to_string(i + 1) + " of " +
                                   std::to_string(requests.size()) + " (" +
                                   ad_kind_name(requests[i].kind) + " " + requests[i].unit_id +
                                   ") does not match " + t);
}

void expect_ad_requests(ScriptRunner& r, const ScriptLine& l) {
    const std::string& kind = l.args[0];
    // Checked first, because a misspelt kind would count zero and so satisfy an expected count of
    // 0.
    if (kind != "banner" && kind != "interstitial" && kind != "rewarded")
        ScriptRunner::fail("expected banner, interstitial or rewarded, got \"" + kind + "\"");
    long want = script::parse_long(l.args[1]);
    const auto& requests = network(r.world()).requests();
    long got = std::count_if(requests.begin(), requests.end(), [&](const RecordedAdRequest& q) {
        return kind == ad_kind_name(q.kind);
    });
    if (got != want) ScriptRunner::fail(std::to_string(got) + " " + kind + " requests were made");
}

}  // namespace

// `expect_ad_requests` reads both arguments unchecked, so its registration has to demand two; the
// other handler copes with none.
void install_ads_commands(ScriptRunner& runner) {
    runner.add_command("expect-every-ad-request", {0, 1, true, expect_every_ad_request});
    runner.add_command("expect-ad-requests", {2, 2, false, expect_ad_requests});
}

}  // namespace ls
