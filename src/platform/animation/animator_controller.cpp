/*
 * Turns a state graph given in data into flat arrays that refer to each other by index, so a
 * running graph needs no lookup by name. The reflect functions bind data keys to members;
 * on_loaded then checks the parameters, flattens the tree of states and sub-graphs, picks the
 * entry state and compiles the transitions. That order matters, because compiling looks up
 * parameters and nodes that must already exist. Bad data ends the load with a LoadError that names
 * the field. The compiled states point into the asset's own state lists, so those lists must not
 * change without running on_loaded again.
 */
#include "platform/animation/animator_controller.h"

#include <algorithm>

namespace ls {

// The strings are the spellings used in data, so changing one breaks existing files. The table is
// built on the first call and shared after that.
template <>
const EnumTable<AnimatorParamType>& enum_table<AnimatorParamType>() {
    static const EnumTable<AnimatorParamType> t{{{"Bool", AnimatorParamType::Bool},
                                                 {"Int", AnimatorParamType::Int},
                                                 {"Float", AnimatorParamType::Float},
                                                 {"Trigger", AnimatorParamType::Trigger}}};
    return t;
}

template <>
const EnumTable<StateMotion>& enum_table<StateMotion>() {
    static const EnumTable<StateMotion> t{{{"None", StateMotion::None},
                                           {"Bob", StateMotion::Bob},
                                           {"Sway", StateMotion::Sway},
                                           {"Rotate", StateMotion::Rotate}}};
    return t;
}

void AnimatorParameter::reflect(FieldBuilder<AnimatorParameter>& t) {
    t.field("name", &AnimatorParameter::name)
        .field("type", &AnimatorParameter::type)
        .field("value", &AnimatorParameter::value);
}

void AnimatorTransition::reflect(FieldBuilder<AnimatorTransition>& t) {
    t.field("to", &AnimatorTransition::to)
        .field("when", &AnimatorTransition::when)
        .field("exitTime", &AnimatorTransition::exit_time);
}

void AnimatorState::reflect(FieldBuilder<AnimatorState>& t) {
    t.field("name", &AnimatorState::name)
        .field("motion", &AnimatorState::motion)
        .field("axis", &AnimatorState::axis)
        .field("amplitude", &AnimatorState::amplitude)
        .field("frequency", &AnimatorState::frequency)
        .field("length", &AnimatorState::length)
        .field("speed", &AnimatorState::speed)
        .field("loop", &AnimatorState::loop)
        .field("transitions", &AnimatorState::transitions);
}

// A sub-graph lists sub-graphs of its own type, so data can nest them to any depth.
void AnimatorSubGraph::reflect(FieldBuilder<AnimatorSubGraph>& t) {
    t.field("name", &AnimatorSubGraph::name)
        .field("defaultState", &AnimatorSubGraph::default_state)
        .field("states", &AnimatorSubGraph::states)
        .field("subGraphs", &AnimatorSubGraph::sub_graphs);
}

// Binds only what the data supplies; the flattened arrays and the entry index are derived in
// on_loaded.
void AnimatorController::reflect(TypeBuilder<AnimatorController>& t) {
    t.field("parameters", &AnimatorController::parameters)
        .field("defaultState", &AnimatorController::default_state)
        .field("states", &AnimatorController::states)
        .field("subGraphs", &AnimatorController::sub_graphs)
        .field("anyState", &AnimatorController::any_state)
        .field("ikPass", &AnimatorController::ik_pass);
}

namespace {

// Strips spaces only, not tabs, and keeps inner ones: "  a b " has a = 2 and b = 4, giving "a b".
// Text that is empty or all spaces gives an empty string.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Never returns, so callers use an index right after checking it, with no error path of their own.
[[noreturn]] void fail(const std::string& where, const std::string& message) {
    throw LoadError(where + ": " + message);
}

}  // namespace

// Paths are unique and are tried first. A top-level state's path is its bare name, so "Idle" finds
// a top-level Idle even if "Idles/Idle" exists too. With only "A/Idle" and "B/Idle", "Idle" is
// ambiguous and gives -1.
int AnimatorController::find_node(const std::string& name_or_path) const {
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].path == name_or_path) return static_cast<int>(i);
    int found = -1;
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].name == name_or_path) {
            if (found >= 0) return -1;  // ambiguous: a path is needed
            found = static_cast<int>(i);
        }
    return found;
}

