// Index of this file:
// [SECTION] Construction and services
// [SECTION] Frame loop
// [SECTION] Objects
// [SECTION] Destruction
// [SECTION] Scenes
#include "platform/world.h"

#include <algorithm>
#include <filesystem>

#include "platform/reflection.h"
#include "platform/scene_loader.h"

namespace ls {

namespace {
World* g_current = nullptr;

/// Every object, kept ones first, depth-first: for_each_object without a call through
/// std::function per object, for the walks that gather lists.
template <class F>
void walk(const std::vector<std::unique_ptr<SceneObject>>& kept,
          const std::vector<std::unique_ptr<SceneObject>>& scene, F&& fn) {
    for (size_t i = 0; i < kept.size(); ++i) kept[i]->visit(fn);
    for (size_t i = 0; i < scene.size(); ++i) scene[i]->visit(fn);
}
}  // namespace

// [SECTION] Construction and services ----------------------------------------------------------

World::World(WorldConfig config) : config_(std::move(config)) {
    previous_ = g_current;
    g_current = this;
    log_ = std::make_unique<Log>(config_.log_file, config_.log_stderr);
    prefs_ = std::make_unique<PrefsStore>(config_.prefs_path, log_.get());
    random_.reseed(config_.seed);
    templates_ = std::make_unique<TemplateLibrary>(config_.data_dir);
    build_ = std::make_unique<BuildList>();
    loader_ = std::make_unique<SceneLoader>(*this);
    if (!config_.data_dir.empty()) {
        std::string build = config_.data_dir + "/scenes/build.json";
        if (std::filesystem::exists(build)) *build_ = BuildList::read(build);
        loader_->load_asset_dir(config_.data_dir + "/assets");
    }
}

World::~World() {
    make_current();
    scheduler_.clear();
    for (auto& r : scene_roots_) teardown(*r);
    for (auto& r : kept_roots_) teardown(*r);
    scene_roots_.clear();
    kept_roots_.clear();
    systems_.clear();
    found_systems_.clear();
    g_current = previous_ == this ? nullptr : previous_;
}

World* World::current() {
    return g_current;
}
void World::make_current() {
    g_current = this;
}

TypeRegistry& World::types() {
    return TypeRegistry::global();
}

// [SECTION] Frame loop ------------------------------------------------------------------------

// Systems are walked by index: a system added during a phase (on first use) must not
// invalidate the walk.
void World::step(float dt) {
    make_current();
    if (input_feed) input_feed(input_);
    time_.advance(dt);
    scheduler_.set_now(time_.time(), time_.real_time());

    auto posted = std::move(posted_);
    posted_.clear();
    for (auto& fn : posted) fn();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->frame_begin();

    run_pending_starts();
    run_physics();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->ui();
    dispatch(kHookFrame);
    scheduler_.run_due(time_.time(), time_.real_time());
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->late_frame();
    end_of_frame();
    input_.end_frame();
}

void World::step_frames(int n, float dt) {
    for (int i = 0; i < n; ++i) step(dt);
}

void World::queue_start(Component& c) {
    if (c.started_ || c.start_queued_) return;
    c.start_queued_ = true;
    pending_start_.emplace_back(&c);
}

void World::run_pending_starts() {
    // Starts may enable more components; those start in this same phase.
    for (size_t i = 0; i < pending_start_.size(); ++i) {
        Component* c = pending_start_[i].get();
        if (!c) continue;
        c->start_queued_ = false;
        if (c->started_ || !c->enable_notified_ || !c->is_active_and_enabled()) continue;
        c->started_ = true;
        c->on_start();
    }
    pending_start_.clear();
}

void World::run_physics() {
    physics_accumulator_ += time_.delta();
    constexpr double kEps = 1e-7;
    while (physics_accumulator_ + kEps >= Time::kFixedStep) {
        physics_accumulator_ -= Time::kFixedStep;
        dispatch(kHookPhysics);
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->physics_step(Time::kFixedStep);
    }
}

void World::rebuild_lists() {
    frame_list_.clear();
    physics_list_.clear();
    walk(kept_roots_, scene_roots_, [&](SceneObject& o) {
        for (auto& c : o.components_) {
            uint32_t hooks = c->type_ ? c->type_->hooks : (kHookFrame | kHookPhysics);
            if (hooks & kHookFrame) frame_list_.push_back(c.get());
            if (hooks & kHookPhysics) physics_list_.push_back(c.get());
        }
    });
    lists_dirty_ = false;
}

void World::dispatch(uint32_t hook) {
    if (lists_dirty_) rebuild_lists();
    // The lists are rebuilt only here, so a handler's changes wait for the next dispatch: what it
    // adds runs from then on, what it removes stops receiving hooks at once, and nothing in the
    // list is freed before the end of the frame.
    const std::vector<Component*>& list = hook == kHookFrame ? frame_list_ : physics_list_;
    for (Component* c : list) {
        if (!c->receives_hooks()) continue;
        if (hook == kHookFrame)
            c->on_frame();
        else
            c->on_physics_step();
    }
}

// [SECTION] Objects ---------------------------------------------------------------------------

SceneObject& World::create_object(std::string name, SceneObject* parent) {
    auto o = std::make_unique<SceneObject>(*this, std::move(name));
    if (parent) return parent->adopt(std::move(o));
    SceneObject& ref = *o;
    std::vector<std::unique_ptr<SceneObject>> v;
    v.push_back(std::move(o));
    attach_roots(std::move(v));
    return ref;
}

void World::attach_roots(std::vector<std::unique_ptr<SceneObject>> roots) {
    std::vector<SceneObject*> added;
    for (auto& r : roots) {
        r->visit([](SceneObject& o) { o.attached_ = true; });
        r->refresh_hierarchy_flags(true);
        added.push_back(r.get());
        if (r->kept_)
            kept_roots_.push_back(std::move(r));
        else
            scene_roots_.push_back(std::move(r));
    }
    for (SceneObject* r : added) subtree_added(*r);
    for (SceneObject* r : added) r->run_enable_hooks();
}

std::unique_ptr<SceneObject> World::take_root(SceneObject* o) {
    for (auto* list : {&scene_roots_, &kept_roots_})
        for (auto it = list->begin(); it != list->end(); ++it)
            if (it->get() == o) {
                auto out = std::move(*it);
                list->erase(it);
                return out;
            }
    return nullptr;
}

void World::keep_across_loads(SceneObject& object) {
    SceneObject& root = object.root();
    if (root.kept_) return;
    root.kept_ = true;
    if (auto owned = take_root(&root)) kept_roots_.push_back(std::move(owned));
    hierarchy_changed();
    for (auto& r : registries_)
        if (r) r->reorder();
}

void World::for_each_object(const std::function<void(SceneObject&)>& fn) const {
    for (size_t i = 0; i < kept_roots_.size(); ++i) kept_roots_[i]->visit(fn);
    for (size_t i = 0; i < scene_roots_.size(); ++i) scene_roots_[i]->visit(fn);
}

SceneObject* World::find(std::string_view path) const {
    if (path.empty() || path[0] != '/') return nullptr;
    std::string_view rest = path.substr(1);
    size_t slash = rest.find('/');
    std::string_view first = rest.substr(0, slash);
    std::string_view tail = slash == std::string_view::npos ? "" : rest.substr(slash + 1);
    for (auto* list : {&scene_roots_, &kept_roots_})
        for (auto& r : *list)
            if (!r->destroyed_ && r->name() == first)
                if (SceneObject* o = r->find_path(tail)) return o;
    return nullptr;
}

const std::vector<SceneObject*>& World::objects_tagged(std::string_view tag) const {
    if (tagged_generation_ != structure_generation_) {
        // Lists keep their storage, so a regathered tree reuses it.
        for (auto& [name, list] : tagged_) list.clear();
        walk(kept_roots_, scene_roots_, [&](SceneObject& o) {
            auto it = tagged_.find(o.tag());
            if (it == tagged_.end())
                it = tagged_.emplace(o.tag(), std::vector<SceneObject*>{}).first;
            it->second.push_back(&o);
        });
        tagged_generation_ = structure_generation_;
    }
    static const std::vector<SceneObject*> none;
    auto it = tagged_.find(tag);
    return it == tagged_.end() ? none : it->second;
}

SceneObject* World::find_with_tag(std::string_view tag) const {
    for (SceneObject* o : objects_tagged(tag))
        if (o->active_in_hierarchy()) return o;
    return nullptr;
}

std::vector<SceneObject*> World::find_all_with_tag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (SceneObject* o : objects_tagged(tag))
        if (o->active_in_hierarchy()) out.push_back(o);
    return out;
}

