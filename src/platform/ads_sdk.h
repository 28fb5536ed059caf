// The mobile ads SDK as the game sees it: initialise, ad requests (keywords, string extras),
// banner, interstitial and rewarded ads with their events, and the second ad network's consent
// flag. The shipped implementation is the simulated network of simulated_ads.h.
//
// Events never arrive inside the call that causes them: the SDK queues them through
// World::post, so they run at the start of a later frame on the main loop. Handlers are read at
// delivery: assigning `events = {}` before then unsubscribes them (that event is dropped).
//
//   auto banner = ads_sdk().create_banner("sim-test-banner", AdSize::banner(),
//   AdPosition::TopLeft); banner->events.loaded = [] { log_line("HandleAdLoaded event received");
//   }; banner->load(AdRequest().add_keyword("game").add_extra("npa", "1"));
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine_system.h"

namespace ls {

class AdsSdk;

/// What an ad load asks for.
struct AdRequest {
    /// Targeting keywords ("game").
    std::vector<std::string> keywords;
    /// String extras by key ("npa" = "1": non-personalised ads).
    std::map<std::string, std::string> extras;

    /// Adds a keyword; returns the request for chaining.
    AdRequest& add_keyword(std::string k) {
        keywords.push_back(std::move(k));
        return *this;
    }
    /// Sets an extra; returns the request for chaining.
    AdRequest& add_extra(std::string key, std::string value) {
        extras[std::move(key)] = std::move(value);
        return *this;
    }
};

/// Banner size. [pixels]
struct AdSize {
    int width = 320, height = 50;
    /// The standard fixed banner, 320 x 50.
    static constexpr AdSize banner() { return {320, 50}; }
};

/// Where the banner sits on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// The three ad formats.
enum class AdKind { Banner, Interstitial, Rewarded };

/// Created, then loading, then loaded or failed; a loaded full-screen ad is shown, then closed.
enum class AdState { Created, Loading, Loaded, Failed, Showing, Closed, Destroyed };

/// What a rewarded ad pays.
struct Reward {
    std::string type;
    double amount = 0;
};

/// The SDK's initialisation result (the game ignores it).
struct AdInitStatus {
    bool ready = true;
};

/// An ad object; ads are shared: the SDK keeps one alive while it has events to deliver.
class Ad : public std::enable_shared_from_this<Ad> {
  public:
    virtual ~Ad() = default;
    Ad(const Ad&) = delete;
    Ad& operator=(const Ad&) = delete;

    /// The ad's format.
    AdKind kind() const { return kind_; }
    /// The ad-unit id it was created for.
    const std::string& unit_id() const { return unit_id_; }
    /// Where it is in its life; changes when its events are delivered, not before.
    AdState state() const { return state_; }
    /// Loaded and not yet shown or destroyed.
    bool is_loaded() const { return state_ == AdState::Loaded; }
    /// Starts a load (again, for a banner or a failed ad); its loaded or failed event follows.
    void load(const AdRequest& request);
    /// Releases the ad: no event of it is delivered from now on. Calls after it do nothing.
    void destroy();

  protected:
    Ad(AdsSdk& sdk, AdKind kind, std::string unit_id);
    /// The SDK that made it, or null once that SDK is gone.
    AdsSdk* sdk() const;

  private:
    friend class AdsSdk;
    std::weak_ptr<AdsSdk*> sdk_;  // empty once the SDK is gone (ads may outlive a world)
    uint64_t generation_ = 0;     // bumped by each load and by destroy: older events are stale
    AdKind kind_;
    std::string unit_id_;
    AdState state_ = AdState::Created;
};

/// The events of the ads that show without a reward: banners and interstitials.
struct ScreenAdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failed_to_load;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> left_application;
};

class BannerView : public Ad {
  public:
    /// Banner events; assign to subscribe, `events = {}` to unsubscribe all.
    using Events = ScreenAdEvents;
    Events events;

