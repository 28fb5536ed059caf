/*
 * Simulates an ad network whose results reach the game as posted calls rather than from inside the
 * request. Load and initialise results wait in a pending list until the end-of-frame step finds
 * their real-time deadline passed and posts them to the world; show, click and close events are
 * posted directly. Ad events are wrapped so that they are dropped if the ad has moved on by
 * delivery. One shared slot holds the full-screen ad on display, and it must be emptied before
 * another can be shown.
 */
#include "platform/simulated_ads.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/world.h"

namespace ls {

namespace {

// The handler is copied before the call: a handler may unsubscribe (reassign) itself.
template <class Handler, class... Args>
void call(Handler handler, const Args&... args) {
    if (handler) handler(args...);
}

/// Runs `f` with the ad's own event table (each kind has its own type).
template <class F>
void with_events(Ad& a, F&& f) {
    // The casts are unchecked, so kind() must match the object's real class. Callers pass generic
    // lambdas because each event table is a different type.
    switch (a.kind()) {
        case AdKind::Banner:
            return f(static_cast<BannerView&>(a).events);
        case AdKind::Interstitial:
            return f(static_cast<InterstitialAd&>(a).events);
        case AdKind::Rewarded:
            return f(static_cast<RewardedAd&>(a).events);
    }
}

void fire_loaded(Ad& a) {
    with_events(a, [](auto& e) { call(e.loaded); });
}

void fire_failed_to_load(Ad& a, const std::string& message) {
    with_events(a, [&](auto& e) { call(e.failed_to_load, message); });
}

void fire_opening(Ad& a) {
    with_events(a, [](auto& e) { call(e.opening); });
}

void fire_closed(Ad& a) {
    with_events(a, [](auto& e) { call(e.closed); });
}

void fire_left_application(Ad& a) {
    with_events(a, [](auto& e) {
        // Tested at compile time for each event table, so a kind without this event compiles to
        // nothing here.
        if constexpr (requires { e.left_application; }) call(e.left_application);
    });
}

}  // namespace

const char* ad_kind_name(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "banner";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
    }
    return "?";
}

SimulatedAdNetwork::SimulatedAdNetwork(World& world, SimulatedAdSettings config)
    : world_(world), config_(std::move(config)) {}

double SimulatedAdNetwork::now() const {
    return world_.time().real_time();
}

// A call made at 10.0 s with a latency of 0.2 is due at 10.2 and is posted by the first late_frame
// at or after that time. The deadline is fixed now, so changing the latency later does not move
// it.
void SimulatedAdNetwork::after_latency(std::function<void()> fn) {
    if (config_.latency <= 0)
        world_.post(std::move(fn));
    else
        pending_.push_back({now() + config_.latency, std::move(fn)});
}

std::function<void()> SimulatedAdNetwork::guarded(Ad& ad, std::function<void(Ad&)> fn) {
    // The shared pointer keeps the ad alive until the callback has been run or discarded. The ad
    // must already be owned by a shared_ptr, or shared_from_this throws.
    std::shared_ptr<Ad> keep = ad.shared_from_this();
    uint64_t gen = generation(ad);
    return [keep, gen, fn = std::move(fn)] {
        if (generation(*keep) != gen || keep->state() == AdState::Destroyed) return;
        fn(*keep);
    };
}

void SimulatedAdNetwork::initialize(std::function<void(const AdInitStatus&)> on_complete) {
    ++initialize_calls_;
    after_latency([this, cb = std::move(on_complete)] {
        // Set before the callback, so a handler that checks initialized() sees true.
        initialized_ = true;
        if (cb) cb(AdInitStatus{});
    });
}

void SimulatedAdNetwork::created(Ad& ad) {
    // Weak references let the game's release of a banner destroy it; late_frame clears out the
    // expired ones.
    if (ad.kind() == AdKind::Banner) banners_.push_back(ad.weak_from_this());
}

void SimulatedAdNetwork::load(Ad& ad, const AdRequest& request) {
    requests_.push_back({ad.kind(), ad.unit_id(), request, now()});
    // The outcome is settled when the load is made, not when it is delivered: switching fill or
    // connectivity during the latency affects later loads only. Being offline takes precedence
    // over no fill.
    std::string failure = !world_.device().online() ? std::string(kOfflineMessage)
                          : !config_.fill           ? config_.no_fill_message
                                                    : std::string();
    after_latency(guarded(ad, [failure](Ad& a) {
        if (failure.empty()) {
            set_state(a, AdState::Loaded);
            fire_loaded(a);
        } else {
            set_state(a, AdState::Failed);
            fire_failed_to_load(a, failure);
        }
    }));
}