Component* World::find_component_by_name(std::string_view type) const {
    const TypeInfo* info = TypeRegistry::global().find(type);
    return info ? find_component(*info) : nullptr;
}

Component* World::find_component(const TypeInfo& type) const {
    // Being enabled, active or destroyed does not move the generation: checked at each call.
    for (Component* c : components_of(type))
        if (c->object_->active_in_hierarchy() && c->enabled() && !c->is_destroyed()) return c;
    return nullptr;
}

const std::vector<Component*>& World::components_of(const TypeInfo& type) const {
    if (!by_type_valid_) {
        for (auto& list : by_type_) list.clear();  // each list keeps its storage
        walk(kept_roots_, scene_roots_, [&](SceneObject& o) {
            for (auto& c : o.components_) {
                if (!c->type_) continue;
                if (c->type_->index >= by_type_.size()) by_type_.resize(c->type_->index + 1);
                by_type_[c->type_->index].push_back(c.get());
            }
        });
        by_type_valid_ = true;
    }
    static const std::vector<Component*> none;
    return type.index < by_type_.size() ? by_type_[type.index] : none;
}

void World::index_component(Component& c) const {
    if (!by_type_valid_ || !c.type_) return;
    if (c.type_->index >= by_type_.size()) by_type_.resize(c.type_->index + 1);
    auto& list = by_type_[c.type_->index];
    // Most arrive after every listed one (a new object is its parent's last child).
    if (list.empty() || scene_order_before(*list.back(), c)) {
        list.push_back(&c);
        return;
    }
    auto at = std::upper_bound(list.begin(), list.end(), &c, [](Component* x, Component* y) {
        return scene_order_before(*x, *y);
    });
    list.insert(at, &c);
}

