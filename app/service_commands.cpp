// Scenario commands of the engine services:
//   click PATH                 press and release the pointer on a button's centre
//   toggle PATH on|off         click a toggle when its value differs
//   slide PATH VALUE           move a slider to VALUE
//   ads fill on|off, ads latency S, ads outcome reward|close|fail-show,
//   ads show-seconds S, ads close
//   expect-ad-request KIND [npa=1|npa=none|keyword=K ...]   the last request of that kind
//   expect-ad-showing interstitial|rewarded|none, expect-banner yes|no
//   expect-event NAME KEY VALUE, expect-url URL, expect-vibrations N
// Widget commands check that the widget is active, interactable and on top at its centre, and
// then take one frame.
#include <fmt/format.h>

#include <cmath>
#include <sstream>

#include "platform/analytics.h"
#include "platform/canvas_group.h"
#include "platform/rect_transform.h"
#include "platform/simulated_ads.h"
#include "platform/ui_button.h"
#include "platform/ui_slider.h"
#include "platform/ui_system.h"
#include "platform/ui_toggle.h"
#include "platform/world.h"
#include "script_runner.h"
#include "services.h"

namespace ls {

namespace {

// [SECTION] Widgets ---------------------------------------------------------------------------

/// The widget of type T at `path`, checked to be pressable where the pointer would go.
template <class T>
T& reachable_widget(World& w, const std::string& path, const char* type) {
    // The checks run from the object outwards to what covers it, so the message names the first
    // obstacle met. fail() throws, so each pointer is known to be non-null below its own check.
    SceneObject* o = w.find(path);
    if (!o) ScriptRunner::fail("no object at " + path);
    if (!o->active_in_hierarchy()) ScriptRunner::fail(path + " is not active");
    T* widget = o->get_component<T>();
    if (!widget) ScriptRunner::fail(path + " has no " + type);
    if (!widget->enabled()) ScriptRunner::fail(path + ": its " + type + " is disabled");
    if (!widget->interactable) ScriptRunner::fail(path + " is not interactable");
    // The widget's own flag says nothing about the groups above it, so they are asked separately
    // and get their own message.
    if (!groups_interactable(*o))
        ScriptRunner::fail(path + " is not interactable: a OpacityGroup above it is not");
    AnchoredRect* r = o->get_component<AnchoredRect>();
    if (!r) ScriptRunner::fail(path + " has no AnchoredRect");
    UiSystem* ui = w.system<UiSystem>();
    if (!ui) ScriptRunner::fail("no UI system in this world");
    // The centre stands for the whole widget: one that is covered only at a corner passes, one
    // covered at its middle fails even if its edges are free.
    glm::vec2 c = r->rect().center();
    // This comparison decides whether the press would land. The raycast below only finds out what
    // to name in the message, and a null result means nothing at that point takes the pointer.
    if (ui->selectable_at(c) != widget) {
        SceneObject* top = ui->raycast(c);
        std::string at = fmt::format("({}, {})", c.x, c.y);
        if (!top)
            ScriptRunner::fail(path + " takes no pointer at its centre " + at +
                               " (a OpacityGroup alpha of 0 or blocksRaycasts off)");
        ScriptRunner::fail(top->path() + " is on top of " + path + " at its centre " + at);
    }
    return *widget;
}

/// Presses and releases the primary pointer at UI point `c`, then steps one frame.
void press_at(ScriptRunner& r, glm::vec2 c) {
    // Callers pass UI coordinates as rect() gives them, and the conversion uses the current screen
    // height. The position is set before the button, and both press and release are set before the
    // single step, so one frame gets the whole click.
    World& w = r.world();
    w.input().set_pointer(from_top_left(c, w.device().screen_size().y));
    w.input().set_pointer_button(0, true);
    w.input().set_pointer_button(0, false);
    r.step_frame();
}

// The object must have an AnchoredRect, as the pointer is not checked here. The click and toggle
// commands meet this by calling reachable_widget first.
glm::vec2 centre_of(Component& c) {
    return c.object().get_component<AnchoredRect>()->rect().center();
}

void add_widget_commands(ScriptRunner& runner) {
    runner.add_command("click", {1, 1, false, [](ScriptRunner& r, const ScriptLine& l) {
                                     Button& b =
                                         reachable_widget<Button>(r.world(), l.args[0], "Button");
                                     press_at(r, centre_of(b));
                                 }});
    runner.add_command("toggle", {2, 2, false, [](ScriptRunner& r, const ScriptLine& l) {
                                      // The wanted state is parsed before the widget is looked up,
                                      // so a bad word is reported even when the path is wrong too.
                                      bool want = script::parse_bool(l.args[1]);
                                      Toggle& t =
                                          reachable_widget<Toggle>(r.world(), l.args[0], "Toggle");
                                      // A press flips the toggle, so it is sent only when the
                                      // state differs: "on" for a toggle already on presses
                                      // nothing. That branch still steps a frame, so the command
                                      // takes one frame either way.
                                      if (t.is_on != want)
                                          press_at(r, centre_of(t));
                                      else
                                          r.step_frame();
                                  }});
    runner.add_command(
        "slide",
        {2, 2, false, [](ScriptRunner& r, const ScriptLine& l) {
             float v = script::parse_float(l.args[1]);
             Slider& s = reachable_widget<Slider>(r.world(), l.args[0], "Slider");
             // Both ends are allowed. With a range of 0 to 1, a value of 1 passes and 1.5 fails
             // here instead of being passed on to the slider.
             if (v < s.min_value || v > s.max_value)
                 ScriptRunner::fail(fmt::format("{} is outside the slider's range {} to {}", v,
                                                s.min_value, s.max_value));
             // The queued function holds a Ref rather than the reference, and tests both it and
             // is_interactable() when it runs, because the slider may be gone or switched off by
             // then.
             Ref<Slider> ref(&s);
             // The system pointer needs no check here, since reachable_widget has already failed
             // if the world has no UI system. The value is set directly, without moving the
             // pointer, and the step follows the queueing so that a frame runs before the next
             // command.
             r.world().system<UiSystem>()->queue([ref, v] {
                 if (Slider* target = ref.get(); target && target->is_interactable())
                     target->set_value(v);
             });
             r.step_frame();
         }});
}

// [SECTION] Ads -------------------------------------------------------------------------------

SimulatedAdNetwork& network(World& w) {
    // Failing here lets every ad command use the returned reference without a check of its own.
    auto* n = w.system<SimulatedAdNetwork>();
    if (!n) ScriptRunner::fail("no simulated ad network in this world");
    return *n;
}

AdKind parse_kind(const std::string& s) {
    // Words are compared with ad_kind_name, the same function the messages print from, so what a
    // script writes and what a failure shows are spelled alike.
    for (AdKind k : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded})
        if (s == ad_kind_name(k)) return k;
    ScriptRunner::fail("expected banner, interstitial or rewarded, got \"" + s + "\"");
}

// This steps no frame itself, so a script that needs the game to react must follow it with a
// command that does.
void ads_command(ScriptRunner& r, const ScriptLine& l) {
    SimulatedAdNetwork& n = network(r.world());
    const std::string& what = l.args[0];
    // The value is fetched only by the branches that need one. That is why "ads close" works with
    // one argument while "ads latency" fails with "ads latency needs a value".
    auto value = [&]() -> const std::string& {
        if (l.args.size() < 2) ScriptRunner::fail("ads " + what + " needs a value");
        return l.args[1];
    };
    if (what == "fill") {
        n.config().fill = script::parse_bool(value());
    } else if (what == "latency" || what == "show-seconds") {
        float s = script::parse_float(value());
        // Zero is accepted. The test comes before the assignment, so a rejected number leaves the
        // configuration as it was.
        if (s < 0) ScriptRunner::fail("expected seconds >= 0");
        (what == "latency" ? n.config().latency : n.config().show_seconds) = s;
    } else if (what == "outcome") {
        auto o = enum_table<AdOutcome>().parse(value());
        if (!o) ScriptRunner::fail("expected reward, close or fail-show");
        n.config().outcome = *o;
    } else if (what == "close") {
        if (!n.showing()) ScriptRunner::fail("no ad is showing");
        n.finish_showing();
    } else {
        ScriptRunner::fail("expected fill, latency, outcome, show-seconds or close");
    }
}

// Builds the text for failure messages, for example: keywords [a, b], extras {npa=1}. Empty lists
// still print their brackets.
std::string describe(const RecordedAdRequest& q) {
    std::string s = "keywords [";
    for (size_t i = 0; i < q.request.keywords.size(); ++i)
        s += (i ? ", " : "") + q.request.keywords[i];
    s += "], extras {";
    bool first = true;
    for (auto& [k, v] : q.request.extras) {
        s += (first ? "" : ", ") + k + "=" + v;
        first = false;
    }
    return s + "}";
}

void expect_ad_request(ScriptRunner& r, const ScriptLine& l) {
    AdKind kind = parse_kind(l.args[0]);
    const RecordedAdRequest* q = network(r.world()).last_request(kind);
    if (!q) ScriptRunner::fail(std::string("no ") + ad_kind_name(kind) + " request was made");
    // The command is registered with rest set, so all terms arrive as one string and are split at
    // whitespace here. With no terms, the command only checks that a request of this kind was
    // made.
    std::stringstream ss(l.args.size() > 1 ? l.args[1] : "");
    std::string term;
    while (ss >> term) {
        // The split is at the first equals sign, so "k=a=b" gives key "k" and value "a=b". A term
        // starting with the sign has no key and is refused, while "k=" asks for an empty value.
        auto eq = term.find('=');
        if (eq == std::string::npos || eq == 0)
            ScriptRunner::fail("expected KEY=VALUE or KEY=none, got \"" + term + "\"");
        std::string key = term.substr(0, eq), want = term.substr(eq + 1);
        bool ok;
        if (key == "keyword") {
            auto& k = q->request.keywords;
            ok = std::find(k.begin(), k.end(), want) != k.end();
        } else {
            auto it = q->request.extras.find(key);
            // The word "none" asks for the key to be absent. Otherwise the key must exist with
            // exactly this text, and the end test must come first because the iterator is
            // dereferenced after it.
            ok = want == "none" ? it == q->request.extras.end()
                                : it != q->request.extras.end() && it->second == want;
        }
        // Every term must hold; the first that does not ends the command and shows the whole
        // request.
        if (!ok)
            ScriptRunner::fail(std::string("the last ") + ad_kind_name(kind) + " request (" +
                               q->unit_id + ") has " + describe(*q));
    }
}

void add_ads_commands(ScriptRunner& runner) {
    runner.add_command("ads", {1, 2, false, ads_command});
    runner.add_command("expect-ad-request", {1, 2, true, expect_ad_request});
    runner.add_command("expect-ad-showing",
                       {1, 1, false, [](ScriptRunner& r, const ScriptLine& l) {
                            Ad* showing = network(r.world()).showing();
                            std::string got = showing ? ad_kind_name(showing->kind()) : "none";
                            // The result is dropped: the call is there to reject a misspelled
                            // kind. Without it, a typo would be reported as a mismatch with the ad
                            // on screen.
                            if (l.args[0] != "none") parse_kind(l.args[0]);
                            if (got != l.args[0]) ScriptRunner::fail("showing: " + got);
                        }});
    runner.add_command("expect-banner", {1, 1, false, [](ScriptRunner& r, const ScriptLine& l) {
                                             bool want = script::parse_bool(l.args[0]);
                                             bool got = network(r.world()).visible_banner();
                                             if (got != want)
                                                 ScriptRunner::fail(got ? "a banner is visible"
                                                                        : "no banner is visible");
                                         }});
}

// [SECTION] Analytics and device ----------------------------------------------------------------

void expect_event(ScriptRunner& r, const ScriptLine& l) {
    auto* a = r.world().system<Analytics>();
    if (!a) ScriptRunner::fail("no analytics sink in this world");
    const std::string &name = l.args[0], &key = l.args[1], &value = l.args[2];
    // Collects the parameters of the events with this name that did not match, so a failure can
    // show what was recorded instead.
    std::string seen;
    for (const AnalyticsEvent& e : a->events()) {
        if (e.name != name) continue;
        auto it = e.params.find(key);
        // One matching event anywhere in the list is enough, and values are compared as text, so
        // "1" does not match "1.0".
        if (it != e.params.end() && it->second == value) return;
        for (auto& [k, v] : e.params) seen += (seen.empty() ? "" : "; ") + k + "=" + v;
    }
    ScriptRunner::fail("no such event" +
                       (seen.empty() ? " named " + name : "; " + name + " events had " + seen));
}

void add_device_commands(ScriptRunner& runner) {
    // With rest set, the last argument takes the remainder of the line, so an expected value may
    // contain spaces.
    runner.add_command("expect-event", {3, 3, true, expect_event});
    runner.add_command("expect-url",
                       {1, 1, true, [](ScriptRunner& r, const ScriptLine& l) {
                            auto& urls = r.world().device().opened_urls();
                            // Any URL opened so far satisfies this, not just the latest. The
                            // message names only the last one, and tests for an empty list before
                            // calling back().
                            if (std::find(urls.begin(), urls.end(), l.args[0]) == urls.end())
                                ScriptRunner::fail(urls.empty()
                                                       ? "no URL was opened"
                                                       : "the last URL opened was " + urls.back());
                        }});
    runner.add_command(
        "expect-vibrations",
        {1, 1, false, [](ScriptRunner& r, const ScriptLine& l) {
             long want = script::parse_long(l.args[0]);
             int got = r.world().device().vibrate_count();
             // The count must be equal, not merely reached: expecting 2 fails after 3 vibrations.
             if (got != want)
                 ScriptRunner::fail("the device vibrated " + std::to_string(got) + " times");
         }});
}

}  // namespace

// The three groups use distinct names, so their order does not matter. add_command replaces a
// command of the same name, so one registered after this call wins over these.
void install_service_commands(ScriptRunner& runner) {
    add_widget_commands(runner);
    add_ads_commands(runner);
    add_device_commands(runner);
}

}  // namespace ls
