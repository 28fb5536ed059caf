// World: the live scenes, the services every component reaches, and the frame loop.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/device.h"
#include "platform/engine_system.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/scene_object.h"
#include "platform/sequence.h"
#include "platform/time.h"

namespace ls {

class SceneLoader;
class TemplateLibrary;
class TypeRegistry;
struct BuildList;
struct TypeInfo;

struct WorldConfig {
    /// Folder of the shipped data (scenes/, templates/, assets/, settings.json).
    std::string data_dir;
    /// PrefsStore path; ":memory:" for tests.
    std::string prefs_path = ":memory:";
    /// Log file; empty: none.
    std::string log_file;
    bool log_stderr = false;
    uint64_t seed = 1;
};

class World {
  public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world that game code reaches through world(), time(), prefs()...
    static World* current();
    /// Makes this the current world (the constructor does it too).
    void make_current();

    // -- Services ---------------------------------------------------------------------------
    Time& time() { return time_; }
    Random& random() { return random_; }
    PrefsStore& prefs() { return *prefs_; }
    Log& log() { return *log_; }
    Input& input() { return input_; }
    Device& device() { return device_; }
    AssetLibrary& assets() { return assets_; }
    TemplateLibrary& templates() { return *templates_; }
    /// The type registry (process-wide: every world shares it).
    TypeRegistry& types();
    Scheduler& scheduler() { return scheduler_; }
    const WorldConfig& config() const { return config_; }
    const BuildList& build_list() const { return *build_; }
    SceneLoader& loader() { return *loader_; }

    /// Adds an engine system; the world owns it and steps it in frame order.
    template <class T>
    T& add_system(std::unique_ptr<T> s) {
        T& ref = *s;
        systems_.push_back(std::move(s));
        found_systems_.clear();
        return ref;
    }
    /// The first system that is a T, or null; looked for once per type until a system is added.
    template <class T>
    T* system() const {
        size_t slot = detail::type_slot<T>();
        if (slot < found_systems_.size() && found_systems_[slot].known)
            return static_cast<T*>(found_systems_[slot].system);
        T* found = nullptr;
        for (auto& s : systems_)
            if ((found = dynamic_cast<T*>(s.get()))) break;
        if (slot >= found_systems_.size()) found_systems_.resize(slot + 1);
        found_systems_[slot] = {found, true};
        return found;
    }
    /// The registry of kind T (made on first use; see platform/registry.h).
    template <class T>
    Registry<T>& registry() {
        size_t slot = detail::type_slot<T>();
        if (slot >= registries_.size()) registries_.resize(slot + 1);
        if (!registries_[slot]) registries_[slot] = std::make_unique<Registry<T>>();
        return static_cast<Registry<T>&>(*registries_[slot]);
    }
    /// Called first in every frame, before anything reads the input: a replay feeds its recorded
    /// frame here. None: the input stays as the feeders left it.
    std::function<void(Input&)> input_feed;
    /// Queues `fn` for the start of the next frame (how SDK events reach the main loop).
    void post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

    // -- Frames -----------------------------------------------------------------------------
    /// Runs one frame of `dt` real seconds in the frame order of EngineSystem.
    void step(float dt);
    /// Runs `n` frames of `dt` seconds.
    void step_frames(int n, float dt = 1.0f / 60.0f);

    // -- Objects ----------------------------------------------------------------------------
    /// Creates an active object at the scene root (or under `parent`).
    SceneObject& create_object(std::string name, SceneObject* parent = nullptr);
    /// Destroys at the end of the frame; hooks stop and references read empty at once.
    void destroy(SceneObject& object);
    void destroy(Component& component);
    /// Keeps a root object (and its subtree) across scene loads.
    void keep_across_loads(SceneObject& object);

    /// An object by absolute path "/A/B" (scene roots first, then kept objects).
    SceneObject* find(std::string_view path) const;
    /// First active object with the tag, in scene order. The objects with a tag are gathered
    /// once per structure generation (a tag's change moves it) and checked in place after that.
    SceneObject* find_with_tag(std::string_view tag) const;
    std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;
    /// Every object in the tree with the tag, active or not, in scene order: gathered once per
    /// change of the tree or of a tag, so a lookup every frame reads only what it returns.
    /// Valid until the next such change.
    const std::vector<SceneObject*>& objects_tagged(std::string_view tag) const;
    /// First active-and-enabled component of type T, in scene order.
    template <class T>
    T* find_component() const {
        T* found = nullptr;
        for_each_object([&](SceneObject& o) {
            if (found || !o.active_in_hierarchy()) return;
            for (T* t : o.get_components<T>())
                if (t->enabled()) {
                    found = t;
                    return;
                }
        });
        return found;
    }
    template <class T>
    std::vector<T*> find_components(bool include_inactive = false) const {
        std::vector<T*> out;
        for_each_object([&](SceneObject& o) {
            if (!include_inactive && !o.active_in_hierarchy()) return;
            for (T* t : o.get_components<T>()) out.push_back(t);
        });
        return out;
    }
    /// First active-and-enabled component whose registered type name is `type`.
    Component* find_component_by_name(std::string_view type) const;
    /// First active-and-enabled component of the registered type, in scene order.
    Component* find_component(const TypeInfo& type) const;
    /// Every component of the registered type in the tree, in scene order, whatever its state.
    /// Gathered for every type in one walk, then kept up to date as components and objects come
    /// and go (a load or a move among the roots gathers again), so code that asks every frame
    /// reads a list. Valid until the next change of the tree.
    const std::vector<Component*>& components_of(const TypeInfo& type) const;
    /// Every object, kept ones first, depth-first.
    void for_each_object(const std::function<void(SceneObject&)>& fn) const;
    const std::vector<std::unique_ptr<SceneObject>>& scene_roots() const { return scene_roots_; }
    const std::vector<std::unique_ptr<SceneObject>>& kept_roots() const { return kept_roots_; }