void SimulatedAdNetwork::show(Ad& ad) {
    if (showing_) {
        log_line(std::string("Simulated ad network: another ad is showing; ") +
                 ad_kind_name(ad.kind()) + " " + ad.unit_id() + " is not shown");
        return;
    }
    // The ad never occupies the showing slot on this path, so no opening or closed event follows
    // and another ad can be shown straight away.
    if (config_.outcome == AdOutcome::FailShow) {
        set_state(ad, AdState::Closed);
        if (ad.kind() == AdKind::Rewarded)
            world_.post(guarded(ad, [](Ad& a) {
                call(static_cast<RewardedAd&>(a).events.failed_to_show,
                     std::string(kShowFailureMessage));
            }));
        else
            log_line("Simulated ad network: interstitial " + ad.unit_id() + " failed to show");
        return;
    }
    set_state(ad, AdState::Showing);
    showing_ = ad.shared_from_this();
    shown_at_ = now();
    world_.post(guarded(ad, fire_opening));
}

void SimulatedAdNetwork::finish_showing() {
    if (!showing_) return;
    // Taking the ad out of the slot first makes a second call return early, so reward and closed
    // events are not posted twice. The local pointer keeps the ad alive for the rest of the
    // function.
    std::shared_ptr<Ad> ad = std::move(showing_);
    showing_.reset();
    set_state(*ad, AdState::Closed);
    if (ad->kind() == AdKind::Rewarded && config_.outcome == AdOutcome::Reward) {
        // Copied now, so later changes to the configured reward do not alter one already earned.
        Reward reward{config_.reward_type, config_.reward_amount};
        world_.post(guarded(*ad, [reward](Ad& a) {
            call(static_cast<RewardedAd&>(a).events.earned_reward, reward);
        }));
    }
    world_.post(guarded(*ad, fire_closed));
}

void SimulatedAdNetwork::click_showing() {
    if (showing_ && showing_->kind() == AdKind::Interstitial)
        world_.post(guarded(*showing_, fire_left_application));
}

// Banners are stored in creation order, so searching backwards finds the newest. The returned
// pointer does not keep the banner alive; use it only while its owner still holds it.
BannerView* SimulatedAdNetwork::visible_banner() const {
    for (auto it = banners_.rbegin(); it != banners_.rend(); ++it)
        if (auto b = it->lock(); b && static_cast<BannerView&>(*b).visible())
            return static_cast<BannerView*>(b.get());
    return nullptr;
}

void SimulatedAdNetwork::click_banner() {
    BannerView* b = visible_banner();
    if (!b) return;
    world_.post(guarded(*b, fire_opening));
    world_.post(guarded(*b, fire_left_application));
    world_.post(guarded(*b, fire_closed));
}

void SimulatedAdNetwork::destroyed(Ad& ad) {
    // Frees the slot without posting a closed event or a reward.
    if (showing_.get() == &ad) showing_.reset();
}

void SimulatedAdNetwork::late_frame() {
    double t = now();
    std::vector<Pending> due;
    std::erase_if(pending_, [&](Pending& p) {
        if (p.due > t) return false;
        due.push_back(std::move(p));
        return true;
    });
    // Latency can change between calls, so list order may differ from due order: a load at 1.0
    // with latency 0.5 is due at 1.5, while one at 1.1 with latency 0.2 is due at 1.3 and must go
    // first. Equal times keep their call order.
    std::stable_sort(due.begin(), due.end(),
                     [](const Pending& a, const Pending& b) { return a.due < b.due; });
    for (Pending& p : due) world_.post(std::move(p.post));
    std::erase_if(banners_, [](const std::weak_ptr<Ad>& b) { return b.expired(); });
    if (showing_ && auto_close_ && t - shown_at_ >= config_.show_seconds) finish_showing();
}

// The pointer refers into the request list, so the next load may invalidate it.
const RecordedAdRequest* SimulatedAdNetwork::last_request(AdKind kind) const {
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
        if (it->kind == kind) return &*it;
    return nullptr;
}

SimulatedAdNetwork* simulated_ads() {
    World* w = World::current();
    return w ? w->system<SimulatedAdNetwork>() : nullptr;
}

}  // namespace ls
