// Settings: the game's configuration from data/settings.json, overridden key by key by the user's
// file ($XDG_CONFIG_HOME/longshot/settings.json). The world owns one (as an engine system);
// game code reads it through settings().
//
// Layers, each over the one before: the built-in defaults (so a world without a data folder has
// working values), the shipped file (may add keys of its own), the user's file (may only change
// keys that exist, with a value of the same kind). Every bad value is a LoadError that names the
// file and the dotted key ("ads.simulated.latency").
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/codecs.h"
#include "platform/engine_system.h"
#include "platform/reflection.h"

namespace ls {

class Device;

/// How the simulated ad network's viewer behaves when a full-screen ad is shown.
enum class AdOutcome {
    Reward,      ///< watches to the end: a rewarded ad pays, then closes
    CloseEarly,  ///< closes before the end: no reward
    FailShow     ///< the ad cannot be shown
};

template <>
const EnumTable<AdOutcome>& enum_table<AdOutcome>();

/// The simulated ad network's starting behaviour ("ads.simulated").
struct SimulatedAdSettings {
    /// Loads succeed (fill) or fail with `no_fill_message`.
    bool fill = true;
    /// Real seconds from a load or initialise call to its event. [0, 60]
    float latency = 0.2f;
    AdOutcome outcome = AdOutcome::Reward;
    /// Real seconds a shown full-screen ad stays up headless before it closes itself. [0, 600]
    float show_seconds = 0.5f;
    std::string no_fill_message = "No fill";
    std::string reward_type = "coins";
    double reward_amount = 1;
};

/// Ad-unit identifiers ("ads"). The defaults are the simulated network's own test units.
struct AdUnitSettings {
    std::string banner_id = "sim-test-banner";
    /// Tried in turn. [at least one]
    std::vector<std::string> interstitial_ids = {
        "sim-test-interstitial-1", "sim-test-interstitial-2", "sim-test-interstitial-3"};
    std::string rewarded_id = "sim-test-rewarded";
};

class Settings : public EngineSystem {
  public:
    /// The built-in defaults.
    Settings();
    /// Reads `shipped_file` and then `user_file` over the built-in defaults; either path may be
    /// empty or name a missing file (that layer is skipped). Throws LoadError.
    static std::unique_ptr<Settings> load(const std::string& shipped_file,
                                          const std::string& user_file);

    // -- The engine's own keys ---------------------------------------------------------------
    /// The package / application identifier ("application_id").
    std::string application_id = "org.longshot.game";
    /// Opened by the privacy buttons ("privacy_policy_url", http or https).
    std::string privacy_policy_url = "https://longshot.example.org/privacy";
    /// The store page is this prefix followed by the application identifier
    /// ("store_page_prefix"); its scheme is http, https or Device::kStoreScheme (a file giving
    /// any other is refused, naming the file and the key).
    std::string store_page_prefix = "market://details?id=";
    /// The game's store page on the web ("store_page_url", https only): what a device that
    /// cannot open store-scheme links (every desktop) opens instead.
    std::string store_page_url = "https://longshot.example.org/store";
    AdUnitSettings ads;
    SimulatedAdSettings simulated_ads;
    /// The analytics service's initialise-on-start-up setting ("analytics.initialize_on_startup").
    bool analytics_initialize_on_startup = true;

    /// store_page_prefix + application_id.
    std::string store_app_link() const { return store_page_prefix + application_id; }
    /// The store page `device` can open: store_page_prefix + `app_id` where it opens
    /// store-scheme links, store_page_url otherwise.
    std::string store_page_for(const Device& device, const std::string& app_id) const;
    /// The scheme of store_page_prefix ("market").
    std::string store_scheme() const;

    // -- Any key, for subsystems that add their own ------------------------------------------
    /// The merged document.
    const Json& json() const { return doc_; }
    /// The value at dotted `key`; throws LoadError naming the key (and its file) when it is
    /// missing or not a T.
    template <class T>
    T get(const std::string& key) const {
        const Json& j = at(key);
        try {
            return j.get<T>();
        } catch (const Json::exception&) {
            fail(key, "has the wrong kind of value: " + detail::quote_json(j));
        }
    }
    /// The file that gave `key` its value ("built-in defaults" when none did).
    std::string source_of(const std::string& key) const;

  private:
    const Json& at(const std::string& key) const;
    [[noreturn]] void fail(const std::string& key, const std::string& message) const;
    void merge(const Json& layer, const std::string& file, bool may_add);
    void merge_into(Json& into, const Json& from, const std::string& file,
                    const std::string& prefix, bool may_add);
    void read_typed();

    Json doc_;
    std::map<std::string, std::string> sources_;  // dotted key -> file
};

/// The current world's settings, or the built-in defaults when it has none installed.
const Settings& settings();

}  // namespace ls
