// AnimatorController: a state graph in data. Parameters (bool, int, float, trigger), states that
// each run a simple procedural motion, sub-graphs that group states, and transitions on
// parameter conditions with an optional exit time.
//
//   { "type": "AnimatorController", "name": "Walker", "fields": {
//       "parameters": [ { "name": "IsReached", "type": "Bool" },
//                       { "name": "State", "type": "Int" }, { "name": "idle", "type": "Int" } ],
//       "defaultState": "Walk",
//       "states": [
//         { "name": "Walk", "motion": "Bob", "amplitude": 0.05, "frequency": 2,
//           "transitions": [ { "to": "Idle", "when": ["IsReached"] } ] } ],
//       "subGraphs": [
//         { "name": "Idles", "defaultState": "Idle", "states": [
//             { "name": "Idle", "motion": "Sway", "amplitude": 3, "frequency": 0.5 },
//             { "name": "Wave", "length": 2, "loop": false,
//               "transitions": [ { "to": "Idle", "exitTime": 1 } ] } ] } ],
//       "anyState": [ { "to": "Wave", "when": ["State == 2"] } ] } }
//
// Conditions: "Name" (bool true or trigger set), "!Name" (bool false), "Name > 1.5",
// "Name < 0", "Name == 2", "Name != 0" (int and float). A transition to a sub-graph enters its
// default state. States are found by name, or by path ("Idles/Idle") when names repeat.
#pragma once

#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/enum_table.h"
#include "platform/reflection.h"

namespace ls {

/// Kinds of animator parameter; a trigger is a bool that a transition resets when it fires.
enum class AnimatorParamType { Bool, Int, Float, Trigger };
template <>
const EnumTable<AnimatorParamType>& enum_table<AnimatorParamType>();

/// The procedural motion a state plays on the animated object.
enum class StateMotion { None, Bob, Sway, Rotate };
template <>
const EnumTable<StateMotion>& enum_table<StateMotion>();

/// A parameter of the graph, in data.
struct AnimatorParameter {
    /// Unique within the controller.
    std::string name;
    /// [default: Float]
    AnimatorParamType type = AnimatorParamType::Float;
    /// Starting value (bools and triggers: non-zero is true).
    float value = 0;
    static void reflect(FieldBuilder<AnimatorParameter>& t);
};

/// A way out of a state, in data.
struct AnimatorTransition {
    /// Target state or sub-graph (by name or path).
    std::string to;
    /// Every condition must hold (see the header comment). None: the transition waits for its
    /// exit time.
    std::vector<std::string> when;
    /// Normalised time of the current state from which the transition may fire; negative: no
    /// exit time. [Limit: >= 0 when set]
    float exit_time = -1;
    static void reflect(FieldBuilder<AnimatorTransition>& t);
};

/// A state of the graph, in data.
struct AnimatorState {
    /// Unique within its sub-graph; may not contain '/'.
    std::string name;
    /// What the state does to the motion target.
    StateMotion motion = StateMotion::None;
    /// Bob: direction of travel; Sway and Rotate: the turning axis. [object's parent space]
    glm::vec3 axis{0, 1, 0};
    /// Bob: distance [world units]; Sway: angle [degrees]; Rotate: turn rate [degrees / s].
    float amplitude = 0;
    /// Bob and Sway cycles per second. [Hz]
    float frequency = 1;
    /// Length of one cycle of the state, the unit of its normalised time. [s, Limit: > 0]
    float length = 1;
    /// Playback rate multiplier. [Limit: >= 0]
    float speed = 1;
    /// A state that loops keeps its normalised time running past 1; one that does not stays
    /// in place once it reaches 1 (its transitions can still leave it).
    bool loop = true;
    /// Checked in order after the any-state transitions; the first that holds fires.
    std::vector<AnimatorTransition> transitions;
    static void reflect(FieldBuilder<AnimatorState>& t);
};

/// A group of states (and nested groups) that behaviours can attach to as one.
struct AnimatorSubGraph {
    /// Unique among its siblings; may not contain '/'.
    std::string name;
    /// The state (or nested sub-graph) entered when a transition targets this sub-graph;
    /// empty: its first state.
    std::string default_state;
    /// The states and nested sub-graphs inside it.
    std::vector<AnimatorState> states;
    std::vector<AnimatorSubGraph> sub_graphs;
    static void reflect(FieldBuilder<AnimatorSubGraph>& t);
};

/// One comparison of a transition, parsed from its text at load.
struct AnimatorCondition {
    enum class Op { IsTrue, IsFalse, Greater, Less, Equal, NotEqual };
    /// Index into the controller's parameters.
    int parameter = -1;
    Op op = Op::IsTrue;
    float threshold = 0;
};

/// A state graph shared by every animator that uses it (the animators hold the values).
class AnimatorController : public Asset {
  public:
    /// Every parameter the graph's animators have, with its starting value.
    std::vector<AnimatorParameter> parameters;
    /// The state entered first; empty: the first state.
    std::string default_state;
    /// Top-level states and sub-graphs.
    std::vector<AnimatorState> states;
    std::vector<AnimatorSubGraph> sub_graphs;
    /// Transitions checked from every state before the state's own.
    std::vector<AnimatorTransition> any_state;
    /// Whether animators of this graph run the inverse-kinematics pass.
    bool ik_pass = true;

    // -- The graph flattened at load -------------------------------------------------------
    /// A transition with its target and conditions resolved.
    struct CompiledTransition {
        int target = -1;  // state index
        std::vector<AnimatorCondition> conditions;
        float exit_time = -1;
    };
    /// A state or sub-graph with its place in the tree.
    struct Node {
        std::string name;
        std::string path;  // "Idles/Idle" (a top-level state: its name)
        int parent = -1;   // enclosing sub-graph, -1 at the top
        bool is_sub_graph = false;
        int state = -1;  // states: index into compiled_states(); sub-graphs: entry state
    };
    /// A state with its compiled transitions.
    struct CompiledState {
        const AnimatorState* data = nullptr;
        int node = -1;
        std::vector<CompiledTransition> transitions;
    };
    /// Every state and sub-graph, parents before children.
    const std::vector<Node>& nodes() const { return nodes_; }
    /// Every state, in the order of the data (top level first, then each sub-graph's).
    const std::vector<CompiledState>& compiled_states() const { return compiled_; }
    /// The compiled `any_state` transitions.
    const std::vector<CompiledTransition>& any_state_transitions() const { return any_; }
    /// The state an animator starts in.
    int entry_state() const { return entry_; }
    /// Node of a state or sub-graph by path, or by name when exactly one node has it; -1 if
    /// none (or the name is ambiguous).
    int find_node(const std::string& name_or_path) const;
    /// State index of the state named (a sub-graph gives its entry state); -1 if none.
    int find_state(const std::string& name_or_path) const;
    /// Index of the parameter named, or -1.
    int find_parameter(const std::string& name) const;

    /// Flattens and checks the graph; throws LoadError naming the bad field.
    void on_loaded() override;
    static void reflect(TypeBuilder<AnimatorController>& t);

  private:
    void add_states(const std::vector<AnimatorState>& list,
                    const std::vector<AnimatorSubGraph>& subs, int parent,
                    const std::string& prefix, const std::string& where);
    CompiledTransition compile(const AnimatorTransition& t, const std::string& where) const;
    std::vector<Node> nodes_;
    std::vector<CompiledState> compiled_;
    std::vector<CompiledTransition> any_;
    int entry_ = -1;
};

}  // namespace ls