    // -- Scenes -----------------------------------------------------------------------------
    /// Requests a load by build index at the end of the frame; an index outside the build list
    /// writes a diagnostic and the current scene stays.
    void load_scene(int build_index);
    /// Requests a load by primary or alias name at the end of the frame.
    void load_scene(const std::string& name);
    /// Loads at once (start-up and tests). Returns false (with a log line) when it fails.
    bool load_scene_now(int build_index);
    /// Loads a scene file outside the build list at once (tests, tools).
    bool load_scene_file_now(const std::string& path, int build_index = -1);
    /// Loads a scene from JSON text at once (tests).
    bool load_scene_json_now(const std::string& json, const std::string& label = "(snippet)");
    int scene_index() const { return scene_index_; }
    const std::string& scene_name() const { return scene_name_; }
    /// Whether `name` is the current scene's primary name or one of its aliases.
    bool scene_is(const std::string& name) const;
    bool load_pending() const { return pending_load_.has_value(); }

    /// Scaled time not yet taken by fixed physics steps (a replay restores it with the clocks).
    /// [seconds, 0 to one fixed step]
    double physics_backlog() const { return physics_accumulator_; }
    void set_physics_backlog(double s) { physics_accumulator_ = s; }

    /// Component-type dispatch lists are rebuilt when the hierarchy changes, and so is the index
    /// of components by type.
    void hierarchy_changed() {
        structure_moved();
        by_type_valid_ = false;
    }
    /// Changes whenever objects or components are added or removed, or a tag or layer changes,
    /// so a list gathered from the tree can be kept until the number moves.
    uint64_t structure_generation() const { return structure_generation_; }
    /// Counts a change of a tag or layer (it leaves the dispatch lists as they are).
    void tags_changed() { ++structure_generation_; }

  private:
    friend class SceneObject;
    friend class Component;
    friend class SceneLoader;

    void queue_start(Component& c);
    /// A change of the tree that the index of components by type follows in place (while it is
    /// valid) instead of being gathered again.
    void structure_moved() {
        lists_dirty_ = true;
        ++structure_generation_;
    }
    void component_added(Component& c);
    /// `root` (and everything under it) was just put under its parent, or among the roots.
    void subtree_added(SceneObject& root);
    /// `root` is about to leave the tree and be freed.
    void subtree_leaving(SceneObject& root);
    void index_component(Component& c) const;
    void unindex_component(Component& c) const;
    std::unique_ptr<SceneObject> take_root(SceneObject* o);
    void run_pending_starts();
    void run_physics();
    void dispatch(uint32_t hook);
    void end_of_frame();
    void rebuild_lists();
    void attach_roots(std::vector<std::unique_ptr<SceneObject>> roots);
    void unload_scene_objects();
    /// A component's last hooks: on_disable if it was enabled, then on_destroy if it was
    /// created; each at most once.
    static void retire(Component& c);
    void teardown(SceneObject& root);
    void mark_destroyed(SceneObject& o);
    void finish_destroy();
    bool switch_to(std::vector<std::unique_ptr<SceneObject>> roots, int index,
                   const std::string& name);
    void perform_load(int index);

    WorldConfig config_;
    World* previous_ = nullptr;
    std::unique_ptr<Log> log_;
    std::unique_ptr<PrefsStore> prefs_;
    Time time_;
    Random random_;
    Input input_;
    Device device_;
    Scheduler scheduler_;
    AssetLibrary assets_;
    std::unique_ptr<TemplateLibrary> templates_;
    std::unique_ptr<BuildList> build_;
    std::unique_ptr<SceneLoader> loader_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::unique_ptr<RegistryBase>> registries_;  // by type slot
    struct FoundSystem {
        void* system = nullptr;  // the T* of the slot's type
        bool known = false;
    };
    mutable std::vector<FoundSystem> found_systems_;  // by type slot

    std::vector<std::unique_ptr<SceneObject>> kept_roots_;
    std::vector<std::unique_ptr<SceneObject>> scene_roots_;
    std::vector<Ref<Component>> pending_start_;
    std::vector<SceneObject*> pending_destroy_objects_;
    std::vector<Component*> pending_destroy_components_;
    std::optional<int> pending_load_;
    int scene_index_ = -1;
    std::string scene_name_;
    double physics_accumulator_ = 0;

    // Objects by tag, as of structure generation tagged_generation_.
    mutable std::map<std::string, std::vector<SceneObject*>, std::less<>> tagged_;
    mutable uint64_t tagged_generation_ = ~uint64_t(0);

    bool lists_dirty_ = true;
    uint64_t structure_generation_ = 0;
    std::vector<Component*> frame_list_;
    std::vector<Component*> physics_list_;
    // Components by TypeInfo::index, in scene order; gathered by a walk when not valid.
    mutable std::vector<std::vector<Component*>> by_type_;
    mutable bool by_type_valid_ = false;
};

// Shortcuts to the current world's services, for game code.
inline World& world() {
    return *World::current();
}
inline Time& time() {
    return World::current()->time();
}
inline PrefsStore& prefs() {
    return World::current()->prefs();
}
inline Random& random() {
    return World::current()->random();
}
inline Input& input() {
    return World::current()->input();
}
inline Device& device() {
    return World::current()->device();
}

}  // namespace ls
