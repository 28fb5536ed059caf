// Animator: runs an AnimatorController's state graph on its object: parameters by name, the
// current state with its procedural motion, behaviour callbacks on states and sub-graphs,
// animation events at normalised times, and the inverse-kinematics pass.
//
//   { "type": "Animator", "fields": { "controller": "Walker", "speed": 1,
//     "events": [ { "state": "Wave", "time": 0.5, "calls": [ { "call": ".#Greeter.Hello" } ] } ],
//     "leftHand": "Rig/LeftHand", "rightHand": "Rig/RightHand", "head": "Rig/Head" } }
//
// One animation update per frame, in the late_frame phase on scaled time, in this order:
//  1. the first update enters the default state (or the state play() asked for);
//  2. the state's time advances by dt x speed x the state's speed;
//  3. animation events whose normalised time was passed are called;
//  4. on_state_update of the state's behaviours;
//  5. the first transition whose conditions hold fires (any-state transitions first), with
//     on_state_exit, on_state_machine_exit (innermost first), on_state_machine_enter (outermost
//     first), on_state_enter; the triggers it tested are reset;
//  6. the current state's motion is applied to the motion target;
//  7. the IK pass: the goals start at the bones' animated poses, every active, enabled
//     component of this object that is an AnimatorIkReceiver gets on_animator_ik(0) in
//     component order, then the weighted goals move the bones.
// A disabled animator does not update (its state and parameters stay).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/binding.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class StateMachineBehaviour;

/// The limbs the IK pass can pull.
enum class IkGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

/// Implemented by components that take the animator's IK pass; the Animator finds them on its
/// own object.
class AnimatorIkReceiver {
  public:
    virtual ~AnimatorIkReceiver() = default;
    /// Once per animation update, after the state update. Set the goals and weights here.
    virtual void on_animator_ik(int layer) = 0;
};

/// What a state is doing now.
struct AnimatorStateInfo {
    /// Empty before the first update.
    std::string name;
    std::string path;  ///< "Sub/State"; the name for a top-level state
    /// Time in the state in cycles of its length (a looping state runs past 1).
    float normalized_time = 0;
    float length = 1;  ///< [s]
    /// Whether normalised time runs past 1.
    bool loop = true;
    /// Whether `n` is this state's name or path.
    bool is_name(const std::string& n) const { return n == name || n == path; }
};

/// Calls bindings when a state's normalised time passes `time` (in each cycle of a loop).
struct AnimationEvent {
    /// State name or path.
    std::string state;
    /// [normalised time, Limit: 0-1]
    float time = 0;
    /// Run in order, with no event value.
    Bindings calls;
    static void reflect(FieldBuilder<AnimationEvent>& t);
};

class Animator : public Component {
  public:
    /// The graph; an animator without one keeps no state but still runs the IK pass.
    std::shared_ptr<AnimatorController> controller;
    /// Playback rate of every state. [Limit: >= 0]
    float speed = 1;
    /// Object that the states' motions move; empty: this object.
    Ref<SceneObject> motion_target;
    /// Calls at normalised times of states.
    std::vector<AnimationEvent> events;
    /// Bones the IK goals move (optional; a missing bone keeps its goal as data only).
    Ref<SceneObject> left_foot, right_foot, left_hand, right_hand;
    /// Bone the look-at turns.
    Ref<SceneObject> head;

    // -- Parameters (a name the controller lacks, or a wrong type, logs once and is ignored) -
    /// Typed access; reading a missing parameter gives false / 0.
    void set_bool(const std::string& name, bool value);
    bool get_bool(const std::string& name) const;
    void set_int(const std::string& name, int value);
    int get_int(const std::string& name) const;
    void set_float(const std::string& name, float value);
    float get_float(const std::string& name) const;
    /// Sets a trigger; it stays set until a transition that tests it fires.
    void set_trigger(const std::string& name);

    // -- States ---------------------------------------------------------------------------
    /// Switches to a state (or a sub-graph's entry state) at once, at `normalized_time`, with
    /// the exit and enter callbacks; false (with a log line) when the graph has no such state.
    bool play(const std::string& state, float normalized_time = 0);
    /// The current state; empty before the first update.
    AnimatorStateInfo current_state() const;
    /// Whether the current state has that name or path.
    bool is_in_state(const std::string& name_or_path) const;