    /// Made by AdsSdk::create_banner.
    BannerView(AdsSdk& sdk, std::string unit_id, AdSize size, AdPosition position)
        : Ad(sdk, AdKind::Banner, std::move(unit_id)), size_(size), position_(position) {}
    /// Size and screen position as created.
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    /// Shows or hides the banner; a banner is shown by default and drawn once loaded.
    void show() { shown_ = true; }
    void hide() { shown_ = false; }
    /// Last asked to show (true) or hide (false).
    bool shown() const { return shown_; }
    /// Loaded, shown and not destroyed: what the client draws.
    bool visible() const { return shown_ && state() == AdState::Loaded; }

  private:
    AdSize size_;
    AdPosition position_;
    bool shown_ = true;
};

class InterstitialAd : public Ad {
  public:
    /// Interstitial events; assign to subscribe, `events = {}` to unsubscribe all.
    using Events = ScreenAdEvents;
    Events events;

    /// Made by AdsSdk::create_interstitial.
    InterstitialAd(AdsSdk& sdk, std::string unit_id)
        : Ad(sdk, AdKind::Interstitial, std::move(unit_id)) {}
    /// Shows the ad full screen if it is loaded; otherwise does nothing.
    void show();
};

class RewardedAd : public Ad {
  public:
    /// Rewarded-ad events; assign to subscribe, `events = {}` to unsubscribe all.
    struct Events {
        std::function<void()> loaded;
        std::function<void(const std::string& message)> failed_to_load;
        std::function<void()> opening;
        std::function<void(const std::string& message)> failed_to_show;
        std::function<void(const Reward& reward)> earned_reward;
        std::function<void()> closed;
    };
    Events events;

    /// Made by AdsSdk::create_rewarded.
    RewardedAd(AdsSdk& sdk, std::string unit_id) : Ad(sdk, AdKind::Rewarded, std::move(unit_id)) {}
    /// Shows the ad full screen if it is loaded; otherwise does nothing.
    void show();
};

/// The SDK: what the game calls, and what an ad network implements (the protected part).
class AdsSdk : public EngineSystem {
  public:
    AdsSdk();
    ~AdsSdk() override;

    /// Starts the SDK; `on_complete` runs on the main loop once it is ready. May be called
    /// again before that: each call gets its own completion.
    virtual void initialize(std::function<void(const AdInitStatus&)> on_complete) = 0;
    /// Whether the app pauses while an ad covers it.
    virtual void set_app_pause_on_background(bool on) = 0;
    /// The second ad network's consent flag (personalised ads allowed).
    virtual void set_second_network_consent(bool consent) = 0;

    /// A new banner of that unit, size and position (loads nothing yet).
    std::shared_ptr<BannerView> create_banner(const std::string& unit_id, AdSize size,
                                              AdPosition position);
    /// A new interstitial of that unit (loads nothing yet).
    std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit_id);
    /// A new rewarded ad of that unit (loads nothing yet).
    std::shared_ptr<RewardedAd> create_rewarded(const std::string& unit_id);

  protected:
    friend class Ad;
    friend class InterstitialAd;
    friend class RewardedAd;
    /// A new ad object (banners, interstitials, rewarded ads).
    virtual void created(Ad& ad) { (void)ad; }
    /// Starts a load; the ad is already in state Loading.
    virtual void load(Ad& ad, const AdRequest& request) = 0;
    /// Shows a loaded full-screen ad.
    virtual void show(Ad& ad) = 0;
    /// Drops everything pending for the ad; it is already in state Destroyed.
    virtual void destroyed(Ad& ad) = 0;
    /// Moves an ad to state `s` (an implementation does it as it delivers events).
    static void set_state(Ad& ad, AdState s) { ad.state_ = s; }
    /// Changes with every load and with destroy: an event made for an older one is stale.
    static uint64_t generation(const Ad& ad) { return ad.generation_; }

  private:
    std::shared_ptr<AdsSdk*> self_;  // ads hold it weakly
};

/// The current world's ads SDK; throws std::logic_error when none is installed.
AdsSdk& ads_sdk();

}  // namespace ls
