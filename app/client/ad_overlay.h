// The simulated ad network's ads as overlays: the banner strip where it was placed (320 x 50),
// interstitials full screen with a close button, rewarded videos with a countdown, a close button
// and the reward when watched to the end. Each one says it is a test ad. While a full-screen ad
// shows, the game gets no input.
#pragma once

#include <SDL.h>
#include <imgui.h>

namespace ls {

class World;
namespace gfx {
class ImguiLayer;
}

class AdOverlay {
  public:
    /// The baked fonts (ImGui's default one when null).
    const gfx::ImguiLayer* fonts = nullptr;
    /// Interactive play: the player closes full-screen ads. Otherwise (scenarios, counted runs)
    /// they close by themselves after the simulated network's show time, as headless.
    bool interactive = true;
    /// The autoplay bot in the window: the overlay closes each full-screen ad as a viewer would,
    /// once its countdown has run (a rewarded video then pays).
    bool viewer = false;

    /// Seconds a rewarded video runs before it has been watched. [real seconds]
    static constexpr double kRewardedSeconds = 5.0;
    /// Seconds a viewer looks at an interstitial before closing it. [real seconds]
    static constexpr double kInterstitialViewSeconds = 2.0;

    /// Draws the banner and any full-screen ad on top of everything; `scale` is ImGui units
    /// (window coordinates) per UI pixel, `now` real time. [seconds]
    void draw(World& world, float scale, double now);
    /// Pointer and key events for the overlays (window coordinates): a press on the banner
    /// clicks it; over a full-screen ad, the close button or the back key closes it and a press
    /// on an interstitial clicks it through. Returns whether the event was used.
    bool handle(World& world, const SDL_Event& e, double now);
    /// Closes the full-screen ad as its close button does (early: a rewarded ad pays nothing).
    void close(World& world, double now);

  private:
    static bool inside(const ImVec2& a, const ImVec2& b, float x, float y) {
        return x >= a.x && x < b.x && y >= a.y && y < b.y;
    }
    const void* showing_ = nullptr;  // the ad being shown, to time its countdown
    double shown_at_ = 0;
    bool banner_drawn_ = false;
    ImVec2 banner_min_, banner_max_;  // last drawn rectangles, window coordinates
    ImVec2 close_min_, close_max_;
    ImVec2 ad_min_, ad_max_;
};

}  // namespace ls
