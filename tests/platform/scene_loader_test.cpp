#include <gtest/gtest.h>

#include "platform/reflection.h"
#include "platform/scene_loader.h"
#include "support/harness.h"

namespace ls {
namespace {

enum class Mood { Calm = 0, Alert = 1 };

struct LevelRecord {
    bool timed = false;
    float limit = 0;
    Ref<SceneObject> start;
    static void reflect(FieldBuilder<LevelRecord>& b) {
        b.field("timed", &LevelRecord::timed)
            .field("limit", &LevelRecord::limit)
            .field("start", &LevelRecord::start);
    }
};

struct Holder : Component {
    int count = 0;
    float speed = 1;
    std::string label;
    Mood mood = Mood::Calm;
    glm::vec3 offset{0};
    Color tint;
    Ref<SceneObject> target;
    Ref<Holder> peer;
    std::vector<Ref<SceneObject>> list;
    std::vector<LevelRecord> levels;
    Bindings onClick;
    int got = 0;
    void Take(int v) { got = v; }
    static void reflect(TypeBuilder<Holder>& t) {
        t.field("count", &Holder::count)
            .field("speed", &Holder::speed)
            .field("label", &Holder::label)
            .field("mood", &Holder::mood)
            .field("offset", &Holder::offset)
            .field("tint", &Holder::tint)
            .field("target", &Holder::target)
            .field("peer", &Holder::peer)
            .field("list", &Holder::list)
            .field("levels", &Holder::levels)
            .field("onClick", &Holder::onClick)
            .handler("Take", &Holder::Take);
    }
};

}  // namespace

template <>
const EnumTable<Mood>& enum_table<Mood>() {
    static const EnumTable<Mood> t{{{"Calm", Mood::Calm}, {"Alert", Mood::Alert}}};
    return t;
}

namespace {

struct Loader : ::testing::Test {
    // Registered under its class name as the compiler spells it, from an anonymous namespace.
    Loader() { TypeRegistry::global().add<Holder>(); }
    test::Harness h;
    std::string error_of(const std::string& json) {
        try {
            h.world().loader().build_json(Json::parse(json), "bad.json");
        } catch (const LoadError& e) {
            return e.what();
        }
        return "(no error)";
    }
};

TEST_F(Loader, FieldsOfEveryKindAndReferencesResolve) {
    h.load(R"({ "objects": [
      { "name": "A", "position": [1, 2, 3], "rotation": [0, 90, 0], "layer": 13, "tag": "Face",
        "components": [ { "type": "Holder", "fields": {
          "count": 3, "speed": 2.5, "label": "hi", "mood": "Alert", "offset": [0, 1, 0],
          "tint": "#ff000080", "target": "Child", "peer": "/B#Holder", "list": ["/B", "."],
          "levels": [ { "timed": true, "limit": 75.5, "start": "/B" } ],
          "onClick": [ { "call": "/B#Holder.Take", "arg": 7 } ] } } ],
        "children": [ { "name": "Child" } ] },
      { "name": "B", "components": [ { "type": "Holder" } ] } ] })");
    Holder& a = h.get<Holder>("/A");
    EXPECT_EQ(a.count, 3);
    EXPECT_FLOAT_EQ(a.speed, 2.5f);
    EXPECT_EQ(a.mood, Mood::Alert);
    EXPECT_NEAR(a.tint.a, 0.5f, 0.01f);
    EXPECT_EQ(a.target.get(), &h.at("/A/Child"));
    EXPECT_EQ(a.peer.get(), &h.get<Holder>("/B"));
    EXPECT_EQ(a.list[1].get(), &h.at("/A"));
    ASSERT_EQ(a.levels.size(), 1u);
    EXPECT_TRUE(a.levels[0].timed);
    EXPECT_EQ(a.levels[0].start.get(), &h.at("/B"));
    EXPECT_EQ(h.at("/A").layer(), 13);
    EXPECT_NEAR(h.at("/A").transform().forward().x, 1.0f, 1e-5f) << "yaw 90 turns +Z to +X";
    invoke_all(a.onClick);
    EXPECT_EQ(h.get<Holder>("/B").got, 7);
}

