// What the client reads every frame from the world's registries, its components by type and its
// tag index is what a walk of the whole tree finds, whatever was created, destroyed, enabled,
// disabled or re-tagged before.
#include <gtest/gtest.h>

#include <functional>

#include "controls/caption.h"
#include "fx/ShotTracer.h"
#include "fx/WeaponRecoil.h"
#include "kits/path_mover.h"
#include "platform/reflection.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/scene_loader.h"
#include "platform/world.h"
#include "support/harness.h"

namespace ls {
namespace {

// Checks the world's lookups by comparing each with an answer rebuilt from a walk of the object
// tree. One world is loaded and then put through a list of changes, with a step and a full
// comparison after each, so every change starts from the state the earlier ones left and their
// order matters. The helpers compare vectors of pointers, which means that order and duplicates
// count as well as membership. A final scene load checks what is dropped and what is kept.
const char* kScene = R"({ "objects": [
    { "name": "Sun", "components": [ { "type": "Light" } ] },
    { "name": "Eye", "tag": "MainCamera", "components": [ { "type": "Camera" } ] },
    { "name": "Squad", "children": [
        { "name": "A", "tag": "Drone", "components": [ { "type": "MeshRenderer" },
                                                       { "type": "Caption", "fields": { "text": "a" } } ] },
        { "name": "B", "tag": "Drone", "active": false, "components": [ { "type": "MeshRenderer" } ] },
        { "name": "C", "components": [ { "type": "WaypointMover" }, { "type": "ParticleEffect" } ] } ] },
    { "name": "D", "tag": "Drone", "components": [ { "type": "MeshRenderer" } ] } ] })";

/// What a walk finds: the enabled T on active objects, in scene order.
template <class T>
std::vector<T*> walked(World& w) {
    std::vector<T*> out;
    // Only the component's own enabled flag is tested here; leaving out those on inactive objects
    // rests on find_components.
    for (T* t : w.find_components<T>())
        if (t->enabled()) out.push_back(t);
    return out;
}

// Compares four lookups for one type: the registry of live components, the list by registered
// type, and the first match by type and by name. The text in after names the latest change, so a
// failure shows which one broke the lookup.
template <class T>
void expect_listed_as_walked(World& w, const std::string& after) {
    EXPECT_EQ(w.registry<T>().items(), walked<T>(w)) << typeid(T).name() << " after " << after;
    // By registered type: every one of exactly that type, whatever its state.
    const TypeInfo& type = TypeRegistry::global().info_of<T>();
    std::vector<Component*> all;
    // Stays null when no component of the type is active and enabled, and both find calls must
    // then return null too.
    Component* first = nullptr;
    w.for_each_object([&](SceneObject& o) {
        // Types are matched by the address of their TypeInfo, so a component of a derived type
        // with its own TypeInfo is not counted.
        for (size_t i = 0; i < o.component_count(); ++i)
            if (Component* c = o.component(i); &c->type() == &type) {
                all.push_back(c);
                if (!first && c->is_active_and_enabled()) first = c;
            }
    });
    EXPECT_EQ(w.components_of(type), all) << type.name << " after " << after;
    EXPECT_EQ(w.find_component(type), first) << type.name << " after " << after;
    EXPECT_EQ(w.find_component_by_name(type.name), first) << type.name << " after " << after;
}

void expect_tags_as_walked(World& w, const std::string& tag, const std::string& after) {
    // One walk fills both lists, because the lookups differ on inactive objects. After the first
    // load, objects_tagged must give A, B and D for "Drone", while find_all_with_tag leaves out B.
    std::vector<SceneObject*> all, active;
    w.for_each_object([&](SceneObject& o) {
        if (o.tag() != tag) return;
        all.push_back(&o);
        if (o.active_in_hierarchy()) active.push_back(&o);
    });
    EXPECT_EQ(w.objects_tagged(tag), all) << tag << " after " << after;
    EXPECT_EQ(w.find_all_with_tag(tag), active) << tag << " after " << after;
    EXPECT_EQ(w.find_with_tag(tag), active.empty() ? nullptr : active.front())
        << tag << " after " << after;
}

// Some of these types are absent from the loaded scene, so empty lists are compared as well until
// a change adds such components.
void expect_all_as_walked(World& w, const std::string& after) {
    expect_listed_as_walked<MeshRenderer>(w, after);
    expect_listed_as_walked<SkinnedMeshRenderer>(w, after);
    expect_listed_as_walked<Light>(w, after);
    expect_listed_as_walked<BlobShadow>(w, after);
    expect_listed_as_walked<ParticleEffect>(w, after);
    expect_listed_as_walked<ShotTracer>(w, after);
    expect_listed_as_walked<PathMover>(w, after);
    expect_listed_as_walked<WeaponRecoil>(w, after);
    expect_listed_as_walked<Caption>(w, after);
    expect_listed_as_walked<Camera>(w, after);
    // "Untagged" is included because a later change moves A to it from "Drone", which must update
    // both lists.
    for (const char* tag : {"Drone", "MainCamera", "Untagged", ""})
        expect_tags_as_walked(w, tag, after);
}