    // -- Inverse kinematics (set during on_animator_ik) -------------------------------------
    /// Goal of a limb in world space; each pass starts it at the bone's animated pose.
    void set_ik_position(IkGoal g, const glm::vec3& world);
    void set_ik_rotation(IkGoal g, const glm::quat& world);
    /// How far the limb moves from its animated pose to the goal. [Limit: 0-1]
    void set_ik_position_weight(IkGoal g, float w);
    void set_ik_rotation_weight(IkGoal g, float w);
    /// The goals and weights as they stand (weights persist between passes).
    glm::vec3 ik_position(IkGoal g) const { return goals_[idx(g)].position; }
    glm::quat ik_rotation(IkGoal g) const { return goals_[idx(g)].rotation; }
    float ik_position_weight(IkGoal g) const { return goals_[idx(g)].position_weight; }
    float ik_rotation_weight(IkGoal g) const { return goals_[idx(g)].rotation_weight; }
    /// Point the head turns toward. [world]
    void set_look_at_position(const glm::vec3& world) { look_at_ = world; }
    /// How far the head turns toward the look-at position. [Limit: 0-1]
    void set_look_at_weight(float w);
    /// The look-at point and weight as they stand.
    glm::vec3 look_at_position() const { return look_at_; }
    float look_at_weight() const { return look_at_weight_; }

    // -- Engine ---------------------------------------------------------------------------
    /// Registers a behaviour for its state or sub-graph (StateMachineBehaviour does it itself).
    void add_behaviour(StateMachineBehaviour& b);
    /// One animation update of `dt` scaled seconds (the animation system calls it).
    void update(float dt);
    /// Animation updates run so far.
    long update_count() const { return updates_; }

    /// Joins the world's animation system.
    void on_create() override;
    static void reflect(TypeBuilder<Animator>& t);

  private:
    struct Goal {
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
        float position_weight = 0, rotation_weight = 0;
        // The bone's own local pose before the pass moved it, and what the pass set.
        glm::vec3 base_pos{0}, applied_pos{0};
        glm::quat base_rot{1, 0, 0, 0}, applied_rot{1, 0, 0, 0};
        bool applied = false;
    };
    struct BehaviourSlot {
        Ref<StateMachineBehaviour> behaviour;
        const AnimatorController* resolved_for = nullptr;
        int node = -1;
    };
    static size_t idx(IkGoal g) { return static_cast<size_t>(g); }

    void ensure_parameters() const;
    void sync_graph();
    int parameter(const std::string& name, AnimatorParamType want, const char* what) const;
    void warn_once(const std::string& key, const std::string& line) const;
    bool conditions_hold(const AnimatorController::CompiledTransition& t) const;
    bool contains(int node, int state) const;
    AnimatorStateInfo info_of(int state, float state_time) const;
    template <class F>
    void each_behaviour(int state, F&& fn);
    void switch_to(int state, float normalized_time);
    void fire_events(float before, float after, bool fresh);
    void apply_motion();
    void ik_pass();
    void play_handler(std::string state) { play(state); }
    Ref<SceneObject>& bone(size_t i);

    // The object's components as the IK pass last saw them, with their IK side if any: the
    // pass casts again only when the list changed.
    struct IkSlot {
        const Component* component = nullptr;
        const std::type_info* type = nullptr;
        AnimatorIkReceiver* receiver = nullptr;
    };
    void refresh_ik_slots();

    mutable const AnimatorController* params_for_ = nullptr;
    mutable std::vector<float> values_;
    mutable std::set<std::string> warned_;
    const AnimatorController* graph_for_ = nullptr;
    int state_ = -1;
    float state_time_ = 0;  // seconds in the current state (already scaled by speed)
    bool fresh_ = true;     // events at normalised time 0 not yet passed in this state
    bool switching_ = false;
    int pending_state_ = -1;
    float pending_time_ = 0;
    long updates_ = 0;
    std::vector<BehaviourSlot> behaviours_;
    std::array<Goal, 4> goals_{};
    glm::vec3 look_at_{0};
    float look_at_weight_ = 0;
    Goal look_{};
    glm::vec3 motion_pos_{0};
    glm::quat motion_rot_{1, 0, 0, 0};
    Ref<SceneObject> moved_;  // the object the current motion offsets were applied to
    std::vector<IkSlot> ik_slots_;
    uint64_t ik_slots_generation_ = 0;  // the world's structure generation they were read at
    bool ik_slots_fresh_ = false;
    bool any_ik_receiver_ = false;
};

}  // namespace ls
