/*
 * Tests how scene JSON becomes objects, components and references, and what is reported when it
 * cannot. A test component with many kinds of field is registered by the fixture, then scenes are
 * built through the harness or directly through the loader. Failures arrive as LoadError, which
 * two fixture helpers turn into text so that tables of cases can compare whole messages. Templates
 * are added to the world before the scenes that use them. The later tests cover the parser's own
 * limits and compare building a file as it is parsed with building its finished tree.
 */
#include <gtest/gtest.h>

#include "platform/reflection.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene_loader.h"
#include "support/harness.h"

namespace ls {
namespace {

// The names accepted in JSON come from the enum_table specialisation below, not from these
// identifiers.
enum class Mood { Calm = 0, Alert = 1 };

// A plain record rather than a component, used as the element type of Holder::levels. It shows
// that nested fields, including an object reference, are filled in, and that errors inside one
// carry its index, as in levels[0].limit.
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

// Keys a scene leaves out keep the initialisers given here, which is why G2 and bare Holders can
// be compared by value. The order of the field calls in reflect() is also the order
// ATypeRegisteredAgainKeepsItsFieldsOnce expects, so a new field must be added to that list too.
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
    // Not reflected, so a scene cannot set it; a non-zero value proves that Take was called
    // through a binding.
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

// The anonymous namespace is closed around this because a specialisation has to sit in a namespace
// that encloses its template. Mood stays visible here since it was declared inside ls.
template <>
const EnumTable<Mood>& enum_table<Mood>() {
    // The entry order shows in messages: an unknown mood is answered with "expected one of Calm,
    // Alert".
    static const EnumTable<Mood> t{{{"Calm", Mood::Calm}, {"Alert", Mood::Alert}}};
    return t;
}

namespace {

struct Loader : ::testing::Test {
    // Registered under its class name as the compiler spells it, from an anonymous namespace.
    Loader() { TypeRegistry::global().add<Holder>(); }
    test::Harness h;
    // Builds an already parsed tree and returns the error text. Only LoadError is caught. A build
    // that succeeds returns a marker instead of an empty string, so a case that unexpectedly
    // passes is plain in the failure output.
    std::string error_of(const std::string& json) {
        try {
            h.world().loader().build_json(Json::parse(json), "bad.json");
        } catch (const LoadError& e) {
            return e.what();
        }
        return "(no error)";
    }
    /// What parsing `text` as bad.json reports ("" when it parses).
    static std::string parse_error_of(const std::string& text) {
        // Parsing alone, with no world and no objects. Depth, number range, syntax and repeated
        // keys are all found at this stage, so these inputs need not make sense as scenes.
        try {
            SceneLoader::parse_json(text, "bad.json");
        } catch (const LoadError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(Loader, FieldsOfEveryKindAndReferencesResolve) {
    // The references cover each form: "Child" is looked up below the object that owns the
    // component, "." is that object, "/B" starts at the scene root, and "#Holder" picks a
    // component. B comes after A in the file, so references can only be resolved once the later
    // root exists.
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
    // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502, hence the
    // tolerance.
    EXPECT_NEAR(a.tint.a, 0.5f, 0.01f);
    EXPECT_EQ(a.target.get(), &h.at("/A/Child"));
    EXPECT_EQ(a.peer.get(), &h.get<Holder>("/B"));
    EXPECT_EQ(a.list[1].get(), &h.at("/A"));
    ASSERT_EQ(a.levels.size(), 1u);
    EXPECT_TRUE(a.levels[0].timed);
    EXPECT_EQ(a.levels[0].start.get(), &h.at("/B"));
    EXPECT_EQ(h.at("/A").layer(), 13);
    EXPECT_NEAR(h.at("/A").transform().forward().x, 1.0f, 1e-5f) << "yaw 90 turns +Z to +X";
    // The binding sits on A but names B's handler, so the 7 must arrive in B's Holder and not in
    // A's.
    invoke_all(a.onClick);
    EXPECT_EQ(h.get<Holder>("/B").got, 7);
}

// Every test (and every world a benchmark makes) registers its types again: the type keeps the
// fields and handlers it was reflected with, once each.
TEST_F(Loader, ATypeRegisteredAgainKeepsItsFieldsOnce) {
    // The fixture's constructor has already added Holder, so these are repeats. Both must return
    // the same entry, since callers may hold a reference to it, and a second reflection into it
    // would double the lists below.
    const TypeInfo& first = TypeRegistry::global().add<Holder>();
    const TypeInfo& again = TypeRegistry::global().add<Holder>();
    EXPECT_EQ(&again, &first);
    std::vector<std::string> fields, handlers;
    for (const FieldInfo& f : again.fields) fields.push_back(f.name);
    for (const HandlerInfo& m : again.handlers) handlers.push_back(m.name);
    EXPECT_EQ(fields, (std::vector<std::string>{"count", "speed", "label", "mood", "offset", "tint",
                                                "target", "peer", "list", "levels", "onClick"}));
    EXPECT_EQ(handlers, std::vector<std::string>{"Take"});
}

TEST_F(Loader, TemplatesExpandWithOverridesAndRelativeReferences) {
    h.world().templates().add("templates/guard.json", Json::parse(R"(
      { "name": "Guard", "layer": 13, "components": [ { "type": "Holder", "fields": { "count": 1, "target": "Head" } } ],
        "children": [ { "name": "Head", "components": [ { "type": "Holder", "fields": { "label": "head" } } ] } ] })"));
    // G1 overrides its root's Holder by type alone and its child's by path and type. G2 uses the
    // same template with no overrides, so its count of 1 shows that G1's 9 was not written back
    // into the stored template.
    h.load(R"({ "objects": [
      { "use": "templates/guard.json", "name": "G1", "position": [5, 0, 0],
        "override": { "Holder": { "count": 9 }, "Head#Holder": { "label": "helmet" } } },
      { "use": "templates/guard.json", "name": "G2" } ] })");
    EXPECT_EQ(h.get<Holder>("/G1").count, 9);
    EXPECT_EQ(h.get<Holder>("/G1/Head").label, "helmet");
    // "Head" is relative, so each use must point at its own child; resolving it once for the
    // template would make G1 and G2 share a target.
    EXPECT_EQ(h.get<Holder>("/G1").target.get(), &h.at("/G1/Head"));
    EXPECT_EQ(h.get<Holder>("/G2").count, 1);
    EXPECT_EQ(h.get<Holder>("/G2").target.get(), &h.at("/G2/Head"));
    EXPECT_EQ(h.at("/G1").layer(), 13);
    // The same template made directly through the loader, outside a scene. The quaternion's first
    // argument is w, so this is the identity rotation. Its relative reference must be resolved by
    // the time the call returns.
    SceneObject& copy =
        h.world().loader().instantiate({"templates/guard.json"}, {0, 0, 9}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(copy.get_component<Holder>()->target.get(), copy.find_child("Head"));
    EXPECT_TRUE(copy.active_in_hierarchy());
}

/// The tree under `o` as text: names, layers, tags, positions and each Holder's fields.
std::string shape(const SceneObject& o) {
    // Of the position only the local x goes in, which is the coordinate the cases vary; a case
    // that differs in y, z or rotation needs this extended.
    std::string s = o.name() + " layer " + std::to_string(o.layer()) + " tag " + o.tag() + " at " +
                    std::to_string(o.transform().local_position().x) + " [";
    for (size_t i = 0; i < o.component_count(); ++i) {
        const Component* c = o.component(i);
        // Every component contributes its type and whether it is disabled, in component order, so
        // a component added in the wrong place changes the text. Only a Holder adds field values.
        s += c->type_name() + (c->enabled() ? "" : " off");
        // The target is written as a path, or "-" when null. Pointers could not be compared,
        // because the two trees are built by separate loads.
        if (auto* hd = dynamic_cast<const Holder*>(c))
            s += "(" + std::to_string(hd->count) + " " + hd->label + " " +
                 (hd->target ? hd->target->path() : "-") + ")";
        s += " ";
    }
    s += "]";
    // Recursion in child order, with braces around each child, so a tree with the same objects
    // nested differently gives different text.
    for (size_t i = 0; i < o.child_count(); ++i) s += " {" + shape(*o.child(i)) + "}";
    return s;
}

TEST_F(Loader, ATemplateUseBuildsAsTheObjectItStandsForWrittenOut) {
    h.world().templates().add("templates/guard.json", Json::parse(R"(
      { "name": "Guard", "layer": 13, "tag": "Enemy",
        "components": [ { "type": "Holder", "fields": { "count": 1, "target": "Head" } },
                        { "type": "MeshRenderer", "enabled": false } ],
        "children": [ { "name": "Head", "components": [ { "type": "Holder" } ] } ] })"));
    // The template's components, then the use's; its keys, then the use's; overrides patch the
    // first component of their type, the template's or the use's.
    const std::string guard =
        R"("layer": 13, "tag": "Enemy", "children": [ { "name": "Head", "components": [ { "type": "Holder" } ] })";
    // Matches the template's own Holder, so cases that leave it alone can reuse it in the
    // written-out form.
    const std::string holder =
        R"({ "type": "Holder", "fields": { "count": 1, "target": "Head" } })";
    const std::string mesh = R"({ "type": "MeshRenderer", "enabled": false })";
    // The use member holds the keys that follow "use" in the object, and written holds the entire
    // equivalent object without its braces.
    struct Case {
        std::string use, written;
    };
    // The guard fragment ends inside its open children array, so a case closes it at once or first
    // appends a child, as with Hat. The second case shows that an override merges field by field:
    // count goes from 1 to 5 and label is added, but target stays Head. The third gives the object
    // two Holders, the template's first and the use's own last, after the MeshRenderer.
    const Case cases[] = {
        {R"("name": "G")",
         R"("name": "G", )" + guard + R"( ], "components": [ )" + holder + ", " + mesh + " ]"},
        {R"("name": "G", "layer": 2, "position": [4, 0, 0], "override": { "Holder": { "count": 5, "label": "x" } })",
         R"("name": "G", "layer": 2, "position": [4, 0, 0], "tag": "Enemy", "children": [ { "name": "Head", "components": [ { "type": "Holder" } ] } ],
            "components": [ { "type": "Holder", "fields": { "count": 5, "label": "x", "target": "Head" } }, )" +
             mesh + " ]"},
        {R"("name": "G", "override": { "MeshRenderer": { "mesh": "Box" } },
            "components": [ { "type": "Holder", "fields": { "label": "own" } } ],
            "children": [ { "name": "Hat" } ])",
         R"("name": "G", )" + guard + R"(, { "name": "Hat" } ], "components": [ )" + holder +
             R"(, { "type": "MeshRenderer", "enabled": false, "fields": { "mesh": "Box" } },
            { "type": "Holder", "fields": { "label": "own" } } ])"},
        {R"("name": "G", "override": { "Head#Holder": { "label": "helmet" } })",
         R"("name": "G", "layer": 13, "tag": "Enemy", "children": [ { "name": "Head", "components": [ { "type": "Holder", "fields": { "label": "helmet" } } ] } ],
            "components": [ )" +
             holder + ", " + mesh + " ]"},
    };
    for (const Case& c : cases) {
        h.load(R"({ "objects": [ { "use": "templates/guard.json", )" + c.use + " } ] }");
        // The text has to be taken before the next load, which replaces the scene and the object
        // at /G with it.
        std::string used = shape(h.at("/G"));
        h.load(R"({ "objects": [ { )" + c.written + " } ] }");
        EXPECT_EQ(used, shape(h.at("/G"))) << c.use;
    }
}

TEST_F(Loader, ErrorsNameTheFileTheObjectPathAndTheField) {
    // Each message is compared whole: file, object path, component and field, then the reason. A
    // change of wording in the loader therefore has to be matched here.
    struct Case {
        const char* json;
        const char* message;
    };
    // An object without a usable name appears as "?" in its path. The large numbers must be
    // refused, not wrapped: 4294967296 is 2^32, which cut to 32 bits would be 0 and pass as Calm,
    // and 18446744073709551615 is 2^64 - 1, which fits only an unsigned 64-bit integer. 1e300 is a
    // valid double but beyond a float. 3e9 is written as a floating-point number, so it fails as a
    // non-integer before any range is considered. In the last case the missing template is
    // reported ahead of the bad name.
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
        // Values of a type the loader did not expect, and numbers too large for their field.
        {R"({ "objects": [ { "name": 0 } ] })", "bad.json: /?: name: expected a name, got 0"},
        {R"({ "objects": [ { "name": "A", "children": [ { "name": ["B"] } ] } ] })",
         "bad.json: /A/?: name: expected a name, got [\"B\"]"},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "fields": { "speed": 1e300 } } ] } ] })",
         "bad.json: /A: Holder.speed: number out of range for a float: 1e+300"},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "fields": { "count": 18446744073709551615 } } ] } ] })",
         "bad.json: /A: Holder.count: integer out of range: 18446744073709551615"},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "fields": { "mood": 4294967296 } } ] } ] })",
         "bad.json: /A: Holder.mood: integer out of range: 4294967296"},
        {R"({ "objects": [ { "name": "A", "layer": 3e9 } ] })",
         "bad.json: /A: layer: expected an integer, got 3000000000.0"},
        {R"({ "objects": [ { "use": "templates/none.json", "name": 7 } ] })",
         "bad.json: /?: use: no template named \"templates/none.json\""},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(c.json), c.message) << c.json;
}

