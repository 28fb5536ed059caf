/*
 * Keeps the scene tree and its components in step with the world and decides when their lifecycle
 * hooks run. Each object owns its children and components, while the parent pointer is a plain
 * back link. A change of parent or active flag first recomputes active_in_hierarchy_ for the whole
 * subtree and only then runs hooks, so a hook sees settled flags. Hooks may change the tree while
 * it is being walked, so the loops go by index and test the flags again after a call.
 */
#include "platform/scene_object.h"
#include "platform/reflection.h"

#include <algorithm>
#include <stdexcept>

#include "platform/log.h"
#include "platform/world.h"

namespace ls {

// A new object is detached: active_self_ is true but active_in_hierarchy_ is false, so adding
// components now runs no hooks.
SceneObject::SceneObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this), life_(std::make_shared<int>(0)) {}

SceneObject::~SceneObject() {
    // Children first, then components, so nothing points at a freed parent.
    children_.clear();
    components_.clear();
}

void SceneObject::set_tag(std::string t) {
    tag_ = std::move(t);
    world_->tags_changed();
}

// Layers 0 to 31 are accepted; 32 or -1 is logged and the old layer stays.
void SceneObject::set_layer(int l) {
    if (l < 0 || l > 31) {
        log_line("SceneObject " + path() + ": layer " + std::to_string(l) + " is outside 0-31");
        return;
    }
    layer_ = l;
    world_->tags_changed();
}

Component* SceneObject::component(size_t i) const {
    return i < components_.size() ? components_[i].get() : nullptr;
}

// Destroyed components can still be in the list, so they are skipped here.
Component* SceneObject::get_component_by_name(std::string_view type) const {
    for (auto& c : components_)
        if (!c->is_destroyed() && c->type_name() == type) return c.get();
    return nullptr;
}

SceneObject* SceneObject::find_child(std::string_view n) const {
    for (auto& c : children_)
        if (!c->destroyed_ && c->name_ == n) return c.get();
    return nullptr;
}

// Walks one segment at a time. Empty segments and "." stay where they are, so "A//B" and "/A/B"
// both mean "A/B" from this object. A missing child or ".." above the root makes cur null, which
// ends the walk and is the result.
SceneObject* SceneObject::find_path(std::string_view rel) const {
    const SceneObject* cur = this;
    size_t pos = 0;
    while (cur && pos <= rel.size()) {
        size_t slash = rel.find('/', pos);
        std::string_view seg =
            rel.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        if (seg == "..")
            cur = cur->parent_;
        else if (!seg.empty() && seg != ".")
            cur = cur->find_child(seg);
        if (slash == std::string_view::npos) break;
        pos = slash + 1;
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::path() const {
    std::string p = "/" + name_;
    for (const SceneObject* o = parent_; o; o = o->parent_) p = "/" + o->name_ + p;
    return p;
}

SceneObject& SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

bool SceneObject::is_child_of(const SceneObject& other) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == &other) return true;
    return false;
}

void SceneObject::refresh_hierarchy_flags(bool parent_active) {
    active_in_hierarchy_ = attached_ && !destroyed_ && active_self_ && parent_active;
    for (auto& c : children_) c->refresh_hierarchy_flags(active_in_hierarchy_);
}

// The created_ and enable_notified_ flags are set before their hooks run, so a nested pass started
// from inside a hook does not call the same hook twice.
void SceneObject::run_enable_hooks() {
    if (!active_in_hierarchy_) return;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_ || !active_in_hierarchy_) continue;
        if (!c->created_) {
            c->created_ = true;
            c->on_create();
        }
        // on_create may have destroyed the component or deactivated the object, and then on_enable
        // must not follow.
        if (c->destroyed_ || !active_in_hierarchy_) continue;
        if (c->enabled_ && !c->enable_notified_) {
            c->enable_notified_ = true;
            c->on_enable();
            world_->queue_start(*c);
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        if (!active_in_hierarchy_) return;
        children_[i]->run_enable_hooks();
    }
}

// Only a component that was told of its enabling gets on_disable, which keeps the two calls
// paired. Sequences are stopped on every component, notified or not.
void SceneObject::run_disable_hooks() {
    if (active_in_hierarchy_) return;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->enable_notified_) {
            c->enable_notified_ = false;
            if (!c->destroyed_) c->on_disable();
        }
        c->stop_all_sequences();
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->run_disable_hooks();
}

void SceneObject::set_active(bool active) {
    if (destroyed_) return;
    if (active_self_ == active) return;
    active_self_ = active;
    if (!attached_) return;
    bool was = active_in_hierarchy_;
    // Under an inactive parent the result stays false whatever active_self_ says, so was and the
    // new value agree and no hooks run.
    refresh_hierarchy_flags(parent_ ? parent_->active_in_hierarchy_ : true);
    if (active_in_hierarchy_ && !was)
        run_enable_hooks();
    else if (!active_in_hierarchy_ && was)
        run_disable_hooks();
}

Component* SceneObject::add_component(std::unique_ptr<Component> c) {
    if (destroyed_) throw std::logic_error("add_component on destroyed object " + path());
    Component* raw = c.get();
    raw->object_ = this;
    // The type is looked up by the component's dynamic class. An unregistered one throws before it
    // joins the list, so the object's components are unchanged.
    if (!raw->type_) {
        const TypeInfo* info = world_->types().find(typeid(*raw));
        if (!info)
            throw std::logic_error(std::string("component type ") + typeid(*raw).name() +
                                   " is not registered; add it to its subsystem's "
                                   "register function");
        raw->type_ = info;
    }
    components_.push_back(std::move(c));
    world_->component_added(*raw);
    // On a detached or inactive object created_ stays false, and run_enable_hooks calls on_create
    // when the object becomes active.
    if (attached_ && active_in_hierarchy_) {
        raw->created_ = true;
        raw->on_create();
        if (!raw->destroyed_ && active_in_hierarchy_ && raw->enabled_) {
            raw->enable_notified_ = true;
            raw->on_enable();
            world_->queue_start(*raw);
        }
    }
    return raw;
}

SceneObject& SceneObject::adopt(std::unique_ptr<SceneObject> child) {
    SceneObject& ref = *child;
    child->parent_ = this;
    // Needs parent_ to be set already, as the transform is told of its new parent here.
    ref.transform().reparented();
    children_.push_back(std::move(child));
    world_->subtree_added(ref);
    if (attached_) {
        // The whole subtree is marked attached before the flags are computed, since
        // refresh_hierarchy_flags gives false for a detached object.
        ref.visit([](SceneObject& o) { o.attached_ = true; });
        ref.refresh_hierarchy_flags(active_in_hierarchy_);
        ref.run_enable_hooks();
    }
    return ref;
}

// Hands ownership to the caller, or returns null if child is not a direct child. No hooks run, and
// attached_ and the active flags keep their values.
std::unique_ptr<SceneObject> SceneObject::release_child(SceneObject* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it)
        if (it->get() == child) {
            auto out = std::move(*it);
            children_.erase(it);
            out->parent_ = nullptr;
            out->transform().reparented();
            return out;
        }
    return nullptr;
}

}  // namespace ls