void World::unindex_component(Component& c) const {
    if (!by_type_valid_ || !c.type_ || c.type_->index >= by_type_.size()) return;
    auto& list = by_type_[c.type_->index];
    // From the back: what goes soonest is what came last (effects, shots).
    for (size_t i = list.size(); i-- > 0;)
        if (list[i] == &c) {
            list.erase(list.begin() + std::ptrdiff_t(i));
            return;
        }
}

void World::component_added(Component& c) {
    structure_moved();
    // An object outside the tree (being built) is indexed when it joins.
    if (c.object_->attached_) index_component(c);
}

void World::subtree_added(SceneObject& root) {
    structure_moved();
    if (!by_type_valid_) return;
    if (SceneObject* p = root.parent_) {
        if (!p->attached_) return;  // built outside the tree: indexed when it joins
        if (p->destroyed_) {
            // Perhaps torn down with an unloaded scene already, perhaps still in the tree.
            by_type_valid_ = false;
            return;
        }
    }
    root.visit([&](SceneObject& o) {
        for (auto& c : o.components_) index_component(*c);
    });
}

void World::subtree_leaving(SceneObject& root) {
    structure_moved();
    if (!by_type_valid_) return;
    // Each one leaves by a search of its list: past a few, one walk at the next read is cheaper.
    constexpr size_t kMostUnindexed = 64;
    size_t n = 0;
    root.visit([&](SceneObject& o) { n += o.components_.size(); });
    if (n > kMostUnindexed) {
        by_type_valid_ = false;
        return;
    }
    root.visit([&](SceneObject& o) {
        for (auto& c : o.components_) unindex_component(*c);
    });
}

