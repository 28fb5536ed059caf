// Component: the base of every behaviour attached to a scene object.
//
// Lifecycle, in the order the game relies on:
//  1. Loading a scene creates its objects depth-first in file order. For each object active in
//     the hierarchy, each component gets on_create then on_enable. Components of inactive objects
//     get on_create on their object's first activation. A disabled component gets on_create only.
//  2. on_start runs once per component, before its first on_frame or physics step and after every
//     on_create of the same load (in the next frame's start phase).
//  3. set_active(false) calls on_disable on the enabled components of every object that leaves the
//     active hierarchy and drops every sequence they own; set_active(true) calls on_enable (and
//     on_create for first-time components).
//  4. World::destroy takes effect at the end of the frame (on_disable, on_destroy, then deletion),
//     but the object stops receiving hooks at once and references to it read empty at once; an
//     object destroyed in its own on_create never starts.
//  5. A scene load request takes effect at the end of the frame. Objects kept across loads survive
//     and their components get on_scene_loaded after the new scene's creation hooks.
//  6. Within a phase, handlers run in scene order: kept objects first, then the scene, depth-first.
// Do not delete components or objects directly: call World::destroy.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ref.h"
#include "platform/sequence.h"

namespace ls {

class SceneObject;
class Transform;
class World;
struct TypeInfo;
struct Contact;
class Collider;

class Component {
  public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // -- Hooks (all optional) ---------------------------------------------------------------
    /// At creation (the object's first activation).
    virtual void on_create() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    /// Once, before the first frame.
    virtual void on_start() {}
    /// Every frame, whatever the time scale (time().delta() is then 0).
    virtual void on_frame() {}
    /// Every fixed physics step of 0.02 s of scaled time, before the world step.
    virtual void on_physics_step() {}
    /// A contact of this object's collider with another body (delivered after the step).
    virtual void on_contact(const Contact&) {}
    /// A collider entered this object's trigger volume, or this object entered another's.
    virtual void on_trigger_enter(Collider&) {}
    /// The scene changed and this component's object was kept across the load.
    virtual void on_scene_loaded() {}
    /// Just before deletion (only for components that got on_create).
    virtual void on_destroy() {}

    // -- Identity and state ----------------------------------------------------------------
    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    const TypeInfo& type() const { return *type_; }
    const std::string& type_name() const;
    /// The component's own flag; hooks run only while enabled and its object is active.
    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    /// Enabled, object active in the hierarchy, and not destroyed.
    bool is_active_and_enabled() const;
    bool is_destroyed() const { return destroyed_; }
    /// Whether hooks are delivered to it now (started, active, enabled, not destroyed).
    bool receives_hooks() const;
    const LifeToken& life_token() const { return life_; }

    // -- Sequences and scheduled calls -------------------------------------------------------
    /// Starts a timed sequence owned by this component; it runs at once up to its first wait.
    SequenceHandle start_sequence(Sequence s);
    /// Stops every sequence this component owns.
    void stop_all_sequences();
    /// Calls `fn` once after `delay` seconds of scaled time. `name` is for cancel and query.
    /// Scheduled calls outlive a deactivation of their object (like a timer) and die with its
    /// destruction or a scene unload.
    void schedule(std::string name, float delay, std::function<void()> fn);
    /// Calls `fn` after `delay`, then every `interval` seconds of scaled time.
    void repeat(std::string name, float delay, float interval, std::function<void()> fn);
    /// Cancels the scheduled calls of this component with that name, or all when `name` is empty.
    void cancel_scheduled(const std::string& name = {});
    /// Whether a call of that name (any, when empty) is still pending.
    bool is_scheduled(const std::string& name = {}) const;

    // -- Neighbours -------------------------------------------------------------------------
    template <class T>
    T* get_component() const;

  private:
    friend class SceneObject;
    friend class World;
    friend class TypeRegistry;
    friend class SceneLoader;

    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    LifeToken life_;
    bool enabled_ = true;
    bool created_ = false;
    bool enable_notified_ = false;
    bool started_ = false;
    bool start_queued_ = false;
    bool destroyed_ = false;
    std::vector<std::shared_ptr<SequenceState>> sequences_;
    std::vector<std::shared_ptr<ScheduledCall>> calls_;
};

}  // namespace ls

#include "platform/scene_object.h"