TEST_F(Loader, TemplatesExpandWithOverridesAndRelativeReferences) {
    h.world().templates().add("templates/guard.json", Json::parse(R"(
      { "name": "Guard", "layer": 13, "components": [ { "type": "Holder", "fields": { "count": 1, "target": "Head" } } ],
        "children": [ { "name": "Head", "components": [ { "type": "Holder", "fields": { "label": "head" } } ] } ] })"));
    h.load(R"({ "objects": [
      { "use": "templates/guard.json", "name": "G1", "position": [5, 0, 0],
        "override": { "Holder": { "count": 9 }, "Head#Holder": { "label": "helmet" } } },
      { "use": "templates/guard.json", "name": "G2" } ] })");
    EXPECT_EQ(h.get<Holder>("/G1").count, 9);
    EXPECT_EQ(h.get<Holder>("/G1/Head").label, "helmet");
    EXPECT_EQ(h.get<Holder>("/G1").target.get(), &h.at("/G1/Head"));
    EXPECT_EQ(h.get<Holder>("/G2").count, 1);
    EXPECT_EQ(h.get<Holder>("/G2").target.get(), &h.at("/G2/Head"));
    EXPECT_EQ(h.at("/G1").layer(), 13);
    SceneObject& copy =
        h.world().loader().instantiate({"templates/guard.json"}, {0, 0, 9}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(copy.get_component<Holder>()->target.get(), copy.find_child("Head"));
    EXPECT_TRUE(copy.active_in_hierarchy());
}

TEST_F(Loader, ErrorsNameTheFileTheObjectPathAndTheField) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({ "objects": [ { "name": "A", "children": [ { "name": "B", "components": [ { "type": "Holder", "fields": { "count": "x" } } ] } ] } ] })",
         "bad.json: /A/B: Holder.count: expected an integer, got \"x\""},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "Nope" } ] } ] })",
         "bad.json: /A: Nope: unknown component type \"Nope\""},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "fields": { "cuont": 1 } } ] } ] })",
         "bad.json: /A: Holder.cuont: unknown field (Holder has no field \"cuont\")"},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "fields": { "target": "/Missing" } } ] } ] })",
         "bad.json: /A: Holder.target: no object at \"/Missing\""},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "fields": { "mood": "Angry" } } ] } ] })",
         "bad.json: /A: Holder.mood: unknown value \"Angry\" (expected one of Calm, Alert)"},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "fields": { "onClick": [ { "call": "/A#Holder.Missing" } ] } } ] } ] })",
         "bad.json: /A: Holder.onClick[0]: binding \"/A#Holder.Missing\": Holder has no handler "
         "Missing"},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "fields": { "onClick": [ { "call": "/A#Holder.Take", "arg": "seven" } ] } } ] } ] })",
         "bad.json: /A: Holder.onClick[0]: binding \"/A#Holder.Take\": argument seven does not fit "
         "the handler"},
        {R"({ "objects": [ { "name": "A", "layer": 40 } ] })",
         "bad.json: /A: layer: layers are 0-31"},
        {R"({ "objects": [ { "name": "A", "colour": 1 } ] })",
         "bad.json: /A: colour: unknown object key \"colour\""},
        {R"({ "objects": [ { "use": "templates/none.json", "name": "A" } ] })",
         "bad.json: /A: use: no template named \"templates/none.json\""},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "fields": { "levels": [ { "limit": true } ] } } ] } ] })",
         "bad.json: /A: Holder.levels[0].limit: expected a number, got true"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(c.json), c.message) << c.json;
}

TEST_F(Loader, SyntaxErrorsGiveLineAndColumn) {
    test::TempDir dir;
    std::string path = dir.write("broken.json", "{ \"objects\": [\n  { \"name\": \"A\", }\n] }");
    try {
        SceneLoader::read_json(path);
        FAIL();
    } catch (const LoadError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(path + ":2:", 0), 0u) << e.what();
    }
}

}  // namespace
}  // namespace ls
