// Index of this file:
// [SECTION] Parameters
// [SECTION] States and behaviour callbacks
// [SECTION] The animation update
// [SECTION] Inverse kinematics
// [SECTION] Registration
#include "platform/animation/animator.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/animation/state_machine_behaviour.h"
#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

// [SECTION] Parameters ------------------------------------------------------------------------

void Animator::ensure_parameters() const {
    // values_ runs parallel to the controller's parameter list, one float for each. It is rebuilt
    // with the defaults when the controller pointer changes, so values set on the previous
    // controller are lost. With no controller the list is empty.
    const AnimatorController* c = controller.get();
    if (params_for_ == c) return;
    params_for_ = c;
    values_.clear();
    if (c)
        for (auto& p : c->parameters) values_.push_back(p.value);
}

// insert reports whether the key is new, so each key logs one line in this animator's life. The ?
// and ! prefixes keep a missing name and a wrong type as separate warnings for the same parameter.
void Animator::warn_once(const std::string& key, const std::string& line) const {
    if (warned_.insert(key).second) log_line(line);
}

// Gives an index that fits both controller->parameters and values_, because ensure_parameters has
// just matched the two. Callers must treat -1 as absent: setters then do nothing and getters
// return false or 0.
int Animator::parameter(const std::string& name, AnimatorParamType want, const char* what) const {
    ensure_parameters();
    int i = controller ? controller->find_parameter(name) : -1;
    if (i < 0) {
        warn_once("?" + name, "Animator " + object().path() + ": no parameter \"" + name + "\"");
        return -1;
    }
    AnimatorParamType type = controller->parameters[static_cast<size_t>(i)].type;
    if (type != want) {
        warn_once("!" + name, "Animator " + object().path() + ": parameter \"" + name + "\" is a " +
                                  enum_table<AnimatorParamType>().name_of(type) +
                                  " parameter, not " + what);
        return -1;
    }
    return i;
}