TEST_F(Loader, AFaultInATemplateNamesTheTemplatesFileAndOneInTheUseOnlyTheScene) {
    // Adding a template with wrong field values raises nothing; the faults come out when a scene
    // uses it, which is why these are set up outside the helper that catches errors.
    auto& templates = h.world().templates();
    templates.add("templates/guard.json", Json::parse(R"(
      { "name": "Guard", "components": [ { "type": "Holder", "fields": { "count": "x" } } ],
        "children": [ { "name": "Head", "components": [ { "type": "Holder", "fields": { "speed": "y" } } ] } ] })"));
    templates.add("templates/post.json", Json::parse(R"(
      { "name": "Post", "children": [ { "use": "templates/guard.json", "name": "G" } ] })"));
    templates.add("templates/sentry.json", Json::parse(R"({ "use": "templates/guard.json" })"));
    templates.add("templates/clean.json", Json::parse(R"({ "name": "Clean" })"));
    struct Case {
        const char* objects;
        const char* message;
    };
    // The guard template has two faults. Used as it is, the root's count is reported; overriding
    // count with 1 removes that one, and building goes on to the child's speed. Used inside post,
    // only guard is named, since the fault lies there. Sentry's root is itself a use of guard, so
    // both are named in order of use. The clean cases put the fault in the use's own component or
    // child, so no template is mentioned.
    const Case cases[] = {
        {R"({ "use": "templates/guard.json", "name": "G" })",
         "bad.json: /G (template templates/guard.json): Holder.count: expected an integer, got "
         "\"x\""},
        {R"({ "use": "templates/guard.json", "name": "G", "override": { "Holder": { "count": 1 } } })",
         "bad.json: /G/Head (template templates/guard.json): Holder.speed: expected a number, got "
         "\"y\""},
        {R"({ "use": "templates/post.json", "name": "P" })",
         "bad.json: /P/G (template templates/guard.json): Holder.count: expected an integer, got "
         "\"x\""},
        {R"({ "use": "templates/sentry.json", "name": "S" })",
         "bad.json: /S (template templates/sentry.json, which uses templates/guard.json): "
         "Holder.count: expected an integer, got \"x\""},
        {R"({ "use": "templates/clean.json", "name": "C", "components": [ { "type": "Holder", "fields": { "count": "z" } } ] })",
         "bad.json: /C: Holder.count: expected an integer, got \"z\""},
        {R"({ "use": "templates/clean.json", "name": "C", "children": [ { "name": "Extra", "layer": "w" } ] })",
         "bad.json: /C/Extra: layer: expected an integer, got \"w\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_of(std::string(R"({ "objects": [ )") + c.objects + " ] }"), c.message)
            << c.objects;
}

TEST_F(Loader, BadValuesAreQuotedToEightyCharactersWhereverTheyAre) {
    const std::string big(100000, 'x');
    // The expected form of any long value: its first 80 characters and then three dots, however
    // long the rest is.
    const std::string cut = std::string(80, 'x') + "...";
    struct Case {
        std::string json;
        std::string message;
    };
    // For a string the limit counts the text inside the quotes. For an array it counts the printed
    // JSON, whose opening [\" takes two places, leaving 78 of the x's. Unknown keys and object
    // names are cut in both places they appear, the path and the reason.
    const Case cases[] = {
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "fields": { "count": ")" +
             big + R"(" } } ] } ] })",
         "bad.json: /A: Holder.count: expected an integer, got \"" + cut + "\""},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "fields": { "count": [")" +
             big + R"("] } } ] } ] })",
         "bad.json: /A: Holder.count: expected an integer, got [\"" + cut.substr(0, 78) + "..."},
        {R"({ "objects": [ { "name": "A", ")" + big + R"(": 1 } ] })",
         "bad.json: /A: " + cut + ": unknown object key \"" + cut + "\""},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": ")" + big + R"(" } ] } ] })",
         "bad.json: /A: " + cut + ": unknown component type \"" + cut + "\""},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "fields": { "target": ")" +
             big + R"(" } } ] } ] })",
         "bad.json: /A: Holder.target: no object at \"" + cut + "\""},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "fields": { "mood": ")" +
             big + R"(" } } ] } ] })",
         "bad.json: /A: Holder.mood: unknown value \"" + cut + "\" (expected one of Calm, Alert)"},
        {R"({ "objects": [ { "name": ")" + big + R"(/" } ] })",
         "bad.json: /" + cut + ": name: object names cannot contain '/' or '#', got \"" + cut +
             "\""},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(c.json), c.message);
    // A cut never splits a character: 79 ASCII letters and then a two-byte one.
    EXPECT_EQ(detail::clip(std::string(79, 'a') + "\u00e9\u00e9"), std::string(79, 'a') + "...");
}

