// Scene and template loader: the input is a scene (an object with "objects") or else a template
// that a one-object scene uses, read against the shipped data's types, templates and assets.
#include "fuzz_entry.h"
#include "game_setup.h"
#include "platform/scene_loader.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace {

ls::World& shipped_world() {
    static std::unique_ptr<ls::World> world = [] {
        ls::register_game_types();
        ls::Options o;
        o.data_dir = LONGSHOT_FUZZ_DATA_DIR;
        o.prefs_path = ":memory:";
        o.headless = true;
        return ls::make_world(o);
    }();
    return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ls::World& world = shipped_world();
    try {
        ls::Json doc = ls::SceneLoader::parse_json(ls::fuzz::text_of(data, size), "fuzz.json");
        if (!doc.is_object() || !doc.contains("objects")) {
            world.templates().add("fuzz/template.json", std::move(doc));
            doc = ls::Json::parse(
                R"({ "objects": [ { "use": "fuzz/template.json", "name": "T" } ] })");
        }
        world.loader().build_json(doc, "fuzz.json");
    } catch (const ls::LoadError&) {
        // The error every bad file should get.
    }
    return 0;
}
