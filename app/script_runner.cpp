/*
 * Runs a scenario, a text with one command a line, against a World and reports the first failure
 * as an exit code and a message. load_file and load_text only collect lines and parse errors;
 * run() checks and splits each line by the shape its command was registered with, and only then
 * executes them in order. Commands are lambdas in a table filled by the constructor and by
 * add_command, so extra ones have to be added before run(). They advance the world through
 * step_frame, and run() turns a ScriptFailure or LoadError into the report.
 */
#include <fmt/format.h>

#include "script_runner.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/reflection.h"
#include "platform/scene_loader.h"
#include "platform/world.h"

namespace ls {

namespace script {

// The spellings are matched exactly, so "Yes" or "1" is a failure and not a guess.
bool parse_bool(const std::string& s) {
    if (s == "yes" || s == "on" || s == "true") return true;
    if (s == "no" || s == "off" || s == "false") return false;
    ScriptRunner::fail("expected yes/no (or on/off), got \"" + s + "\"");
}

float parse_float(const std::string& s) {
    try {
        size_t used = 0;
        float v = std::stof(s, &used);
        // The count of used characters refuses a number with something behind it, such as "1.5x";
        // stof also reads "inf" and "nan", which isfinite refuses. Its exceptions are swallowed
        // below so that each bad input ends in the same message.
        if (used == s.size() && std::isfinite(v)) return v;
    } catch (...) {
    }
    ScriptRunner::fail("expected a number, got \"" + s + "\"");
}

long parse_long(const std::string& s) {
    try {
        size_t used = 0;
        long v = std::stol(s, &used);
        // "12.5" stops at the dot with 2 of 4 characters used, so it is refused and not cut to 12.
        if (used == s.size()) return v;
    } catch (...) {
    }
    ScriptRunner::fail("expected a whole number, got \"" + s + "\"");
}

}  // namespace script

namespace {

std::string trim(const std::string& s) {
    // The carriage return is in the set so that scenarios with Windows line ends read the same. A
    // string of nothing but blanks gives an empty one.
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

/// The rest-of-line argument may be quoted to keep leading or trailing spaces.
std::string unquote(const std::string& s) {
    // The size test keeps a lone quote from counting as both ends. One outer pair is removed and
    // quotes inside stay, so "" stands for an empty argument.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

/// "TYPE.FIELD" on the first active component of that type.
std::pair<Component*, const FieldInfo*> component_field(World& w, const std::string& ref_text) {
    // The first dot splits the reference. Each lookup that finds nothing ends in its own failure,
    // so callers use both pointers without a null check.
    auto dot = ref_text.find('.');
    if (dot == std::string::npos)
        ScriptRunner::fail("expected TYPE.FIELD, got \"" + ref_text + "\"");
    std::string type = ref_text.substr(0, dot), field = ref_text.substr(dot + 1);
    const TypeInfo* info = w.types().find(type);
    if (!info) ScriptRunner::fail("no component type " + type);
    const FieldInfo* f = info->field(field);
    if (!f) ScriptRunner::fail(type + " has no field " + field);
    Component* c = w.find_component_by_name(type);
    if (!c) ScriptRunner::fail("no active " + type + " in the scene");
    return {c, f};
}

// Text that is not JSON becomes a string, so a plain word needs no quotes: 5 is a number, true a
// bool, hello a string.
Json parse_value(const std::string& text) {
    try {
        return SceneLoader::parse_json(text, "(argument)");
    } catch (const LoadError&) {
        return Json(text);
    }
}

bool json_equal(const Json& got, const Json& want) {
    // The tolerance is absolute for small values and relative for large ones: 0.0001 around 0.5,
    // but 0.02 around 200. Integers pass through it too.
    if (got.is_number() && want.is_number())
        return std::abs(got.get<double>() - want.get<double>()) <=
               1e-4 * std::max(1.0, std::abs(want.get<double>()));
    // An argument that looks like a number or bool was parsed as one, even for a text field. A
    // field holding the string 5 therefore matches the wanted number 5 through its JSON text.
    if (got.is_string() && !want.is_string()) return got.get<std::string>() == want.dump();
    return got == want;
}

std::string show(const Json& j) {
    // Strings come out without JSON quotes, so the result can be compared with an argument as well
    // as shown.
    return j.is_string() ? j.get<std::string>() : j.dump();
}

/// `call TYPE.HANDLER [ARG]`: the argument is read as a bool, a number or else a string.
void call_handler(World& w, const ScriptLine& l) {
    const std::string& ref_text = l.args[0];
    auto dot = ref_text.find('.');
    if (dot == std::string::npos) ScriptRunner::fail("expected TYPE.HANDLER");
    std::string type = ref_text.substr(0, dot), handler = ref_text.substr(dot + 1);
    Component* c = w.find_component_by_name(type);
    if (!c) ScriptRunner::fail("no active " + type + " in the scene");
    const HandlerInfo* h = c->type().handler(handler);
    if (!h) ScriptRunner::fail(type + " has no handler " + handler);
    Value arg;
    if (l.args.size() > 1) {
        Json j = parse_value(l.args[1]);
        // Integers are tested before numbers in general, because is_number() holds for them as
        // well. Whatever is left, including null, a list or an object, is passed as the text that
        // was typed.
        if (j.is_boolean())
            arg = j.get<bool>();
        else if (j.is_number_integer())
            arg = j.get<int>();
        else if (j.is_number())
            arg = j.get<float>();
        else
            arg = l.args[1];
    }
    // Without an argument, arg is still a default Value here, and coerce_value decides whether the
    // handler accepts that.
    Value converted;
    if (!coerce_value(arg, h->arg, converted))
        ScriptRunner::fail("argument " + value_text(arg) + " does not fit " + ref_text);
    h->call(*c, converted);
}

}  // namespace

ScriptRunner::ScriptRunner(World& world) : world_(world) {
    register_core_commands();
}

void ScriptRunner::add_command(const std::string& name, CommandSpec ref_text) {
    // Assignment through the index replaces a command already registered under the name, so a
    // caller can override a core one.
    commands_[name] = std::move(ref_text);
}

// Nothing is thrown or returned on failure: the message goes to parse_errors_, and run() reports
// the first of them without executing a line.
void ScriptRunner::load_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        parse_errors_.push_back(path + ": cannot open the scenario");
        return;
    }
    // One byte past the limit tells a file that is too large (or endless) without reading it all.
    std::string text(kMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer puts the stream in a failed state, which is expected;
    // gcount() tells how much arrived, and the padding is cut off.
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) {
        long line = 1 + std::count(text.begin(), text.end() - 1, '\n');
        parse_errors_.push_back(path + ":" + std::to_string(line) +
                                ": the scenario is larger than " + std::to_string(kMaxFileBytes) +
                                " bytes");
        return;
    }
    load_text(text, path);
}

void ScriptRunner::load_text(const std::string& text, const std::string& label) {
    label_ = label;
    std::stringstream ss(text);
    std::string raw;
    int n = 0;
    while (std::getline(ss, raw)) {
        ++n;
        // Measured before trimming, so blanks at the ends count. Lines collected earlier stay in
        // lines_, but run() stops at the parse error before it reaches them.
        if (raw.size() > kMaxLineLength) {
            parse_errors_.push_back(label + ":" + std::to_string(n) + ": line longer than " +
                                    std::to_string(kMaxLineLength) + " characters");
            return;
        }
        std::string line = trim(raw);
        // A # opens a comment only as the first character after trimming; further along it belongs
        // to the arguments. Skipped lines are still counted in n, which keeps reported numbers
        // true to the file.
        if (line.empty() || line[0] == '#') continue;
        ScriptLine l;
        l.number = n;
        l.text = line;
        size_t sp = line.find_first_of(" \t");
        l.command = line.substr(0, sp);
        // For now args holds at most one entry, the whole rest of the line, because how to split
        // it depends on the command's registered shape.
        if (sp != std::string::npos) l.args.push_back(trim(line.substr(sp)));  // split in run()
        lines_.push_back(std::move(l));
    }
}

// The commands here advance the world through this function, so after_frame is called once for
// each frame they run.
void ScriptRunner::step_frame() {
    world_.step(frame_delta);
    if (after_frame) after_frame();
}

// The condition is tested before each frame and once more after the last. A condition that already
// holds costs no frame, and a limit of 0 still tests it once.
bool ScriptRunner::step_until(const std::function<bool()>& done, long max_frames) {
    for (long i = 0; i < max_frames; ++i) {
        if (done()) return true;
        step_frame();
        // On a quit request no further frame is run, and the answer is whether the condition holds
        // by then.
        if (world_.device().quit_requested()) return done();
    }
    return done();
}

// Gives 0 on success and 1 on failure, with the message left in error_. The split below replaces
// the raw rest of each line in args, so loaded lines are good for one run.
int ScriptRunner::run() {
    // Marks the end of the log so far; expect-log and expect-no-log search from here and do not
    // see earlier lines.
    log_start = world_.log().captured().size();
    auto report = [&](const ScriptLine* l, const std::string& msg) {
        error_ = l ? label_ + ":" + std::to_string(l->number) + ": " + l->text + ": " + msg : msg;
        return 1;
    };
    if (!parse_errors_.empty()) return report(nullptr, parse_errors_.front());
    // Split every line by its command's shape before running any of them.
    for (auto& l : lines_) {
        auto it = commands_.find(l.command);
        if (it == commands_.end()) return report(&l, "unknown command \"" + l.command + "\"");
        const CommandSpec& ref_text = it->second;
        std::string rest = l.args.empty() ? "" : l.args[0];
        l.args.clear();
        std::stringstream ss(rest);
        std::string tok;
        // With rest set, the last argument takes the remainder of the line and only those before
        // it are single words. For expect-text fixed is 1, so "/a/b Hello there" splits into /a/b
        // and Hello there.
        int fixed = ref_text.rest ? ref_text.max_args - 1 : ref_text.max_args;
        while (static_cast<int>(l.args.size()) < fixed && ss >> tok) l.args.push_back(tok);
        std::string remainder;
        std::getline(ss, remainder);
        remainder = trim(remainder);
        // The test is on the text before unquoting, so a quoted empty string still counts as an
        // argument; expect-text can ask for an empty text that way.
        if (ref_text.rest && !remainder.empty())
            l.args.push_back(unquote(remainder));
        else if (!remainder.empty())
            return report(&l, "too many arguments");
        int n = static_cast<int>(l.args.size());
        if (n < ref_text.min_args || n > ref_text.max_args)
            return report(&l, "expected " + std::to_string(ref_text.min_args) +
                                  (ref_text.max_args != ref_text.min_args
                                       ? "-" + std::to_string(ref_text.max_args)
                                       : "") +
                                  " arguments, got " + std::to_string(n));
    }
    for (auto& l : lines_) {
        try {
            // The lookup cannot miss, as the loop above has found each command already. Exceptions
            // other than the two caught below leave run().
            commands_.at(l.command).run(*this, l);
        } catch (const ScriptFailure& f) {
            return report(&l, f.message);
        } catch (const LoadError& e) {
            return report(&l, e.what());
        }
        // A quit ends the scenario as a success, and the lines after it are not executed.
        if (quit_ || world_.device().quit_requested()) break;
    }
    return 0;
}

void ScriptRunner::register_core_commands() {
    register_flow_commands();
    register_expectations();
}

void ScriptRunner::register_flow_commands() {
    // The lambdas capture this reference, which binds them to the World itself and not to the
    // local name. They stay valid after the return for as long as the World exists.
    auto& w = world_;
    add_command("frames", {1, 1, false, [](ScriptRunner& r, const ScriptLine& l) {
                               // The quit request is checked before each frame, so a long wait
                               // ends early. Zero or a negative count runs no frame.
                               long n = script::parse_long(l.args[0]);
                               for (long i = 0; i < n && !r.world().device().quit_requested(); ++i)
                                   r.step_frame();
                           }});
    add_command("seconds", {1, 1, false, [](ScriptRunner& r, const ScriptLine& l) {
                                float s = script::parse_float(l.args[0]);
                                // Rounded to the nearest whole frame: 0.5 s at a frame delta of
                                // 0.02 s is 25 frames, while a time below half a frame runs none.
                                long n = std::lround(s / r.frame_delta);
                                for (long i = 0; i < n && !r.world().device().quit_requested(); ++i)
                                    r.step_frame();
                            }});
    add_command("until-scene",
                {1, 2, false, [&w](ScriptRunner& r, const ScriptLine& l) {
                     // The limit is in simulated seconds and turned into frames below, so a slow
                     // machine does not shorten it. At a delta of 0.02 s the default of 60 s is
                     // 3000 frames.
                     float limit = l.args.size() > 1 ? script::parse_float(l.args[1]) : 60.0f;
                     std::string name = l.args[0];
                     if (!r.step_until([&] { return w.scene_is(name); },
                                       std::lround(limit / r.frame_delta)))
                         ScriptRunner::fail("still in scene \"" + w.scene_name() + "\" after " +
                                            fmt::format("{}", limit) + " s");
                 }});
    // Waits for what happens beside the frames (a contract proven in a process of its own).
    add_command("until-active", {1, 2, false, [&w](ScriptRunner& r, const ScriptLine& l) {
                                     float limit =
                                         l.args.size() > 1 ? script::parse_float(l.args[1]) : 60.0f;
                                     auto active = [&] {
                                         // Looked up again on each test, so an object created
                                         // while waiting is found; until it exists it counts as
                                         // not active.
                                         SceneObject* o = w.find(l.args[0]);
                                         return o && o->active_in_hierarchy();
                                     };
                                     if (!r.step_until(active, std::lround(limit / r.frame_delta)))
                                         ScriptRunner::fail(l.args[0] + " is not active after " +
                                                            fmt::format("{}", limit) + " s");
                                 }});
    add_command("call",
                {1, 2, false, [&w](ScriptRunner&, const ScriptLine& l) { call_handler(w, l); }});
    add_command("key",
                {2, 2, false, [&w](ScriptRunner& r, const ScriptLine& l) {
                     const std::string& key = l.args[0];
                     const std::string& how = l.args[1];
                     // These keys are single presses with no held state, which is why down and up
                     // are refused for them.
                     static const std::pair<const char*, NavKey> nav[] = {{"up", NavKey::Up},
                                                                          {"down", NavKey::Down},
                                                                          {"left", NavKey::Left},
                                                                          {"right", NavKey::Right},
                                                                          {"enter", NavKey::Press}};
                     for (const auto& [name, k] : nav)
                         if (key == name) {
                             if (how != "tap") ScriptRunner::fail("menu keys only tap");
                             // The device kind is set before the press, so the frame that follows
                             // runs with both in place.
                             w.input().set_last_kind(InputKind::KeyboardMouse);
                             w.input().press_nav(k);
                             r.step_frame();
                             return;
                         }
                     if (key != "back" && key != "c")
                         ScriptRunner::fail("keys are back, c, up, down, left, right and enter");
                     // back and c are held switches: after "down" the key stays pressed over the
                     // following commands until an "up" releases it.
                     auto set = [&](bool down) {
                         if (key == "back")
                             w.input().set_back(down);
                         else
                             w.input().set_key_c(down);
                     };
                     if (how == "down")
                         set(true);
                     else if (how == "up")
                         set(false);
                     else if (how == "tap") {
                         set(true);
                         // A tap takes two frames, one with the key down and one with it up.
                         // Without the first, the press would be undone before any frame had run
                         // with it.
                         r.step_frame();
                         set(false);
                         r.step_frame();
                     } else
                         ScriptRunner::fail("expected down, up or tap");
                 }});
    add_command("set-pref", {3, 3, false, [&w](ScriptRunner&, const ScriptLine& l) {
                                 // The second word picks both the parser and the store.
                                 // expect-pref later chooses its comparison by the stored type, so
                                 // the two have to agree.
                                 if (l.args[1] == "int")
                                     w.prefs().set_int64(l.args[0], script::parse_long(l.args[2]));
                                 else if (l.args[1] == "float")
                                     w.prefs().set_float(l.args[0], script::parse_float(l.args[2]));
                                 else
                                     ScriptRunner::fail("expected int or float");
                             }});
    add_command(
        "network",
        {1, 1, false, [&w](ScriptRunner&, const ScriptLine& l) {
             const std::string& n = l.args[0];
             if (n == "none")
                 w.device().force_reachability(NetworkReachability::NotReachable);
             else if (n == "carrier")
                 w.device().force_reachability(NetworkReachability::ReachableViaCarrierDataNetwork);
             else if (n == "lan")
                 w.device().force_reachability(NetworkReachability::ReachableViaLocalAreaNetwork);
             else
                 ScriptRunner::fail("expected none, carrier or lan");
         }});
    add_command(
        "set-field",
        {2, 2, true, [&w](ScriptRunner&, const ScriptLine& l) {
             auto [c, f] = component_field(w, l.args[0]);
             if (!f->scalar)
                 ScriptRunner::fail(l.args[0] + " is not a bool, number, string or enum field");
             // Carries the command name, the object's path and the field into the load, in place
             // of the scene file a normal load has.
             LoadContext ctx;
             ctx.file = "set-field";
             ctx.object_path = c->object().path();
             ctx.field = l.args[0];
             Json v = parse_value(l.args[1]);
             // A string field takes the typed text even when it looks like something else: 42 was
             // parsed as a number and is put back as the text 42.
             if (f->type_name == std::string("string") && !v.is_string()) v = l.args[1];
             f->load(c, v, ctx);
         }});
    add_command("quit",
                {0, 0, false, [](ScriptRunner& r, const ScriptLine&) { r.request_quit(); }});
}

void ScriptRunner::register_expectations() {
    auto& w = world_;
    add_command("expect-scene",
                {1, 1, false, [&w](ScriptRunner&, const ScriptLine& l) {
                     if (!w.scene_is(l.args[0]))
                         ScriptRunner::fail("the scene is \"" + w.scene_name() + "\"");
                 }});
    add_command("expect-pref",
                {2, 2, false, [&w](ScriptRunner&, const ScriptLine& l) {
                     const std::string& key = l.args[0];
                     auto type = w.prefs().type_of(key);
                     // The word absent is handled before any number is parsed, and is the only
                     // expectation a missing key can meet.
                     if (l.args[1] == "absent") {
                         if (type) ScriptRunner::fail("the key is present (" + *type + ")");
                         return;
                     }
                     if (!type) ScriptRunner::fail("the key is absent");
                     if (*type == "int") {
                         long want = script::parse_long(l.args[1]);
                         auto got = w.prefs().get_int64(key);
                         // An empty optional compares unequal to any number, so an unreadable
                         // value fails here too and gets its own message.
                         if (got != want)
                             ScriptRunner::fail(got ? "got " + std::to_string(*got)
                                                    : "the value is not a number");
                     } else {
                         float want = script::parse_float(l.args[1]);
                         float got = w.prefs().get_float(key).value_or(0);
                         if (std::abs(got - want) > 1e-4f)
                             ScriptRunner::fail(fmt::format("got {}", got));
                     }
                 }});
    add_command("expect-active",
                {2, 2, false, [&w](ScriptRunner&, const ScriptLine& l) {
                     bool want = script::parse_bool(l.args[1]);
                     SceneObject* o = nullptr;
                     // A leading slash means an object's path; anything else is read as TYPE.FIELD
                     // and followed to the object that field refers to.
                     if (!l.args[0].empty() && l.args[0][0] == '/') {
                         o = w.find(l.args[0]);
                         if (!o) ScriptRunner::fail("no object at " + l.args[0]);
                     } else {
                         auto [c, f] = component_field(w, l.args[0]);
                         if (!f->object)
                             ScriptRunner::fail(l.args[0] + " is not an object reference");
                         o = f->object(c);
                         if (!o) ScriptRunner::fail(l.args[0] + " refers to no object");
                     }
                     // Compares the state in the hierarchy, so an object under an inactive parent
                     // counts as inactive.
                     if (o->active_in_hierarchy() != want)
                         ScriptRunner::fail(o->path() + (want ? " is inactive" : " is active"));
                 }});
    add_command("expect-text",
                {2, 2, true, [&w](ScriptRunner&, const ScriptLine& l) {
                     SceneObject* o = w.find(l.args[0]);
                     if (!o) ScriptRunner::fail("no object at " + l.args[0]);
                     for (size_t i = 0; i < o->component_count(); ++i) {
                         Component* c = o->component(i);
                         // Found by the name of the field and not by component type. The first
                         // component that has such a field decides, and later ones are not looked
                         // at.
                         if (const FieldInfo* f = c->type().field("text")) {
                             Json got = f->save(c);
                             if (show(got) != l.args[1])
                                 ScriptRunner::fail("the text is \"" + show(got) + "\"");
                             return;
                         }
                     }
                     ScriptRunner::fail(l.args[0] + " has no text");
                 }});
    add_command("expect-log", {1, 1, true, [&w](ScriptRunner& r, const ScriptLine& l) {
                                   if (!w.log().contains(l.args[0], r.log_start))
                                       ScriptRunner::fail("no such line was logged");
                               }});
    add_command("expect-no-log", {1, 1, true, [&w](ScriptRunner& r, const ScriptLine& l) {
                                      if (w.log().contains(l.args[0], r.log_start))
                                          ScriptRunner::fail("the line was logged");
                                  }});
    add_command("expect-field", {2, 2, true, [&w](ScriptRunner&, const ScriptLine& l) {
                                     auto [c, f] = component_field(w, l.args[0]);
                                     Json got = f->save(c);
                                     // The wanted value is parsed as JSON where possible, so
                                     // numbers compare with the tolerance of json_equal and not by
                                     // their spelling.
                                     if (!json_equal(got, parse_value(l.args[1])))
                                         ScriptRunner::fail("got " + show(got));
                                 }});
    add_command("expect-timescale",
                {1, 1, false, [&w](ScriptRunner&, const ScriptLine& l) {
                     float want = script::parse_float(l.args[0]);
                     // A small tolerance, because the wanted value went through decimal text and
                     // the scale may be the result of arithmetic.
                     if (std::abs(w.time().scale() - want) > 1e-5f)
                         ScriptRunner::fail(fmt::format("the time scale is {}", w.time().scale()));
                 }});
}

}  // namespace ls
