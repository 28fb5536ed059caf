/*
 * Draws the simulated network's current ads with ImGui and turns window events into clicks and
 * closes on them. The network owns the ads; the overlay keeps only the rectangles of its last draw
 * and the time the current full-screen ad was first drawn. handle tests presses against those
 * rectangles, so it depends on an earlier draw, and both the close button and the escape key end
 * in close. The same clock must feed all three methods, because close compares its time with the
 * one draw stored.
 */
#include "client/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "client/layout_fit.h"
#include "platform/backend/imgui_layer.h"
#include "platform/simulated_ads.h"
#include "platform/translation.h"
#include "platform/world.h"

namespace ls {

namespace {

// Places the banner's top left corner, with y growing downward. A 320 x 50 banner at Bottom on a
// 1280 x 720 screen lands at 480, 670.
ImVec2 banner_corner(AdPosition p, ImVec2 size, ImVec2 screen) {
    float right = screen.x - size.x, bottom = screen.y - size.y, mid = (screen.x - size.x) * 0.5f;
    switch (p) {
        case AdPosition::Top:
            return {mid, 0};
        case AdPosition::Bottom:
            return {mid, bottom};
        case AdPosition::TopLeft:
            return {0, 0};
        case AdPosition::TopRight:
            return {right, 0};
        case AdPosition::BottomLeft:
            return {0, bottom};
        case AdPosition::BottomRight:
            return {right, bottom};
        case AdPosition::Center:
            return {mid, (screen.y - size.y) * 0.5f};
    }
    return {0, 0};
}

// Set by each draw that finds a network, before any text is measured or drawn; while it is null,
// font_for falls back to ImGui's current font.
const gfx::ImguiLayer* g_fonts = nullptr;  // the overlay's fonts while it draws

ImFont* font_for(float size) {
    return g_fonts ? g_fonts->font(size) : ImGui::GetFont();
}

void text(ImDrawList* l, float size, ImVec2 at, ImU32 col, const char* s) {
    l->AddText(font_for(size), size, at, col, s);
}

ImVec2 text_size(float size, const char* s) {
    return font_for(size)->CalcTextSizeA(size, FLT_MAX, 0, s);
}

void centred(ImDrawList* l, float size, float y, float width, ImU32 col, const char* s) {
    text(l, size, {(width - text_size(size, s).x) * 0.5f, y}, col, s);
}

/// `pattern` with its {} replaced by `value`.
std::string fill_in(const char* pattern, const std::string& value) {
    std::string s = pattern;
    // Only the first {} is replaced, and a translation without one comes back unchanged.
    if (size_t at = s.find("{}"); at != std::string::npos) s.replace(at, 2, value);
    return s;
}

/// The yellow "TEST AD" badge; returns its width.
float badge(ImDrawList* l, ImVec2 at, float size) {
    // The padding follows the text size: at size 10 the box is 6 wider and 3 taller than the
    // label, which sits 3 in and 1.5 down.
    const char* label = tr("TEST AD");
    ImVec2 t = text_size(size, label);
    l->AddRectFilled(at, {at.x + t.x + size * 0.6f, at.y + t.y + size * 0.3f},
                     IM_COL32(255, 196, 0, 255), size * 0.2f);
    text(l, size, {at.x + size * 0.3f, at.y + size * 0.15f}, IM_COL32(20, 20, 20, 255), label);
    return t.x + size * 0.6f;
}

}  // namespace

void AdOverlay::close(World&, double now) {
    SimulatedAdNetwork* ads = simulated_ads();
    if (!ads || !ads->showing()) return;
    // A rewarded ad closed before its seconds have run must not pay. Closed after 3 of 5 seconds,
    // a configured Reward becomes CloseEarly for this one finish; other configured outcomes stay
    // as they are. The setting is put back straight afterwards so that later ads still follow it.
    bool early = ads->showing()->kind() == AdKind::Rewarded && now - shown_at_ < kRewardedSeconds;
    AdOutcome configured = ads->config().outcome;
    if (early && configured == AdOutcome::Reward) ads->config().outcome = AdOutcome::CloseEarly;
    ads->finish_showing();
    ads->config().outcome = configured;
    // Forgetting the ad makes the next draw restart the countdown, even if the next ad happens to
    // have the same address.
    showing_ = nullptr;
}

bool AdOverlay::handle(World& world, const SDL_Event& e, double now) {
    SimulatedAdNetwork* ads = simulated_ads();
    if (!ads) return false;
    // While a full-screen ad shows, the pointer, key and controller events listed here are
    // reported as used even when they hit nothing, which keeps them from the game.
    const bool covering = ads->showing() != nullptr;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN: {
            float x = float(e.button.x), y = float(e.button.y);
            if (covering) {
                if (e.button.button == SDL_BUTTON_LEFT && inside(close_min_, close_max_, x, y))
                    close(world, now);
                else if (e.button.button == SDL_BUTTON_LEFT && inside(ad_min_, ad_max_, x, y) &&
                         ads->showing()->kind() == AdKind::Interstitial)
                    ads->click_showing();
                return true;
            }
            // banner_drawn_ guards against an old rectangle: the banner may be visible to the
            // network yet not have been drawn in the last frame. Any mouse button on the banner is
            // used up, but only the left one counts as a click.
            if (banner_drawn_ && ads->visible_banner() && inside(banner_min_, banner_max_, x, y)) {
                if (e.button.button == SDL_BUTTON_LEFT) ads->click_banner();
                return true;
            }
            return false;
        }
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            return covering;
        case SDL_KEYDOWN:
            // Key repeats are ignored, so holding the key down closes one ad and not the one that
            // may follow it.
            if (covering && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_ESCAPE)
                close(world, now);
            return covering;
        case SDL_KEYUP:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            return covering;
        default:
            return false;
    }
}