// An effect as a shot leaves one: a few components of types the scene already has, over a child.
const char* kEffect = R"({ "name": "Puff", "components": [ { "type": "ParticleEffect" },
    { "type": "MeshRenderer" } ], "children": [ { "name": "Smoke", "components": [
    { "type": "ParticleEffect" }, { "type": "Light" } ] } ] })";

TEST(SceneLookups, RegistriesAndTagsMatchAWalkThroughEveryKindOfChange) {
    test::Harness h;
    // The template has to be registered before the change that instantiates it by this path.
    h.world().templates().add("templates/puff.json", Json::parse(kEffect));
    h.load(kScene);
    h.step();
    World& w = h.world();
    expect_all_as_walked(w, "the load");
    ASSERT_EQ(w.registry<MeshRenderer>().size(), 2u);  // B's is on an inactive object

    // Each lambda looks its objects up by path when it runs, not when the list is built;
    // /Squad/Late and /Squad/Puff do not exist until earlier entries create them. A's renderer,
    // disabled by the first entry, stays off until the last, so the changes between also run with
    // a disabled component in the tree.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a renderer disabled", [&] { h.get<MeshRenderer>("/Squad/A").set_enabled(false); }},
        {"an inactive object shown", [&] { h.at("/Squad/B").set_active(true); }},
        {"a parent hidden", [&] { h.at("/Squad").set_active(false); }},
        {"the parent shown again", [&] { h.at("/Squad").set_active(true); }},
        {"objects made at run time",
         [&] {
             // Late joins the tree under Squad, and the comparisons check order, so its entries
             // must take their place in the tree and not simply the order of creation. Its skinned
             // renderer, shadow, tracer and recoil are the first of their types in this world.
             SceneObject& o = w.create_object("Late", &h.at("/Squad"));
             o.set_tag("Drone");
             o.add_component<MeshRenderer>();
             o.add_component<SkinnedMeshRenderer>();
             o.add_component<BlobShadow>();
             o.add_component<ShotTracer>();
             o.add_component<WeaponRecoil>();
             w.create_object("Root").add_component<Light>();
         }},
        // Types already listed, placed before others of their type, among them and after them.
        {"components added mid-scene",
         [&] {
             h.at("/Squad/A").add_component<ParticleEffect>();
             h.at("/Sun").add_component<MeshRenderer>();
             h.at("/Squad/C").add_component<MeshRenderer>();
         }},
        {"effects placed under an object and at the root",
         [&] {
             // Each copy brings two particle effects, a mesh renderer and a light, spread over a
             // parent and its child. This one goes under Squad and the next at the root, so
             // destroying /Squad/Puff later must remove one copy's entries and keep the other's.
             w.loader().instantiate({"templates/puff.json"}, {0, 0, 0}, glm::quat(1, 0, 0, 0),
                                    &h.at("/Squad"));
             w.loader().instantiate({"templates/puff.json"}, {1, 0, 0}, glm::quat(1, 0, 0, 0));
             w.create_object("Spark", &h.at("/Eye")).add_component<ParticleEffect>();
         }},
        {"an effect gone", [&] { w.destroy(h.at("/Squad/Puff")); }},
        {"a re-tag",
         [&] {
             h.at("/Squad/A").set_tag("Untagged");
             // D already has this tag; setting it again must not list it twice or move it.
             h.at("/D").set_tag("Drone");
         }},
        {"a component destroyed", [&] { w.destroy(*h.at("/Squad/C").get_component<PathMover>()); }},
        {"an object destroyed", [&] { w.destroy(h.at("/Squad/Late")); }},
        {"an object kept across loads", [&] { w.keep_across_loads(h.at("/D")); }},
        {"a disabled component enabled",
         [&] { h.get<MeshRenderer>("/Squad/A").set_enabled(true); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        // The comparison comes after a step, so the test makes no claim about the lookups between
        // a change and the next step.
        h.step();
        expect_all_as_walked(w, name);
    }
    // D was marked to be kept, so it outlives this load, while the old scene's other entries must
    // leave the indexes.
    h.load(R"({ "objects": [ { "name": "Next", "tag": "Drone",
                               "components": [ { "type": "MeshRenderer" } ] } ] })");
    h.step();
    expect_all_as_walked(w, "the next scene's load");
    // B was also active and tagged "Drone" by now, so a count of three could mean it had outlived
    // its scene.
    EXPECT_EQ(w.find_all_with_tag("Drone").size(), 2u);  // the kept D and the new scene's one
}

}  // namespace
}  // namespace ls