TEST_F(Loader, NestingPastTheLimitAndHugeNumbersAreErrorsWithLineAndColumn) {
    auto nested = [](int depth) {
        return "{ \"objects\": [ { \"name\": \"A\", \"children\":\n" + std::string(depth, '[') +
               std::string(depth, ']') + " } ] }";
    };
    struct Case {
        std::string text;
        std::string message;  // "" when the text parses
    };
    // With a limit of 64, 61 brackets on top of the three open levels just fit. The 62nd is the
    // 65th level and is reported at 2:62. The run of 10000 gives the same position because parsing
    // stops at the first bracket too many. For 1e400, which fills columns 44 to 48, the reported
    // column is the one after it. In the last case the opening quote counts towards the 80
    // characters quoted, leaving 79 of the q's.
    const Case cases[] = {
        {nested(SceneLoader::kMaxDepth - 3), ""},  // the scene, its list and its object are three
        {nested(SceneLoader::kMaxDepth - 2),
         "bad.json:2:62: arrays and objects nest more than 64 deep"},
        {nested(10000), "bad.json:2:62: arrays and objects nest more than 64 deep"},
        {"{ \"objects\": [ { \"name\": \"A\", \"position\": [1e400, 0, 0] } ] }",
         "bad.json:1:49: not valid JSON: number too large for a double near \"1e400\""},
        {"{ \"a\": \"" + std::string(1000, 'q') + "\n\" }",
         "bad.json:2:1: not valid JSON: syntax error while parsing value - invalid string: "
         "control character U+000A (LF) must be escaped to \\u000A or \\n near \"\"" +
             std::string(79, 'q') + "...\""},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_error_of(c.text), c.message);
}