void Animator::set_bool(const std::string& name, bool value) {
    if (int i = parameter(name, AnimatorParamType::Bool, "Bool"); i >= 0)
        values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

bool Animator::get_bool(const std::string& name) const {
    int i = parameter(name, AnimatorParamType::Bool, "Bool");
    return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}

void Animator::set_int(const std::string& name, int value) {
    if (int i = parameter(name, AnimatorParamType::Int, "Int"); i >= 0)
        values_[static_cast<size_t>(i)] = static_cast<float>(value);
}

int Animator::get_int(const std::string& name) const {
    int i = parameter(name, AnimatorParamType::Int, "Int");
    // Values of every type are stored as floats, so the int is rounded back instead of cut off.
    return i >= 0 ? static_cast<int>(std::lround(values_[static_cast<size_t>(i)])) : 0;
}

void Animator::set_float(const std::string& name, float value) {
    if (int i = parameter(name, AnimatorParamType::Float, "Float"); i >= 0)
        values_[static_cast<size_t>(i)] = value;
}

float Animator::get_float(const std::string& name) const {
    int i = parameter(name, AnimatorParamType::Float, "Float");
    return i >= 0 ? values_[static_cast<size_t>(i)] : 0.0f;
}

void Animator::set_trigger(const std::string& name) {
    // Stays at 1 until a transition that tests this trigger fires in update(). Setting it twice
    // before then has the effect of setting it once.
    if (int i = parameter(name, AnimatorParamType::Trigger, "Trigger"); i >= 0)
        values_[static_cast<size_t>(i)] = 1;
}

// The conditions are joined by and, so an empty list holds and leaves the decision to the exit
// time alone. The parameter indexes are used directly on values_, which therefore must already
// match the controller; update() sees to that through sync_graph().
bool Animator::conditions_hold(const AnimatorController::CompiledTransition& t) const {
    using Op = AnimatorCondition::Op;
    for (auto& c : t.conditions) {
        float v = values_[static_cast<size_t>(c.parameter)];
        bool ok = false;
        switch (c.op) {
            case Op::IsTrue:
                // A set trigger is stored as 1, so it passes this test just as a true bool does.
                ok = v != 0;
                break;
            case Op::IsFalse:
                ok = v == 0;
                break;
            case Op::Greater:
                ok = v > c.threshold;
                break;
            case Op::Less:
                ok = v < c.threshold;
                break;
            case Op::Equal:
                ok = v == c.threshold;
                break;
            case Op::NotEqual:
                ok = v != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// [SECTION] States and behaviour callbacks ------------------------------------------------------

AnimatorStateInfo Animator::info_of(int state, float state_time) const {
    AnimatorStateInfo info;
    // A state index has meaning just for the graph it came from. After a controller swap, and
    // until sync_graph() runs, the default info is returned instead of reading the new graph with
    // an old index.
    if (!controller || state < 0 || controller.get() != graph_for_ ||
        state >= static_cast<int>(controller->compiled_states().size()))
        return info;
    const auto& cs = controller->compiled_states()[static_cast<size_t>(state)];
    const auto& node = controller->nodes()[static_cast<size_t>(cs.node)];
    info.name = node.name;
    info.path = node.path;
    info.length = cs.data->length;
    info.loop = cs.data->loop;
    // Three seconds into a state of length 2 gives 1.5 when it loops, so whole passes are counted,
    // and 1.0 when it does not.
    info.normalized_time = state_time / cs.data->length;
    if (!info.loop) info.normalized_time = std::min(info.normalized_time, 1.0f);
    return info;
}

AnimatorStateInfo Animator::current_state() const {
    return info_of(state_, state_time_);
}

bool Animator::is_in_state(const std::string& name_or_path) const {
    return current_state().is_name(name_or_path);
}

bool Animator::contains(int node, int state) const {
    // Whether `node` is the state itself or one of the sub-graphs around it.
    const auto& nodes = controller->nodes();
    // A compiled state index and a node index are different numbers, so the state is first turned
    // into its node. The walk then climbs the parents until a negative index marks the top.
    for (int n = controller->compiled_states()[static_cast<size_t>(state)].node; n >= 0;
         n = nodes[static_cast<size_t>(n)].parent)
        if (n == node) return true;
    return false;
}

template <class F>
void Animator::each_behaviour(int state, F&& fn) {
    // `fn` may register more behaviours: index, and read the size each time.
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        StateMachineBehaviour* b = behaviours_[i].behaviour.get();
        // The controller is tested on each pass because a callback may have cleared it.
        if (!b || !b->is_active_and_enabled() || !controller) continue;
        // The attachment name is looked up once for each controller and the result kept, so a name
        // that is not in the graph is logged once for that graph and not every frame.
        if (behaviours_[i].resolved_for != controller.get()) {
            behaviours_[i].resolved_for = controller.get();
            behaviours_[i].node = controller->find_node(b->attach_to);
            if (behaviours_[i].node < 0)
                log_line(b->type_name() + " " + b->object().path() + ": the animator's graph has " +
                         "no state or sub-graph \"" + b->attach_to + "\"");
        }
        int node = behaviours_[i].node;
        // A negative state means no filter by state: the caller gets every attached behaviour and
        // does its own check, as the sub-graph callbacks in switch_to() do.
        if (node >= 0 && (state < 0 || contains(node, state))) fn(*b, node);
    }
}

void Animator::switch_to(int state, float normalized_time) {
    // One request is kept, so when callbacks ask for several states the last one wins. Switching
    // right here would start a second round of exits and entries in the middle of the first.
    if (switching_) {  // a callback asked for another state: go there once this switch is done
        pending_state_ = state;
        pending_time_ = normalized_time;
        return;
    }
    const auto& nodes = controller->nodes();
    auto sub_graphs_around = [&](int s) {  // innermost first; none before the first state
        std::vector<int> v;
        if (s < 0) return v;
        int n = controller->compiled_states()[static_cast<size_t>(s)].node;
        for (n = nodes[static_cast<size_t>(n)].parent; n >= 0;
             n = nodes[static_cast<size_t>(n)].parent)
            v.push_back(n);
        return v;
    };
    // Sub-graphs found in both lists are neither left nor entered. Going from A/B/x to A/C/y calls
    // exit x, exit B, enter C, enter y, and A hears nothing.
    auto has = [](const std::vector<int>& v, int n) {
        return std::find(v.begin(), v.end(), n) != v.end();
    };
    auto machine = [&](int sub, bool entering) {
        const std::string& path = nodes[static_cast<size_t>(sub)].path;
        each_behaviour(-1, [&](StateMachineBehaviour& b, int node) {
            if (node != sub) return;
            if (entering)
                b.on_state_machine_enter(*this, path);
            else
                b.on_state_machine_exit(*this, path);
        });
    };
    switching_ = true;
    int from = state_;
    std::vector<int> left = sub_graphs_around(from), entered = sub_graphs_around(state);
    if (from >= 0) {
        // Taken while state_ still names the old state, so exit callbacks receive the time at
        // which it was left.
        AnimatorStateInfo old = info_of(from, state_time_);
        each_behaviour(from,
                       [&](StateMachineBehaviour& b, int) { b.on_state_exit(*this, old, 0); });
        for (int sub : left)
            if (!has(entered, sub)) machine(sub, false);
    }
    state_ = state;
    // The start is given as a fraction of the length: 0.5 in a state of 4 seconds starts at 2
    // seconds.
    state_time_ =
        normalized_time * controller->compiled_states()[static_cast<size_t>(state)].data->length;
    // Lets fire_events() include an event that sits exactly at the starting time.
    fresh_ = true;
    // The list is innermost first, so it is read backwards to enter the outer sub-graphs before
    // the inner ones.
    for (auto it = entered.rbegin(); it != entered.rend(); ++it)
        if (!has(left, *it)) machine(*it, true);
    AnimatorStateInfo info = info_of(state_, state_time_);
    each_behaviour(state_,
                   [&](StateMachineBehaviour& b, int) { b.on_state_enter(*this, info, 0); });
    // Cleared before the pending request is taken, otherwise the call below would just store it
    // again.
    switching_ = false;
    if (pending_state_ >= 0) {
        // Emptied before the nested switch, so that callbacks of that switch can leave a new
        // request of their own.
        int next = std::exchange(pending_state_, -1);
        switch_to(next, pending_time_);
    }
}

bool Animator::play(const std::string& name, float normalized_time) {
    int s = controller ? controller->find_state(name) : -1;
    if (s < 0) {
        log_line("Animator " + object().path() + ": no state \"" + name + "\" to play");
        return false;
    }
    // Must come before the switch. With a newly assigned controller, sync_graph() resets state_ to
    // -1, and if that waited for the next update the state chosen here would be thrown away.
    sync_graph();
    switch_to(s, std::max(normalized_time, 0.0f));
    return true;
}

void Animator::add_behaviour(StateMachineBehaviour& b) {
    // Drops destroyed behaviours, then ignores one that is already listed, so attaching twice does
    // not double its callbacks. The new slot has no resolved controller, which makes
    // each_behaviour() look up its node on first use.
    std::erase_if(behaviours_, [](const BehaviourSlot& s) { return !s.behaviour; });
    for (auto& s : behaviours_)
        if (s.behaviour == &b) return;
    behaviours_.push_back(BehaviourSlot{&b, nullptr, -1});
}

// [SECTION] The animation update ----------------------------------------------------------------

void Animator::fire_events(float before, float after, bool fresh) {
    // Both times are in state lengths, with whole passes counted for a loop. after is below before
    // when a non-looping state was started beyond its end: a start at 1.5 is held to 1, and
    // nothing fires.
    if (events.empty() || after < before || !controller || controller.get() != graph_for_) return;
    // The state's own name and path, read in place: no copy of them each frame.
    const auto& cs = controller->compiled_states()[static_cast<size_t>(state_)];
    const auto& node = controller->nodes()[static_cast<size_t>(cs.node)];
    bool loop = cs.data->loop;
    // Events fire in list order, not in order of time. A call may switch the state, but node stays
    // the old one, so the remaining events passed in that state still fire.
    for (size_t i = 0; i < events.size(); ++i) {
        const AnimationEvent& e = events[i];
        if (e.state != node.name && e.state != node.path) continue;
        // Each pass of a loop that the step touches is tried. From 0.9 to 2.1 the passes are 0, 1
        // and 2, so an event at 0.5 fires once, at 1.5, and an event at 0 fires twice, at 1 and 2.
        float first = loop ? std::floor(before) : 0, last = loop ? std::floor(after) : 0;
        for (float k = first; k <= last; k += 1) {
            float x = k + e.time;
            // The start is left out and the end included, so an event exactly on a frame boundary
            // fires in one frame and not in both. A fresh state includes its start in pass 0, or
            // an event at time 0 would be missed.
            bool passed = (fresh && k == 0 ? x >= before : x > before) && x <= after;
            if (passed) invoke_all(e.calls);
        }
    }
}

void Animator::sync_graph() {
    // Parameters are matched first, since conditions read values_ by the new graph's indexes.
    ensure_parameters();
    if (graph_for_ == controller.get()) return;
    graph_for_ = controller.get();  // a new graph starts again from its entry state
    state_ = -1;
    state_time_ = 0;
    // A stored request is an index into the old graph and would mean another state in the new one.
    pending_state_ = -1;
    if (!controller) return;
    // Checked once for each new graph. An unknown name is reported here and the event stays
    // listed, where fire_events() passes over it.
    for (size_t i = 0; i < events.size(); ++i)
        if (controller->find_node(events[i].state) < 0)
            log_line("Animator " + object().path() + ": events[" + std::to_string(i) +
                     "]: the graph has no state \"" + events[i].state + "\"");
}

void Animator::update(float dt) {
    // The order of a step is: advance the time, fire events, tell the behaviours, try transitions,
    // move the target, then run inverse kinematics. A newly assigned controller is picked up here
    // before any state index is used.
    sync_graph();
    if (controller) {
        if (state_ < 0) switch_to(controller->entry_state(), 0);
        const auto& cs = controller->compiled_states()[static_cast<size_t>(state_)];
        float before = state_time_ / cs.data->length;
        // Negative factors count as 0, so state time does not run backwards. A step of 0.5 at
        // speed 2 in a state of speed 1 adds 1 second, or 0.25 of a state 4 seconds long.
        state_time_ += std::max(dt, 0.0f) * std::max(speed, 0.0f) * std::max(cs.data->speed, 0.0f);
        if (!cs.data->loop) state_time_ = std::min(state_time_, cs.data->length);
        float after = state_time_ / cs.data->length;
        int state_before = state_;
        fire_events(before, after, fresh_);
        fresh_ = false;
        // An event call may have played another state. The update callbacks are then skipped, and
        // so are the transitions, which leaves the new state to be stepped from the next update.
        if (state_ == state_before && !behaviours_.empty()) {
            AnimatorStateInfo info = current_state();
            each_behaviour(
                state_, [&](StateMachineBehaviour& b, int) { b.on_state_update(*this, info, 0); });
        }
        // Tested again because an update callback may also have switched.
        if (state_ == state_before) {
            const auto& now = controller->compiled_states()[static_cast<size_t>(state_)];
            float norm = state_time_ / now.data->length;
            auto ready = [&](const AnimatorController::CompiledTransition& t) {
                // A negative exit time means there is none. Otherwise it is a minimum and not a
                // moment: with 0.75 the transition is open from 0.75 on, and still open at 1.2 in
                // a looping state.
                return (t.exit_time < 0 || norm >= t.exit_time) && conditions_hold(t);
            };
            const AnimatorController::CompiledTransition* fire = nullptr;
            // These come before the state's own transitions, and the first one ready wins. One
            // that leads to the current state is passed over, or it would restart that state on
            // every update while its conditions held.
            for (auto& t : controller->any_state_transitions())
                if (t.target != state_ && ready(t)) {
                    fire = &t;
                    break;
                }
            if (!fire)
                for (auto& t : now.transitions)
                    if (ready(t)) {
                        fire = &t;
                        break;
                    }
            if (fire) {
                // Uses up just the triggers this transition tested; others stay set for later
                // ones. It is done before the switch, so a trigger set again by an enter or exit
                // callback survives.
                for (auto& c : fire->conditions)
                    if (controller->parameters[static_cast<size_t>(c.parameter)].type ==
                        AnimatorParamType::Trigger)
                        values_[static_cast<size_t>(c.parameter)] = 0;
                switch_to(fire->target, 0);
            }
        }
        // Reads the state again, so after a transition the target already takes the new state's
        // pose in this frame.
        apply_motion();
    }
    // Also runs without a controller, so receivers can drive the bones of an object that has no
    // graph.
    if (!controller || controller->ik_pass) ik_pass();
    ++updates_;
}

void Animator::apply_motion() {
    SceneObject* target = motion_target ? motion_target.get() : &object();
    glm::vec3 pos{0};
    glm::quat rot{1, 0, 0, 0};
    const AnimatorState& s = *controller->compiled_states()[static_cast<size_t>(state_)].data;
    float t = state_time_;
    // A zero axis cannot be normalised, so a very short one is replaced by up.
    glm::vec3 axis = glm::length(s.axis) > 1e-6f ? glm::normalize(s.axis) : glm::vec3(0, 1, 0);
    // Frequency is in cycles per second of state time: at 0.5, the wave reaches its peak of 1
    // after half a second.
    float wave = std::sin(glm::two_pi<float>() * s.frequency * t);
    switch (s.motion) {
        case StateMotion::None:
            break;
        case StateMotion::Bob:
            pos = axis * (s.amplitude * wave);
            break;
        case StateMotion::Sway:
            rot = glm::angleAxis(glm::radians(s.amplitude * wave), axis);
            break;
        case StateMotion::Rotate:
            // Here amplitude is degrees per second, not a swing. At 90, five seconds give 450,
            // which is reduced to 90 so that the angle stays small.
            rot = glm::angleAxis(glm::radians(std::fmod(s.amplitude * t, 360.0f)), axis);
            break;
    }
    // The stored offset belongs to the old target and must not be subtracted from the new one. The
    // old target keeps the offset it last had.
    if (moved_.get() != target) {  // a new target starts from its own pose
        moved_ = target;
        motion_pos_ = glm::vec3(0);
        motion_rot_ = glm::quat(1, 0, 0, 0);
    }
    if (pos == motion_pos_ && rot == motion_rot_) return;
    // Offsets are applied as a change from the last frame's, so other movers keep their say.
    Transform& tr = target->transform();
    // With a base of 5 and a last offset of 1 the position is 6. If something else adds 2 and the
    // new offset is 0.5, then 8 - 1 + 0.5 gives 7.5, which keeps the other move.
    tr.set_local_position(tr.local_position() - motion_pos_ + pos);
    // The old offset was multiplied on the right, so its inverse goes there too. Normalising stops
    // rounding errors from building up over many frames.
    tr.set_local_rotation(glm::normalize(tr.local_rotation() * glm::inverse(motion_rot_) * rot));
    motion_pos_ = pos;
    motion_rot_ = rot;
}

// [SECTION] Inverse kinematics ------------------------------------------------------------------

void Animator::set_ik_position(IkGoal g, const glm::vec3& world) {
    // For a goal with a bone, ik_pass() overwrites this with the bone's own pose before it calls
    // the receivers, so it has to be set from on_animator_ik() to take effect.
    goals_[idx(g)].position = world;
}
void Animator::set_ik_rotation(IkGoal g, const glm::quat& world) {
    goals_[idx(g)].rotation = world;
}
// Unlike the goal's position and rotation, weights are kept from frame to frame until set again.
void Animator::set_ik_position_weight(IkGoal g, float w) {
    goals_[idx(g)].position_weight = std::clamp(w, 0.0f, 1.0f);
}
void Animator::set_ik_rotation_weight(IkGoal g, float w) {
    goals_[idx(g)].rotation_weight = std::clamp(w, 0.0f, 1.0f);
}
void Animator::set_look_at_weight(float w) {
    look_at_weight_ = std::clamp(w, 0.0f, 1.0f);
}

// The loops in ik_pass() pair goals_[i] with bone(i), so this order must agree with idx(). The
// reference may be to an empty Ref, which callers test for.
Ref<SceneObject>& Animator::bone(size_t i) {
    switch (i) {
        case 0:
            return left_foot;
        case 1:
            return right_foot;
        case 2:
            return left_hand;
        case 3:
            return right_hand;
        default:
            return head;
    }
}

// Keeps the result of the casts so that ik_pass() need not repeat them every frame. A changed
// world generation leads to a cheap comparison with the list, and a real difference to a rebuild.
void Animator::refresh_ik_slots() {
    // No component was added or removed anywhere since the last look: the list stands.
    uint64_t generation = world().structure_generation();
    if (ik_slots_fresh_ && generation == ik_slots_generation_) return;
    ik_slots_fresh_ = true;
    ik_slots_generation_ = generation;
    // A component at an address seen before, of the same type, casts the same way.
    const SceneObject& o = object();
    bool same = ik_slots_.size() == o.component_count();
    for (size_t i = 0; same && i < ik_slots_.size(); ++i) {
        const Component* c = o.component(i);
        // The address alone is not enough, because a new component of another type may reuse the
        // memory of a deleted one.
        same = c == ik_slots_[i].component && c && &typeid(*c) == ik_slots_[i].type;
    }
    if (same) return;
    ik_slots_.clear();
    any_ik_receiver_ = false;
    for (size_t i = 0; i < o.component_count(); ++i) {
        Component* c = o.component(i);
        // Components that are not receivers get a slot too, so slot i stays in line with component
        // i.
        IkSlot s{c, c ? &typeid(*c) : nullptr, c ? dynamic_cast<AnimatorIkReceiver*>(c) : nullptr};
        any_ik_receiver_ |= s.receiver != nullptr;
        ik_slots_.push_back(s);
    }
}

void Animator::ik_pass() {
    // Bones go back to their animated pose first (unless something else moved them since).
    auto restore = [](Goal& g, SceneObject* b) {
        Transform& t = b->transform();
        // The exact match shows that the last result is still in place, so it can be undone.
        // Without this the blend would pile up: from 0 towards 1 at weight 0.5, the bone would
        // reach 0.5 and then 0.75. If something else moved the bone, its present pose becomes the
        // new base.
        if (g.applied && t.local_position() == g.applied_pos &&
            t.local_rotation() == g.applied_rot) {
            t.set_local_position(g.base_pos);
            t.set_local_rotation(g.base_rot);
        }
        g.base_pos = t.local_position();
        g.base_rot = t.local_rotation();
        g.applied = false;
    };
    for (size_t i = 0; i < goals_.size(); ++i)
        if (SceneObject* b = bone(i).get()) {
            restore(goals_[i], b);
            // Goals start at the bone's own pose, so a receiver that raises a weight without
            // giving a target leaves the bone where it is.
            goals_[i].position = b->transform().position();
            goals_[i].rotation = b->transform().rotation();
        }
    if (SceneObject* h = head.get()) restore(look_, h);

    refresh_ik_slots();
    const World& w = world();
    for (size_t i = 0; any_ik_receiver_ && i < object().component_count(); ++i) {
        // While the list stands, a slot without a receiver is passed without looking at it.
        if (w.structure_generation() == ik_slots_generation_ && i < ik_slots_.size() &&
            !ik_slots_[i].receiver)
            continue;
        Component* c = object().component(i);
        if (!c->is_active_and_enabled()) continue;
        // A receiver may add components: those past the list are cast here.
        auto* r = i < ik_slots_.size() && ik_slots_[i].component == c
                      ? ik_slots_[i].receiver
                      : dynamic_cast<AnimatorIkReceiver*>(c);
        if (r) r->on_animator_ik(0);
    }

    auto mark = [](Goal& g, SceneObject* b) {
        g.applied = true;
        // Read back after the write, so the comparison in the next pass is against the values the
        // transform really holds.
        g.applied_pos = b->transform().local_position();
        g.applied_rot = b->transform().local_rotation();
    };
    for (size_t i = 0; i < goals_.size(); ++i) {
        SceneObject* b = bone(i).get();
        Goal& g = goals_[i];
        // A bone without weight is not marked, so the next pass has nothing to undo on it.
        if (!b || (g.position_weight <= 0 && g.rotation_weight <= 0)) continue;
        Transform& t = b->transform();
        if (g.position_weight > 0)
            t.set_position(glm::mix(t.position(), g.position, g.position_weight));
        if (g.rotation_weight > 0)
            t.set_rotation(glm::slerp(t.rotation(), g.rotation, g.rotation_weight));
        mark(g, b);
    }
    // The head is turned after the hands and feet are placed, so the direction uses its position
    // at that point.
    if (SceneObject* h = head.get(); h && look_at_weight_ > 0) {
        Transform& t = h->transform();
        glm::vec3 to = look_at_ - t.position();
        // A target at the head's own position gives no direction to normalise.
        if (glm::length(to) > 1e-5f) {
            glm::quat aim = Transform::look_rotation(glm::normalize(to));
            t.set_rotation(glm::slerp(t.rotation(), aim, look_at_weight_));
            mark(look_, h);
        }
    }
}

// [SECTION] Registration ------------------------------------------------------------------------

void Animator::on_create() {
    // The system holds a Ref and drops it once the animator is gone, so nothing has to unregister.
    AnimationSystem::of(world()).add(*this);
}

void AnimationEvent::reflect(FieldBuilder<AnimationEvent>& t) {
    t.field("state", &AnimationEvent::state)
        .field("time", &AnimationEvent::time)
        .field("calls", &AnimationEvent::calls);
}

void Animator::reflect(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("motionTarget", &Animator::motion_target)
        .field("events", &Animator::events)
        .field("leftFoot", &Animator::left_foot)
        .field("rightFoot", &Animator::right_foot)
        .field("leftHand", &Animator::left_hand)
        .field("rightHand", &Animator::right_hand)
        .field("head", &Animator::head)
        .handler("Play", &Animator::play_handler)
        .handler("SetTrigger", &Animator::set_trigger);
}

void StateMachineBehaviour::on_create() {
    // An animator set by hand wins over the search. If neither gives one, the behaviour joins no
    // list here and gets no state callbacks until add_behaviour() is called for it.
    Animator* a = animator ? animator.get() : object().get_component_in_parent<Animator>();
    if (a)
        a->add_behaviour(*this);
    else
        log_line(type_name() + " " + object().path() + ": no Animator to attach to");
}

}  // namespace ls
