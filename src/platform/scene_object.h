// SceneObject: a named node of a scene with a tag, a layer, an active flag, ordered children,
// a transform and components.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/transform.h"

namespace ls {

class Component;
class World;

class SceneObject {
  public:
    SceneObject(World& world, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    /// Compared as exact, case-sensitive strings. Empty means untagged.
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t);
    bool compare_tag(std::string_view t) const { return tag_ == t; }
    /// Physics and ray layer. [Limit: 0-31]
    int layer() const { return layer_; }
    void set_layer(int l);

    bool active_self() const { return active_self_; }
    /// This object and every ancestor are active (and the object is in a live scene).
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    /// Activates or deactivates; calls the hooks of lifecycle item 3 at once.
    void set_active(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    size_t child_count() const { return children_.size(); }
    SceneObject* child(size_t i) const {
        return i < children_.size() ? children_[i].get() : nullptr;
    }
    /// First direct child with that name.
    SceneObject* find_child(std::string_view name) const;
    /// A descendant by relative path ("A/B/C"); "" is this object, ".." the parent.
    SceneObject* find_path(std::string_view relative) const;
    /// The path from the scene root, as "/Canvas/HUD/Pause".
    std::string path() const;
    SceneObject& root();
    /// Whether `other` is this object or one of its ancestors.
    bool is_child_of(const SceneObject& other) const;

    World& world() const { return *world_; }
    bool is_destroyed() const { return destroyed_; }
    bool kept_across_loads() const { return kept_; }
    const LifeToken& life_token() const { return life_; }

    // -- Components ---------------------------------------------------------------------------
    size_t component_count() const { return components_.size(); }
    Component* component(size_t i) const;
    /// Adds a component; on an active attached object it gets on_create and on_enable at once.
    template <class T>
    T* add_component();
    Component* add_component(std::unique_ptr<Component> c);

    template <class T>
    T* get_component() const;
    template <class T>
    std::vector<T*> get_components() const;
    /// First T on this object or a descendant (active ones only unless asked), depth-first.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const;
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const;
    /// First T on this object or an ancestor.
    template <class T>
    T* get_component_in_parent() const;
    /// First component whose registered type name is `type`.
    Component* get_component_by_name(std::string_view type) const;

    /// Calls `fn` on this object and every descendant, depth-first, parents first.
    template <class F>
    void visit(F&& fn);

  private:
    friend class World;
    friend class SceneLoader;
    friend class Component;

    SceneObject& adopt(std::unique_ptr<SceneObject> child);
    std::unique_ptr<SceneObject> release_child(SceneObject* child);
    void refresh_hierarchy_flags(bool parent_active);
    void run_enable_hooks();
    void run_disable_hooks();

    World* world_;
    std::string name_;
    std::string tag_;
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool attached_ = false;  // part of the world's live hierarchy
    bool destroyed_ = false;
    bool kept_ = false;
    SceneObject* parent_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    LifeToken life_;
};

template <class T>
T* SceneObject::add_component() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    add_component(std::move(c));
    return raw;
}

template <class T>
T* SceneObject::get_component() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->is_destroyed()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::get_components() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->is_destroyed()) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::get_component_in_children(bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (T* t = get_component<T>()) return t;
    for (auto& ch : children_)
        if (T* t = ch->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::get_components_in_children(bool include_inactive) const {
    std::vector<T*> out;
    if (!include_inactive && !active_in_hierarchy_) return out;
    for (T* t : get_components<T>()) out.push_back(t);
    for (auto& ch : children_)
        for (T* t : ch->get_components_in_children<T>(include_inactive)) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::get_component_in_parent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->get_component<T>()) return t;
    return nullptr;
}

template <class F>
void SceneObject::visit(F&& fn) {
    fn(*this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->visit(fn);
}

template <class T>
T* Component::get_component() const {
    return object_->get_component<T>();
}

}  // namespace ls