TEST_F(Loader, AKeyGivenTwiceInOneObjectIsAnErrorAtTheSecond) {
    // Builds the expected message from the key and the "line:column" of the second key's opening
    // quote.
    auto twice = [](const char* key, const char* at) {
        return std::string("bad.json:") + at + ": the key \"" + key +
               "\" is given twice in one object";
    };
    struct Case {
        std::string text;
        std::string message;  // "" when the text parses
    };
    const Case cases[] = {
        {R"({ "name": "A", "objects": [], "name": "B" })", twice("name", "1:31")},
        {"{ \"objects\": [ { \"name\": \"A\", \"children\": [],\n  \"children\": [] } ] }",
         twice("children", "2:3")},
        {R"({ "objects": [ { "components": [ { "fields": { "x": 1, "x": 2 } } ] } ] })",
         twice("x", "1:56")},
        {R"({ "a": null, "a": 1 })", twice("a", "1:14")},
        {R"({ "\u0061": 1, "a": 2 })", twice("a", "1:16")},
        {R"({ "say": "\"b\": 1, ", "b": 1, "b": 2 })", twice("b", "1:32")},
        // The same name in sibling objects and in a parent and its child is no repeat.
        {R"({ "objects": [ { "name": "A", "children": [ { "name": "B" } ] }, { "name": "C" } ] })",
         ""},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_error_of(c.text), c.message) << c.text;
}