namespace {

// The path of indices from the world's roots down to `c`, kept roots ranked before scene roots.
// Below an object, its own components (0, index) come before its children (1 + index).
void order_path(const Component& c, std::vector<size_t>& out) {
    const SceneObject& o = c.object();
    size_t index = 0;
    while (index < o.component_count() && o.component(index) != &c) ++index;
    out.push_back(index);
    out.push_back(0);
    const SceneObject* node = &o;
    for (const SceneObject* p = node->parent(); p; node = p, p = p->parent()) {
        size_t i = 0;
        while (i < p->child_count() && p->child(i) != node) ++i;
        out.push_back(1 + i);
    }
    const World& w = node->world();
    auto rank = [&](const std::vector<std::unique_ptr<SceneObject>>& roots, size_t base) {
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i].get() == node) return base + i;
        return size_t(-1);
    };
    size_t r = rank(w.kept_roots(), 0);
    out.push_back(r != size_t(-1) ? r : rank(w.scene_roots(), w.kept_roots().size()));
    std::reverse(out.begin(), out.end());
}

// Where `a` and `b` stand among the `n` entries that `at` reads, looking from both ends at once
// so that entries near either end are found at once; `n` for one that is not there.
template <class At>
std::pair<size_t, size_t> places(size_t n, At at, const void* a, const void* b) {
    size_t pa = n, pb = n;
    auto see = [&](size_t i) {
        const void* x = at(i);
        if (x == a)
            pa = i;
        else if (x == b)
            pb = i;
    };
    for (size_t lo = 0, hi = n; lo < hi && (pa == n || pb == n);) {
        see(lo++);
        if (lo < hi) see(--hi);
    }
    return {pa, pb};
}

size_t depth_of(const SceneObject* o) {
    size_t d = 0;
    for (; o->parent(); o = o->parent()) ++d;
    return d;
}

bool order_paths_before(const Component& a, const Component& b) {
    std::vector<size_t> pa, pb;
    order_path(a, pa);
    order_path(b, pb);
    return pa < pb;
}

}  // namespace

// The two are compared where their branches meet, so a registration at the end of the scene costs
// its depth, not a search of every root and sibling above it.
bool scene_order_before(const Component& a, const Component& b) {
    if (&a == &b) return false;
    const SceneObject* oa = &a.object();
    const SceneObject* ob = &b.object();
    if (oa == ob) {
        auto [ia, ib] = places(
            oa->component_count(), [&](size_t i) { return oa->component(i); }, &a, &b);
        return ia < ib;
    }
    const SceneObject* xa = oa;
    const SceneObject* xb = ob;
    size_t da = depth_of(oa), db = depth_of(ob);
    for (; da > db; --da) xa = xa->parent();
    for (; db > da; --db) xb = xb->parent();
    // One holds the other: an object's own components come before its children's.
    if (xa == xb) return xa == oa;
    while (xa->parent() != xb->parent()) {
        xa = xa->parent();
        xb = xb->parent();
    }
    size_t n = 0;
    std::pair<size_t, size_t> at;
    if (const SceneObject* p = xa->parent()) {
        n = p->child_count();
        at = places(
            n, [&](size_t i) { return p->child(i); }, xa, xb);
    } else {
        const auto& kept = xa->world().kept_roots();
        const auto& scene = xa->world().scene_roots();
        n = kept.size() + scene.size();
        at = places(
            n,
            [&](size_t i) {
                return i < kept.size() ? kept[i].get() : scene[i - kept.size()].get();
            },
            xa, xb);
    }
    if (at.first < n && at.second < n) return at.first < at.second;
    return order_paths_before(a, b);  // one is outside the tree: ranked as a full path ranks it
}