void AdOverlay::draw(World&, float scale, double now) {
    SimulatedAdNetwork* ads = simulated_ads();
    banner_drawn_ = false;
    // An empty rectangle contains no point, because inside excludes the far edges. A press
    // therefore cannot hit a close button or ad panel left over from an earlier frame.
    close_min_ = close_max_ = ad_min_ = ad_max_ = {0, 0};
    if (!ads) return;
    ads->set_auto_close(!interactive);
    g_fonts = fonts;
    ImDrawList* l = ImGui::GetForegroundDrawList();
    ImVec2 screen = ImGui::GetIO().DisplaySize;

    // The banner gives way to a full-screen ad and stays undrawn, and so unclickable, until that
    // ad is gone.
    if (BannerView* b = ads->visible_banner(); b && !ads->showing()) {
        ImVec2 size{float(b->size().width) * scale, float(b->size().height) * scale};
        banner_min_ = banner_corner(b->position(), size, screen);
        banner_max_ = {banner_min_.x + size.x, banner_min_.y + size.y};
        banner_drawn_ = true;
        ImVec2 p = banner_min_;
        l->AddRectFilled(banner_min_, banner_max_, IM_COL32(250, 250, 250, 255));
        l->AddRect(banner_min_, banner_max_, IM_COL32(60, 120, 200, 255), 0, 0, 2);
        float w = badge(l, {p.x + 6 * scale, p.y + 6 * scale}, 12 * scale);
        text(l, 15 * scale, {p.x + w + 14 * scale, p.y + 7 * scale}, IM_COL32(30, 30, 30, 255),
             tr("Test banner ad"));
        text(l, 11 * scale, {p.x + w + 14 * scale, p.y + 28 * scale}, IM_COL32(90, 90, 90, 255),
             b->unit_id().c_str());
    }

    Ad* ad = ads->showing();
    if (!ad) {
        showing_ = nullptr;
        return;
    }
    // The countdown starts at the first frame that draws this ad, not when the network began to
    // show it.
    if (showing_ != ad) {
        showing_ = ad;
        shown_at_ = now;
    }
    const bool rewarded = ad->kind() == AdKind::Rewarded;
    // Clamped at zero once the time is up. Two seconds in, 3 are left and the bar below is 0.4
    // full; the text rounds up, so 0.2 left still reads 1 and never 0 before the reward is due.
    const double left = std::max(0.0, kRewardedSeconds - (now - shown_at_));
    // The full-screen parts are sized by this factor; the scale argument serves the banner alone.
    const float u = layout_fit({screen.x, screen.y});
    l->AddRectFilled({0, 0}, screen, IM_COL32(18, 22, 30, 255));
    ad_min_ = {screen.x * 0.15f, screen.y * 0.25f};
    ad_max_ = {screen.x * 0.85f, screen.y * 0.75f};
    l->AddRectFilled(ad_min_, ad_max_, IM_COL32(34, 52, 84, 255), 12 * u);
    badge(l, {24 * u, 24 * u}, 22 * u);
    centred(l, 52 * u, screen.y * 0.34f, screen.x, IM_COL32(240, 240, 240, 255),
            rewarded ? tr("Test rewarded video") : tr("Test interstitial ad"));
    // TRANSLATORS: {} is the ad unit's id.
    std::string sub = fill_in(tr("A test ad of the simulated ad network ({})"), ad->unit_id());
    centred(l, 22 * u, screen.y * 0.34f + 68 * u, screen.x, IM_COL32(180, 190, 205, 255),
            sub.c_str());
    if (rewarded) {
        float bw = screen.x * 0.5f, bx = (screen.x - bw) * 0.5f, by = screen.y * 0.6f;
        float done = float(1.0 - left / kRewardedSeconds);
        l->AddRectFilled({bx, by}, {bx + bw, by + 10 * u}, IM_COL32(60, 66, 80, 255), 5 * u);
        l->AddRectFilled({bx, by}, {bx + bw * done, by + 10 * u}, IM_COL32(255, 196, 0, 255),
                         5 * u);
        // TRANSLATORS: {} is a number of seconds.
        std::string count =
            left > 0 ? fill_in(tr("Reward in {} s"), std::to_string(int(std::ceil(left))))
                     : tr("Reward earned: close the video to collect it");
        centred(l, 22 * u, by + 22 * u, screen.x, IM_COL32(240, 240, 240, 255), count.c_str());
    }
    // The label warns for as long as closing would forfeit the reward, using the same limit as
    // close.
    const char* label = rewarded && left > 0 ? tr("Close (no reward)") : tr("Close  X");
    float ls = 22 * u;
    ImVec2 t = text_size(ls, label);
    // The right edge is fixed and the button grows to the left with its label, so a longer
    // translation stays on screen. The far corner has to come first because the near one is
    // derived from it: 16 units of padding on each side, 10 above and below.
    close_max_ = {screen.x - 24 * u, 24 * u + t.y + 20 * u};
    close_min_ = {close_max_.x - t.x - 32 * u, 24 * u};
    l->AddRectFilled(close_min_, close_max_, IM_COL32(240, 240, 240, 235), 8 * u);
    text(l, ls, {close_min_.x + 16 * u, close_min_.y + 10 * u}, IM_COL32(20, 20, 20, 255), label);
}

}  // namespace ls