// A scene file is built while it is parsed; whatever the order of its keys or where its faults
// are, the outcome is the one of building its whole tree.
TEST_F(Loader, AFileBuildsAsItsWholeTreeWouldWhateverTheOrderOfItsKeysAndFaults) {
    // The outcome is a part of the expected text, since full messages include the temporary file's
    // path.
    struct Case {
        const char* text;
        const char* outcome;  // found in the outcome
    };
    const Case cases[] = {
        // A reference to a later root; a name after the objects.
        {R"({ "objects": [
              { "name": "A", "components": [ { "type": "Holder", "fields": { "target": "/B/C" } } ] },
              { "name": "B", "children": [ { "name": "C" } ] } ], "name": "S" })",
         "/A -> /B/C"},
        // Assets after the objects exist for them all the same.
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "MeshRenderer",
              "fields": { "materials": ["Late"] } } ] } ],
              "assets": [ { "type": "Material", "name": "Late" } ] })",
         "/A: Late"},
        // A fault in the first root and a syntax error after it: the syntax error is reported.
        {"{ \"objects\": [ { \"name\": \"A\", \"colour\": 1 },\n { \"name\": \"B\", } ] }", ":2:"},
        {R"({ "objects": [ { "name": "A" } ], "extra": 1 })", "unknown scene key \"extra\""},
        {R"({ "extra": 1, "objects": [ { "name": "A" } ] })", "unknown scene key \"extra\""},
        {R"({ "objects": [ { "name": "A" } ], "objects": [] })", "given twice"},
        {R"({ "objects": [ { "name": "A" }, 3 ] })", "expected an object, got 3"},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder",
              "fields": { "target": "/Nowhere" } } ] } ] })",
         "no object at \"/Nowhere\""},
        {R"({ "objects": [] })", "(no objects)"},
    };
    test::TempDir dir;
    // Runs either kind of build and describes it as one string, so a finished tree and an error
    // can be compared in the same way. For a success it lists every object's path, with the
    // Holder's target and the first material's name where present.
    auto outcome = [&](auto build) -> std::string {
        try {
            auto roots = build();
            // An empty result gets its own text, because otherwise it would be an empty string
            // that matches anything searched for in it.
            std::string out = roots.empty() ? "(no objects)" : "";
            for (auto& r : roots)
                r->visit([&](SceneObject& o) {
                    out += o.path();
                    if (auto* holder = o.get_component<Holder>(); holder && holder->target)
                        out += " -> " + holder->target->path();
                    if (auto* mesh = o.get_component<MeshRenderer>())
                        out += ": " + mesh->shared_material(0)->name();
                    out += "\n";
                });
            return out;
        } catch (const LoadError& e) {
            return e.what();
        }
    };
    for (const Case& c : cases) {
        std::string path = dir.write("scene.json", c.text);
        // Both builds get the same path, so the file name in their messages agrees and any
        // difference comes from the building itself.
        std::string streamed = outcome([&] { return h.world().loader().build_file(path); });
        std::string whole = outcome(
            [&] { return h.world().loader().build_json(SceneLoader::read_json(path), path); });
        EXPECT_EQ(streamed, whole) << c.text;
        // Agreement alone would also hold if both builds failed in the same wrong way, so the
        // expected part is looked for as well.
        EXPECT_NE(streamed.find(c.outcome), std::string::npos) << streamed;
    }
}

TEST_F(Loader, SyntaxErrorsGiveLineAndColumn) {
    test::TempDir dir;
    // The comma after \"A\" on the second line is what makes this invalid JSON.
    std::string path = dir.write("broken.json", "{ \"objects\": [\n  { \"name\": \"A\", }\n] }");
    try {
        SceneLoader::read_json(path);
        // Reached only when nothing was thrown; without it a parser that accepted the text would
        // let the test pass.
        FAIL();
    } catch (const LoadError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(path + ":2:", 0), 0u) << e.what();
    }
}

}  // namespace
}  // namespace ls