void sort_in_scene_order(std::vector<Component*>& items) {
    std::vector<std::pair<std::vector<size_t>, Component*>> keyed(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        order_path(*items[i], keyed[i].first);
        keyed[i].second = items[i];
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < items.size(); ++i) items[i] = keyed[i].second;
}

size_t detail::next_type_slot() {
    static size_t next = 0;
    return next++;
}

// [SECTION] Destruction -----------------------------------------------------------------------

void World::mark_destroyed(SceneObject& root) {
    root.visit([](SceneObject& o) {
        o.destroyed_ = true;
        o.life_.reset();
        for (auto& c : o.components_) {
            c->destroyed_ = true;
            c->life_.reset();
            c->stop_all_sequences();
            c->cancel_scheduled();
        }
    });
}

void World::destroy(SceneObject& object) {
    if (object.destroyed_) return;
    mark_destroyed(object);
    pending_destroy_objects_.push_back(&object);
}

void World::destroy(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    c.life_.reset();
    c.stop_all_sequences();
    c.cancel_scheduled();
    pending_destroy_components_.push_back(&c);
}

void World::retire(Component& c) {
    if (c.enable_notified_) {
        c.enable_notified_ = false;
        c.on_disable();
    }
    if (c.created_) {
        c.created_ = false;
        c.on_destroy();
    }
}

void World::teardown(SceneObject& root) {
    mark_destroyed(root);
    root.visit([](SceneObject& o) {
        for (auto& c : o.components_) {
            retire(*c);
            c->stop_all_sequences();
        }
        o.active_in_hierarchy_ = false;
    });
}

void World::finish_destroy() {
    // Teardown hooks may destroy more; loop until nothing is pending.
    while (!pending_destroy_objects_.empty() || !pending_destroy_components_.empty()) {
        auto comps = std::move(pending_destroy_components_);
        pending_destroy_components_.clear();
        for (Component* c : comps) {
            retire(*c);
            auto& list = c->object_->components_;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == c) {
                    unindex_component(*c);
                    list.erase(it);
                    structure_moved();  // before the next one's hooks look anything up
                    break;
                }
        }
        auto objs = std::move(pending_destroy_objects_);
        pending_destroy_objects_.clear();
        // A child may be listed after its destroyed parent: free the outermost ones only.
        std::vector<SceneObject*> outer;
        for (SceneObject* o : objs) {
            bool inside = false;
            for (SceneObject* p = o->parent_; p; p = p->parent_)
                if (std::find(objs.begin(), objs.end(), p) != objs.end()) inside = true;
            if (!inside) outer.push_back(o);
        }
        for (SceneObject* o : outer) teardown(*o);
        for (SceneObject* o : outer) {
            subtree_leaving(*o);
            if (o->parent_)
                o->parent_->release_child(o).reset();
            else
                take_root(o).reset();
        }
        structure_moved();
    }
}

void World::end_of_frame() {
    finish_destroy();
    if (pending_load_) {
        int index = *pending_load_;
        pending_load_.reset();
        perform_load(index);
    }
}

// [SECTION] Scenes ----------------------------------------------------------------------------

namespace {
std::string outside_build_list(int index, size_t size) {
    return "Scene load ignored: build index " + std::to_string(index) +
           (size == 0 ? " is outside the build list (it is empty)"
                      : " is outside the build list (0-" + std::to_string(size - 1) + ")");
}
}  // namespace

void World::load_scene(int build_index) {
    if (build_index < 0 || build_index >= static_cast<int>(build_->scenes.size())) {
        log_line(outside_build_list(build_index, build_->scenes.size()));
        return;
    }
    pending_load_ = build_index;
}

