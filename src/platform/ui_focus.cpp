/*
 * Moves a focus between widgets by key and acts on the focused one. When a navigation key is
 * pressed, ui() rebuilds the list of reachable targets from the UI system's draw list, places the
 * focus if it is on none of them, and otherwise presses first and then moves. The stored focus can
 * outlast its widget's being reachable, so it is checked against fresh targets before use.
 */
#include "platform/ui_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/rect_transform.h"
#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "platform/ui_selectable.h"
#include "platform/ui_slider.h"
#include "platform/ui_system.h"
#include "platform/ui_toggle.h"
#include "platform/world.h"

namespace ls {

namespace {

glm::vec2 centre(const Rect& r) {
    return r.min() + glm::vec2(r.width, r.height) * 0.5f;
}

glm::vec2 direction(NavKey k) {
    switch (k) {
        case NavKey::Up:
            return {0, 1};  // UI space grows upwards
        case NavKey::Down:
            return {0, -1};
        case NavKey::Left:
            return {-1, 0};
        case NavKey::Right:
            return {1, 0};
        default:
            return {0, 0};
    }
}

}  // namespace

std::vector<UiFocus::Target> UiFocus::targets() const {
    std::vector<Target> out;
    UiSystem* ui = world_.system<UiSystem>();
    if (!ui) return out;
    for (const UiElement& e : ui->draw_list()) {
        auto* s = e.rect->object().get_component<Selectable>();
        // Only what a press at its centre would reach: nothing behind a pop-up's backdrop.
        if (!s || !s->is_interactable() || !e.hit_target) continue;
        // selectable_at climbs from the topmost hit through its parents, so a label lying on its
        // own button still leads to the button, while a cover from another tree does not.
        if (ui->selectable_at(centre(e.area)) != s) continue;
        out.push_back({s, e.area});
    }
    return out;
}

// A covered widget gives null here but stays stored, so the focus shows again if the cover goes
// before a navigation key moves it.
Selectable* UiFocus::focused() const {
    Selectable* s = focused_.get();
    if (!s) return nullptr;
    for (const Target& t : targets())
        if (t.widget == s) return s;
    return nullptr;
}

Rect UiFocus::focused_area() const {
    Selectable* s = focused_.get();
    for (const Target& t : targets())
        if (t.widget == s) return t.area;
    return {};
}

void UiFocus::ui() {
    Input& in = world_.input();
    bool any = false;
    for (int k = 0; k < int(NavKey::Count); ++k) any = any || in.nav_pressed(NavKey(k));
    if (!any) return;
    std::vector<Target> all = targets();
    if (all.empty()) return;
    bool have = false;
    for (const Target& t : all) have = have || t.widget == focused_.get();
    if (!have) {
        // The first key only shows where the focus is: top row first, then left to right.
        const Target* best = &all.front();
        // Centres within 1 pixel in height count as one row, where the smaller x wins. Against a
        // best at (300, 500), (100, 500.5) wins on x and (400, 520) wins on height.
        for (const Target& t : all) {
            glm::vec2 c = centre(t.area), b = centre(best->area);
            if (c.y > b.y + 1 || (std::abs(c.y - b.y) <= 1 && c.x < b.x)) best = &t;
        }
        focused_ = best->widget;
        return;
    }
    // The press goes to the widget focused before this frame's arrows move the focus.
    if (in.nav_pressed(NavKey::Press)) press(NavKey::Press);
    for (NavKey k : {NavKey::Up, NavKey::Down, NavKey::Left, NavKey::Right})
        if (in.nav_pressed(k)) move(k, all);
}

void UiFocus::move(NavKey key, const std::vector<Target>& all) {
    Selectable* current = focused_.get();
    if (auto* slider = dynamic_cast<Slider*>(current);
        slider && (key == NavKey::Left || key == NavKey::Right)) {
        // With a range of 0 to 1, Right takes 0.8 to 0.9, and set_value clamps at the ends. Left
        // and Right never leave a slider; Up and Down do.
        float step = (slider->max_value - slider->min_value) * 0.1f;
        slider->set_value(slider->value + (key == NavKey::Right ? step : -step));
        return;
    }
    Rect from{};
    for (const Target& t : all)
        if (t.widget == current) from = t.area;
    glm::vec2 dir = direction(key);
    bool vertical = dir.y != 0;
    const Target* best = nullptr;
    float best_cost = std::numeric_limits<float>::max();
    for (const Target& t : all) {
        if (t.widget == current) continue;
        glm::vec2 d = centre(t.area) - centre(from);
        // The distance ahead must exceed 1 pixel and be at least half the sideways distance: a
        // centre 100 ahead may lie up to 200 to the side.
        float along = glm::dot(d, dir);
        // Not that way: behind, or further to the side than ahead.
        if (along <= 1 || along * 2 < std::abs(glm::dot(d, glm::vec2(-dir.y, dir.x)))) continue;
        // The gap beside the way: none when the two overlap side by side (the next row).
        float lo = vertical ? from.x : from.y, hi = lo + (vertical ? from.width : from.height);
        float tlo = vertical ? t.area.x : t.area.y;
        float thi = tlo + (vertical ? t.area.width : t.area.height);
        // Spans of 0 to 100 and 130 to 200 leave a gap of 30, which adds 60 to the cost. A widget
        // 80 ahead then costs 140 and loses to an overlapping one 120 ahead.
        float across = std::max({0.0f, tlo - hi, lo - thi});
        float cost = along + across * 2;
        if (cost < best_cost) {
            best_cost = cost;
            best = &t;
        }
    }
    if (best) focused_ = best->widget;
}

// A focused Slider matches neither cast, so pressing it does nothing.
void UiFocus::press(NavKey) {
    Selectable* s = focused_.get();
    if (auto* b = dynamic_cast<Button*>(s))
        b->click();
    else if (auto* t = dynamic_cast<Toggle*>(s))
        t->set_is_on(!t->is_on);
}

UiFocus* ui_focus() {
    World* w = World::current();
    return w ? w->system<UiFocus>() : nullptr;
}

}  // namespace ls