int AnimatorController::find_state(const std::string& name_or_path) const {
    int n = find_node(name_or_path);
    return n < 0 ? -1 : nodes_[static_cast<size_t>(n)].state;
}

int AnimatorController::find_parameter(const std::string& name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Appends one level of the tree, then recurses into each sub-graph. For a top-level Walk and a
// sub-graph Idles holding Idle and Wave, the nodes are Walk 0, Idles 1, Idle 2, Wave 3 and the
// states Walk 0, Idle 1, Wave 2; Idles gets entry state 1.
void AnimatorController::add_states(const std::vector<AnimatorState>& list,
                                    const std::vector<AnimatorSubGraph>& subs, int parent,
                                    const std::string& prefix, const std::string& where) {
    auto add_node = [&](const std::string& name, bool sub, const std::string& field) {
        if (name.empty()) fail(field + ".name", "a state or sub-graph needs a name");
        // The slash separates path parts; a name containing one could be mistaken for a nested
        // path.
        if (name.find('/') != std::string::npos)
            fail(field + ".name", "\"" + name + "\" may not contain '/'");
        Node n{name, prefix + name, parent, sub, -1};
        for (auto& o : nodes_)
            if (o.path == n.path) fail(field + ".name", "a second state named \"" + n.path + "\"");
        // Returns an index rather than a reference, since later additions may reallocate the
        // array.
        nodes_.push_back(n);
        return static_cast<int>(nodes_.size()) - 1;
    };
    for (size_t i = 0; i < list.size(); ++i) {
        std::string field = where + "states[" + std::to_string(i) + "]";
        int node = add_node(list[i].name, false, field);
        // Written as a negated test so that NaN is refused as well as zero and negatives.
        if (!(list[i].length > 0)) fail(field + ".length", "must be above 0");
        nodes_[static_cast<size_t>(node)].state = static_cast<int>(compiled_.size());
        compiled_.push_back(CompiledState{&list[i], node, {}});
    }
    for (size_t j = 0; j < subs.size(); ++j) {
        std::string field = where + "subGraphs[" + std::to_string(j) + "]";
        int node = add_node(subs[j].name, true, field);
        // A copy, because the recursive call grows the node array and could invalidate a reference
        // into it.
        std::string path = nodes_[static_cast<size_t>(node)].path;
        size_t first_state = compiled_.size();
        add_states(subs[j].states, subs[j].sub_graphs, node, path + "/", field + ".");
        int entry = -1;
        // Looked up after the recursion, when nested sub-graphs already have their entry states.
        // The default is relative to this sub-graph, so it may name a nested sub-graph or a longer
        // path such as "Inner/Idle".
        if (!subs[j].default_state.empty()) {
            for (auto& n : nodes_)
                if (n.path == path + "/" + subs[j].default_state) entry = n.state;
            if (entry < 0)
                fail(field + ".defaultState",
                     "no state \"" + subs[j].default_state + "\" in sub-graph \"" + path + "\"");
        } else if (first_state < compiled_.size()) {
            // The recursion appended this sub-graph's states from first_state on, its direct ones
            // before nested ones, so this index is the first of them.
            entry = static_cast<int>(first_state);
        }
        if (entry < 0) fail(field, "sub-graph \"" + path + "\" holds no state");
        nodes_[static_cast<size_t>(node)].state = entry;
    }
}

AnimatorController::CompiledTransition AnimatorController::compile(const AnimatorTransition& t,
                                                                   const std::string& where) const {
    CompiledTransition c;
    c.target = find_state(t.to);
    if (c.target < 0) {
        // Only for the message: counts the nodes with this name to tell a repeated name from a
        // missing one.
        auto same = std::count_if(nodes_.begin(), nodes_.end(),
                                  [&](const Node& n) { return n.name == t.to; });
        fail(where + ".to", "no state or sub-graph \"" + t.to + "\"" +
                                (same > 1 ? " (the name repeats: use its path)" : ""));
    }
    c.exit_time = t.exit_time;
    // An exit time of 1 makes such a transition wait for one full cycle of the state. With
    // conditions and no exit time, the value stays negative and only the conditions decide.
    if (t.when.empty() && c.exit_time < 0) c.exit_time = 1;  // nothing else could end it
    for (size_t i = 0; i < t.when.size(); ++i) {
        std::string field = where + ".when[" + std::to_string(i) + "]";
        std::string text = trim(t.when[i]);
        AnimatorCondition cond;
        std::string name = text;
        static const std::pair<const char*, AnimatorCondition::Op> ops[] = {
            {"!=", AnimatorCondition::Op::NotEqual},
            {"==", AnimatorCondition::Op::Equal},
            {">", AnimatorCondition::Op::Greater},
            {"<", AnimatorCondition::Op::Less}};
        bool compare = false;
        // Operators are tried in table order and the first one found splits the text: "State == 2"
        // gives the name "State" and the value "2". There is no ">=": "State >= 2" matches ">" and
        // leaves "= 2", which fails as a number.
        for (auto& [sym, op] : ops)
            if (size_t at = text.find(sym); at != std::string::npos) {
                name = trim(text.substr(0, at));
                std::string value = trim(text.substr(at + std::string(sym).size()));
                try {
                    size_t used = 0;
                    cond.threshold = std::stof(value, &used);
                    // stof stops at the first character it cannot use, so "2x" reads 2 with used =
                    // 1 of 2 characters and is refused here. Its own exceptions, for no number or
                    // one out of range, are logic_errors too and reach the same message.
                    if (used != value.size()) throw std::invalid_argument(value);
                } catch (const std::logic_error&) {
                    fail(field, "bad number \"" + value + "\" in \"" + text + "\"");
                }
                cond.op = op;
                compare = true;
                break;
            }
        // Tested only when no operator matched, so the '!' of "!=" is never taken for a negation.
        if (!compare && !name.empty() && name[0] == '!') {
            name = trim(name.substr(1));
            cond.op = AnimatorCondition::Op::IsFalse;
        }
        // Blank condition text ends here too, as on_loaded has already refused parameters with
        // empty names.
        cond.parameter = find_parameter(name);
        if (cond.parameter < 0) fail(field, "no parameter \"" + name + "\"");
        AnimatorParamType type = parameters[static_cast<size_t>(cond.parameter)].type;
        bool numeric = type == AnimatorParamType::Int || type == AnimatorParamType::Float;
        if (compare && !numeric) fail(field, "\"" + name + "\" is not an int or float parameter");
        if (!compare && numeric)
            fail(field, "\"" + name + "\" needs a comparison such as \"" + name + " > 0\"");
        if (cond.op == AnimatorCondition::Op::IsFalse && type == AnimatorParamType::Trigger)
            fail(field, "a trigger cannot be tested for false");
        c.conditions.push_back(cond);
    }
    return c;
}

// Clears earlier results first, so a repeated load does not collide with its own old nodes. Each
// parameter is compared with those before it, because conditions find parameters by name and a
// duplicate could never be reached.
void AnimatorController::on_loaded() {
    nodes_.clear();
    compiled_.clear();
    any_.clear();
    for (size_t i = 0; i < parameters.size(); ++i) {
        std::string field = "parameters[" + std::to_string(i) + "]";
        if (parameters[i].name.empty()) fail(field + ".name", "a parameter needs a name");
        for (size_t k = 0; k < i; ++k)
            if (parameters[k].name == parameters[i].name)
                fail(field + ".name", "a second parameter named \"" + parameters[i].name + "\"");
    }
    add_states(states, sub_graphs, -1, "", "");
    if (compiled_.empty()) fail("states", "a controller needs at least one state");
    // Index 0 is the first top-level state, or the first nested one when the top level has none. A
    // default that names a sub-graph resolves to its entry state.
    entry_ = default_state.empty() ? 0 : find_state(default_state);
    if (entry_ < 0) fail("defaultState", "no state or sub-graph \"" + default_state + "\"");
    // Transitions are compiled once every state exists, so they may point anywhere.
    for (auto& state : compiled_) {
        std::string field = "state \"" + nodes_[static_cast<size_t>(state.node)].path + "\"";
        const auto& list = state.data->transitions;
        // Keeps the order of the data, which decides which transition wins when several hold.
        for (size_t i = 0; i < list.size(); ++i)
            state.transitions.push_back(
                compile(list[i], field + ".transitions[" + std::to_string(i) + "]"));
    }
    for (size_t i = 0; i < any_state.size(); ++i)
        any_.push_back(compile(any_state[i], "anyState[" + std::to_string(i) + "]"));
}

}  // namespace ls