void World::load_scene(const std::string& name) {
    int i = build_->index_of(name);
    if (i < 0) {
        log_line("Scene load ignored: no scene named \"" + name + "\" in the build list");
        return;
    }
    pending_load_ = i;
}

bool World::scene_is(const std::string& name) const {
    if (scene_index_ >= 0 && scene_index_ < static_cast<int>(build_->scenes.size()))
        return build_->scenes[scene_index_].matches(name);
    return name == scene_name_;
}

void World::unload_scene_objects() {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->scene_unloading();
    auto roots = std::move(scene_roots_);
    scene_roots_.clear();
    hierarchy_changed();  // the teardown hooks no longer find the scene's objects
    for (auto& r : roots) teardown(*r);
    roots.clear();
    pending_start_.clear();
    hierarchy_changed();
}

bool World::switch_to(std::vector<std::unique_ptr<SceneObject>> roots, int index,
                      const std::string& name) {
    make_current();
    finish_destroy();
    unload_scene_objects();
    scene_index_ = index;
    scene_name_ = name;
    // Only what was kept before this load was kept across it: an object the new scene keeps in
    // its own creation hooks does not hear of the load that made it.
    std::vector<SceneObject*> kept_roots;
    for (auto& r : kept_roots_) kept_roots.push_back(r.get());
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->scene_creating(index);
    attach_roots(std::move(roots));
    // Kept objects hear of the new scene after its creation hooks.
    std::vector<Component*> kept;
    for (SceneObject* r : kept_roots)
        r->visit([&](SceneObject& o) {
            for (auto& c : o.components_) kept.push_back(c.get());
        });
    for (Component* c : kept)
        if (!c->destroyed_ && c->created_ && c->object_->active_in_hierarchy_) c->on_scene_loaded();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->scene_loaded();
    return true;
}

void World::perform_load(int index) {
    const BuildEntry& e = build_->scenes[index];
    std::string file = config_.data_dir + "/scenes/" + e.file;
    std::vector<std::unique_ptr<SceneObject>> roots;
    try {
        roots = loader_->build_file(file);
    } catch (const LoadError& err) {
        log_line(std::string("Scene load failed, the current scene stays: ") + err.what());
        return;
    }
    switch_to(std::move(roots), index, e.name);
}

bool World::load_scene_now(int build_index) {
    if (build_index < 0 || build_index >= static_cast<int>(build_->scenes.size())) {
        log_line(outside_build_list(build_index, build_->scenes.size()));
        return false;
    }
    std::string file = config_.data_dir + "/scenes/" + build_->scenes[build_index].file;
    std::vector<std::unique_ptr<SceneObject>> roots;
    try {
        roots = loader_->build_file(file);
    } catch (const LoadError& err) {
        log_line(std::string("Scene load failed: ") + err.what());
        return false;
    }
    return switch_to(std::move(roots), build_index, build_->scenes[build_index].name);
}

bool World::load_scene_file_now(const std::string& path, int build_index) {
    std::vector<std::unique_ptr<SceneObject>> roots;
    try {
        roots = loader_->build_file(path);
    } catch (const LoadError& err) {
        log_line(std::string("Scene load failed: ") + err.what());
        return false;
    }
    return switch_to(std::move(roots), build_index, std::filesystem::path(path).stem().string());
}

bool World::load_scene_json_now(const std::string& json, const std::string& label) {
    std::vector<std::unique_ptr<SceneObject>> roots;
    std::string name = label;
    try {
        Json doc = SceneLoader::parse_json(json, label);
        if (doc.is_object() && doc.contains("name") && doc["name"].is_string())
            name = doc["name"].get<std::string>();
        roots = loader_->build_json(doc, label);
    } catch (const LoadError& err) {
        log_line(std::string("Scene load failed: ") + err.what());
        return false;
    }
    return switch_to(std::move(roots), -1, name);
}

}  // namespace ls
