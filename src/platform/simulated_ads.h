// SimulatedAdNetwork: the shipped ads SDK. It serves its own test ads with a settable fill,
// latency and viewer outcome, records every ad request, and keeps the full-screen ad being shown
// observable (the desktop client draws it as a labelled overlay with a close button; headless,
// it closes by itself after `show_seconds` of real time).
//
// Timing: an initialise or load call's event is posted once `latency` real seconds have passed
// (checked at the end of each frame; a latency of 0 posts at once), so it runs at the start of a
// later frame. A load fails with the no-fill message when fill is off, and with "Network error"
// when the device is offline. Showing posts "opening"; closing posts, for a rewarded ad watched
// to the end, "earned reward" and then "closed".
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ads_sdk.h"
#include "platform/settings.h"

namespace ls {

class World;

/// One ad load as the network received it.
struct RecordedAdRequest {
    /// The format and unit of the ad that was loaded.
    AdKind kind = AdKind::Banner;
    std::string unit_id;
    /// The request exactly as passed to load().
    AdRequest request;
    /// Real seconds since the world started.
    double time = 0;
};

class SimulatedAdNetwork : public AdsSdk {
  public:
    /// Message of loads made while the device is offline.
    static constexpr const char* kOfflineMessage = "Network error";
    /// Message of a rewarded ad that fails to show.
    static constexpr const char* kShowFailureMessage = "Ad failed to show";

    /// Starts with the settings' simulated-network values (settings.json "ads.simulated").
    SimulatedAdNetwork(World& world, SimulatedAdSettings config);

    /// Fill, latency, outcome and show time; changes apply to later calls.
    SimulatedAdSettings& config() { return config_; }
    /// Whether a shown ad closes by itself after config().show_seconds (on by default; the
    /// window client turns it off and calls finish_showing from its overlay).
    void set_auto_close(bool on) { auto_close_ = on; }

    // -- AdsSdk (see ads_sdk.h) -------------------------------------------------------------
    void initialize(std::function<void(const AdInitStatus&)> on_complete) override;
    void set_app_pause_on_background(bool on) override { pause_on_background_ = on; }
    void set_second_network_consent(bool consent) override { second_consent_ = consent; }

    // -- What tests, scenarios and the client observe ---------------------------------------
    /// Every load, oldest first.
    const std::vector<RecordedAdRequest>& requests() const { return requests_; }
    /// The last load of that kind, or null.
    const RecordedAdRequest* last_request(AdKind kind) const;
    /// Times initialize() was called.
    int initialize_calls() const { return initialize_calls_; }
    /// An initialisation has completed.
    bool initialized() const { return initialized_; }
    /// The app-pause-on-background option as last set (false until then).
    bool app_pause_on_background() const { return pause_on_background_; }
    /// The second network's consent flag; empty until it is set.
    std::optional<bool> second_network_consent() const { return second_consent_; }

    /// The interstitial or rewarded ad being shown, or null.
    Ad* showing() const { return showing_.get(); }
    /// Closes the ad being shown, with the configured outcome (the overlay's close button, a
    /// scenario's `ads close`).
    void finish_showing();
    /// A tap on the ad being shown: an interstitial reports leaving the application.
    void click_showing();
    /// The newest banner that is visible (loaded and shown), or null: what the client draws.
    BannerView* visible_banner() const;
    /// A tap on the visible banner: opening, leaving the application, closed.
    void click_banner();

    /// Posts the events whose latency has passed; closes a shown ad whose time is up.
    void late_frame() override;

  protected:
    void created(Ad& ad) override;
    void load(Ad& ad, const AdRequest& request) override;
    void show(Ad& ad) override;
    void destroyed(Ad& ad) override;

  private:
    struct Pending {
        double due;
        std::function<void()> post;
    };
    /// Posts `fn` once the latency has passed.
    void after_latency(std::function<void()> fn);
    /// `fn` on `ad`, to be posted; dropped at delivery if the ad was reloaded or destroyed since.
    std::function<void()> guarded(Ad& ad, std::function<void(Ad&)> fn);
    double now() const;

    World& world_;
    SimulatedAdSettings config_;
    bool auto_close_ = true;
    std::vector<Pending> pending_;
    std::vector<RecordedAdRequest> requests_;
    std::vector<std::weak_ptr<Ad>> banners_;
    std::shared_ptr<Ad> showing_;
    double shown_at_ = 0;
    int initialize_calls_ = 0;
    bool initialized_ = false;
    bool pause_on_background_ = false;
    std::optional<bool> second_consent_;
};

/// The current world's simulated network, or null when another SDK (or none) is installed.
SimulatedAdNetwork* simulated_ads();

/// "banner", "interstitial", "rewarded".
const char* ad_kind_name(AdKind kind);

}  // namespace ls
