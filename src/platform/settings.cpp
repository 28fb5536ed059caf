/*
 * Builds the game's configuration by laying JSON files over a document of built-in defaults, then
 * copying the result into typed fields. The constructor turns the field defaults into that
 * document, so the keys it holds and their kinds are what later layers are checked against.
 * Loading merges the shipped file, then the user's file, noting which file set each key, and only
 * then validates ranges and formats. Errors go through one routine that looks up the file at
 * fault, so merging has to record sources before validation runs.
 */
#include <fmt/format.h>

#include "platform/settings.h"

#include <filesystem>

#include "platform/device.h"
#include "platform/scene_loader.h"
#include "platform/world.h"

namespace ls {

template <>
const EnumTable<AdOutcome>& enum_table<AdOutcome>() {
    // Both typed_defaults and read_typed use these names, so the default outcome written into the
    // document parses back to the same value.
    static const EnumTable<AdOutcome> t{{{"reward", AdOutcome::Reward},
                                         {"close", AdOutcome::CloseEarly},
                                         {"fail-show", AdOutcome::FailShow}}};
    return t;
}

namespace {

constexpr const char* kBuiltIn = "built-in defaults";

// Integers and fractions share one kind, so a user may replace 1 with 0.5. The words also appear
// in merge errors, as in "expected a number".
const char* kind_of(const Json& j) {
    if (j.is_object()) return "an object";
    if (j.is_array()) return "an array";
    if (j.is_string()) return "a string";
    if (j.is_boolean()) return "true or false";
    if (j.is_number()) return "a number";
    return "null";
}

// A key left out here is unknown to the merge: the user's file could not set it unless the shipped
// file added it, and at() would fail on it when only the defaults are loaded.
Json typed_defaults(const Settings& s) {
    const SimulatedAdSettings& sim = s.simulated_ads;
    return Json{{"application_id", s.application_id},
                {"privacy_policy_url", s.privacy_policy_url},
                {"store_page_prefix", s.store_page_prefix},
                {"store_page_url", s.store_page_url},
                {"ads",
                 {{"banner_id", s.ads.banner_id},
                  {"interstitial_ids", s.ads.interstitial_ids},
                  {"rewarded_id", s.ads.rewarded_id},
                  {"simulated",
                   {{"fill", sim.fill},
                    {"latency", sim.latency},
                    {"outcome", enum_table<AdOutcome>().name_of(sim.outcome)},
                    {"show_seconds", sim.show_seconds},
                    {"no_fill_message", sim.no_fill_message},
                    {"reward_type", sim.reward_type},
                    {"reward_amount", sim.reward_amount}}}}},
                {"analytics", {{"initialize_on_startup", s.analytics_initialize_on_startup}}}};
}

}  // namespace

// This reads the typed fields, so they must be initialised first. Members are initialised in
// declaration order, which is why doc_ has to stay declared below them in the class.
Settings::Settings() : doc_(typed_defaults(*this)) {}

std::unique_ptr<Settings> Settings::load(const std::string& shipped_file,
                                         const std::string& user_file) {
    auto s = std::make_unique<Settings>();
    std::error_code ec;
    // The error_code overload of exists() does not throw on a file-system error; a path that
    // cannot be checked is skipped like a missing one.
    if (!shipped_file.empty() && std::filesystem::exists(shipped_file, ec))
        s->merge(SceneLoader::read_json(shipped_file), shipped_file, true);
    if (!user_file.empty() && std::filesystem::exists(user_file, ec))
        s->merge(SceneLoader::read_json(user_file), user_file, false);
    // Validation sees only the merged result, so an out-of-range value in the shipped file goes
    // unreported when the user's file replaces it with a good one.
    s->read_typed();
    return s;
}

void Settings::merge(const Json& layer, const std::string& file, bool may_add) {
    if (!layer.is_object()) throw LoadError(file + ": expected a JSON object of settings");
    merge_into(doc_, layer, file, "", may_add);
}

// Recurses only where both sides are objects, so a file can change one nested key and leave its
// siblings alone. Any other value is replaced whole: a user's list of one interstitial id replaces
// all three defaults rather than joining them. The prefix carries the dotted path, so "latency"
// inside "simulated" inside "ads" is recorded and reported as "ads.simulated.latency".
void Settings::merge_into(Json& into, const Json& from, const std::string& file,
                          const std::string& prefix, bool may_add) {
    for (auto it = from.begin(); it != from.end(); ++it) {
        std::string key = prefix + it.key();
        if (!into.contains(it.key())) {
            if (!may_add) throw LoadError(file + ": " + detail::clip(key) + ": unknown setting");
            into[it.key()] = it.value();
            // An added object is recorded once under its own key, not once per value inside it;
            // source_of climbs to the parent to find it.
            sources_[key] = file;
            continue;
        }
        Json& old = into[it.key()];
        if (old.is_object() && it.value().is_object()) {
            merge_into(old, it.value(), file, key + ".", may_add);
            continue;
        }
        // Converting one side to std::string makes this compare the text; two plain char pointers
        // would compare addresses.
        if (std::string(kind_of(old)) != kind_of(it.value()))
            throw LoadError(file + ": " + detail::clip(key) + ": expected " + kind_of(old) +
                            ", got " + detail::quote_json(it.value()));
        old = it.value();
        sources_[key] = file;
    }
}

// Tries the full key, then drops one trailing part at a time. If the shipped file added an object
// "shop", then "shop.price" has no entry of its own and resolves through "shop"; once the user's
// file changes "shop.price", that longer key is found first.
std::string Settings::source_of(const std::string& key) const {
    for (std::string k = key;;) {
        if (auto it = sources_.find(k); it != sources_.end()) return it->second;
        size_t dot = k.rfind('.');
        if (dot == std::string::npos) return kBuiltIn;
        k.resize(dot);
    }
}

void Settings::fail(const std::string& key, const std::string& message) const {
    throw LoadError(source_of(key) + ": " + key + ": " + message);
}

const Json& Settings::at(const std::string& key) const {
    const Json* j = &doc_;
    size_t start = 0;
    while (true) {
        size_t dot = key.find('.', start);
        // For "ads.simulated.latency" the dots are at 3 and 13, giving "ads", then 9 characters
        // from position 4, then everything from 14, since a count of npos means the rest of the
        // string.
        std::string part = key.substr(start, dot == std::string::npos ? dot : dot - start);
        if (!j->is_object() || !j->contains(part)) fail(key, "no such setting");
        j = &(*j)[part];
        if (dot == std::string::npos) return *j;
        start = dot + 1;
    }
}

void Settings::read_typed() {
    auto text = [&](const std::string& key) {
        const Json& j = at(key);
        if (!j.is_string() || j.get<std::string>().empty())
            fail(key, "expected a non-empty string, got " + detail::quote_json(j));
        return j.get<std::string>();
    };
    auto flag = [&](const std::string& key) {
        const Json& j = at(key);
        if (!j.is_boolean()) fail(key, "expected true or false, got " + detail::quote_json(j));
        return j.get<bool>();
    };
    // Both bounds are accepted: a latency of 0 or 60 passes and 60.5 fails.
    auto number = [&](const std::string& key, double lo, double hi) {
        const Json& j = at(key);
        if (!j.is_number() || j.get<double>() < lo || j.get<double>() > hi)
            fail(key, fmt::format("expected a number from {} to {}, got {}", lo, hi,
                                  detail::quote_json(j)));
        return j.get<double>();
    };

    application_id = text("application_id");
    privacy_policy_url = text("privacy_policy_url");
    std::string scheme = Device::url_scheme(privacy_policy_url);
    if (scheme != "http" && scheme != "https")
        fail("privacy_policy_url",
             "expected an http or https address, got " + detail::quote(privacy_policy_url));
    store_page_prefix = text("store_page_prefix");
    // The browser only ever gets web and store links, whatever a settings file asks for.
    if (!Device::allowed_scheme(Device::url_scheme(store_page_prefix)))
        fail("store_page_prefix", "expected a link prefix of scheme http, https or " +
                                      std::string(Device::kStoreScheme) +
                                      " such as \"market://details?id=\", got " +
                                      detail::quote(store_page_prefix));

    store_page_url = text("store_page_url");
    if (Device::url_scheme(store_page_url) != "https" || store_page_url.size() <= 8)
        fail("store_page_url", "expected an https address, got \"" + store_page_url + "\"");

    ads.banner_id = text("ads.banner_id");
    ads.rewarded_id = text("ads.rewarded_id");
    const Json& ids = at("ads.interstitial_ids");
    if (!ids.is_array() || ids.empty())
        fail("ads.interstitial_ids", "expected a list of at least one ad-unit id");
    // The vector still holds the built-in ids; without clearing it, the configured ones would be
    // appended to them. The list being read lives in doc_, so clearing does not disturb it.
    ads.interstitial_ids.clear();
    for (size_t i = 0; i < ids.size(); ++i) {
        if (!ids[i].is_string() || ids[i].get<std::string>().empty())
            fail("ads.interstitial_ids",
                 "entry " + std::to_string(i) +
                     " is not a non-empty string: " + detail::quote_json(ids[i]));
        ads.interstitial_ids.push_back(ids[i].get<std::string>());
    }

    SimulatedAdSettings& sim = simulated_ads;
    sim.fill = flag("ads.simulated.fill");
    sim.latency = static_cast<float>(number("ads.simulated.latency", 0, 60));
    std::string outcome = text("ads.simulated.outcome");
    auto parsed = enum_table<AdOutcome>().parse(outcome);
    if (!parsed)
        fail("ads.simulated.outcome",
             "expected \"reward\", \"close\" or \"fail-show\", got " + detail::quote(outcome));
    sim.outcome = *parsed;
    sim.show_seconds = static_cast<float>(number("ads.simulated.show_seconds", 0, 600));
    sim.no_fill_message = text("ads.simulated.no_fill_message");
    sim.reward_type = text("ads.simulated.reward_type");
    sim.reward_amount = number("ads.simulated.reward_amount", 0, 1e9);

    analytics_initialize_on_startup = flag("analytics.initialize_on_startup");
}

// Only a store-scheme prefix depends on the device. With an http or https prefix, the prefix plus
// `app_id` is returned on every device; the fallback page ignores `app_id`.
std::string Settings::store_page_for(const Device& device, const std::string& app_id) const {
    bool scheme_link = Device::url_scheme(store_page_prefix) == Device::kStoreScheme;
    if (scheme_link && !device.opens_store_links()) return store_page_url;
    return store_page_prefix + app_id;
}

std::string Settings::store_scheme() const {
    return Device::url_scheme(store_page_prefix);
}

const Settings& settings() {
    // Built on first use and never merged with a file, so callers without a world get the plain
    // field defaults.
    static const Settings defaults;
    World* w = World::current();
    if (w)
        if (Settings* s = w->system<Settings>()) return *s;
    return defaults;
}

}  // namespace ls
