// Registries hold what is enabled on an active object, in scene order however the changes came;
// derived world transforms follow every change above them though they are kept between reads.
#include <gtest/gtest.h>

#include "platform/reflection.h"
#include "support/harness.h"

namespace ls {
namespace {

struct Listed : Component {
    std::string label;
    void on_enable() override { world().registry<Listed>().add(this); }
    void on_disable() override { world().registry<Listed>().remove(this); }
    static void reflect(TypeBuilder<Listed>& t) { t.field("label", &Listed::label); }
};

struct Registries : ::testing::Test {
    Registries() {
        if (!TypeRegistry::global().find("RegistryTestListed"))
            TypeRegistry::global().add<Listed>("RegistryTestListed");
    }
    test::Harness h;
    std::string listed() {
        std::string out;
        for (Listed* l : h.world().registry<Listed>().items()) out += l->label;
        return out;
    }
};

std::string listed_json(const char* label) {
    return std::string(R"({ "type": "RegistryTestListed", "fields": { "label": ")") + label +
           R"(" } })";
}

TEST_F(Registries, ListInSceneOrderWhateverOrderTheyWereEnabledIn) {
    h.load(R"({ "objects": [
        { "name": "A", "components": [)" +
           listed_json("a") + R"(], "children": [
            { "name": "B", "active": false, "components": [)" +
           listed_json("b") + "," + listed_json("c") + R"(] } ] },
        { "name": "D", "components": [)" +
           listed_json("d") + R"(] } ] })");
    EXPECT_EQ(listed(), "ad");
    h.at("/A/B").set_active(true);  // enabled last, listed between its parent and D
    EXPECT_EQ(listed(), "abcd");
    h.get<Listed>("/A").set_enabled(false);
    EXPECT_EQ(listed(), "bcd");
    h.at("/A").set_active(false);  // B leaves with its parent
    EXPECT_EQ(listed(), "d");
    h.get<Listed>("/A").set_enabled(true);
    h.at("/A").set_active(true);
    EXPECT_EQ(listed(), "abcd");
    h.world().destroy(h.at("/A/B"));
    h.step();
    EXPECT_EQ(listed(), "ad");
    h.world().keep_across_loads(h.at("/D"));  // kept objects come first
    EXPECT_EQ(listed(), "da");
    h.load(R"({ "objects": [ { "name": "E", "components": [)" + listed_json("e") + "] } ] }");
    EXPECT_EQ(listed(), "de");
}

// Registrations are placed by comparing two components where their branches meet; a walk of
// the tree is the order they must agree with, for every pair.
TEST_F(Registries, EveryPairComparesAsTheWalkOrdersIt) {
    std::string two = listed_json("x") + "," + listed_json("y");
    h.load(R"({ "objects": [
        { "name": "K", "components": [)" +
           two + R"(], "children": [ { "name": "K1", "components": [)" + two + R"(] } ] },
        { "name": "A", "components": [)" +
           two + R"(], "children": [
            { "name": "B", "components": [)" +
           two + R"(], "children": [ { "name": "C", "components": [)" + two + R"(] } ] },
            { "name": "D", "components": [)" +
           two + R"(] } ] },
        { "name": "E", "children": [ { "name": "F", "components": [)" +
           two + R"(] } ] },
        { "name": "G", "components": [)" +
           two + "] } ] }");
    h.world().keep_across_loads(h.at("/K"));
    std::vector<Component*> walked;
    h.world().for_each_object([&](SceneObject& o) {
        for (size_t i = 0; i < o.component_count(); ++i) walked.push_back(o.component(i));
    });
    for (size_t i = 0; i < walked.size(); ++i)
        for (size_t j = 0; j < walked.size(); ++j)
            EXPECT_EQ(scene_order_before(*walked[i], *walked[j]), i < j)
                << walked[i]->object().path() << " #" << i << " against "
                << walked[j]->object().path() << " #" << j;
}

// However they leave (a scene torn down in order, in reverse, from the middle, again after a
// return), what stays listed is in scene order and nothing is listed twice.
TEST_F(Registries, ListStaysInOrderHoweverTheyLeave) {
    std::string scene = R"({ "objects": [)";
    for (char c = 'a'; c <= 'h'; ++c)
        scene += std::string(c == 'a' ? "" : ",") + R"({ "name": ")" + std::string(1, c) +
                 R"(", "components": [)" + listed_json(std::string(1, c).c_str()) + "] }";
    h.load(scene + "] }");
    const struct {
        const char* leave;  // disabled in this order
        const char* back;   // then enabled again in this order
        const char* listed;
    } cases[] = {
        {"abc", "", "defgh"},   {"hgf", "", "abcde"},   {"dce", "", "abfgh"},
        {"abcdefgh", "", ""},   {"bd", "b", "abcefgh"}, {"adh", "hda", "abcdefgh"},
        {"cd", "c", "abcefgh"}, {"gh", "g", "abcdefg"},
    };
    for (const auto& c : cases) {
        for (const char* l = c.leave; *l; ++l)
            h.get<Listed>("/" + std::string(1, *l)).set_enabled(false);
        for (const char* b = c.back; *b; ++b)
            h.get<Listed>("/" + std::string(1, *b)).set_enabled(true);
        EXPECT_EQ(listed(), c.listed) << "leaving " << c.leave << ", back " << c.back;
        EXPECT_EQ(h.world().registry<Listed>().size(), std::string(c.listed).size());
        for (char o = 'a'; o <= 'h'; ++o) h.get<Listed>("/" + std::string(1, o)).set_enabled(true);
        EXPECT_EQ(listed(), "abcdefgh");
    }
}

TEST(DerivedTransforms, FollowEveryChangeAboveThemAfterBeingRead) {
    test::Harness h;
    h.load(R"({ "objects": [ { "name": "Root", "children": [
        { "name": "Arm", "position": [1, 0, 0], "children": [
            { "name": "Hand", "position": [0, 0, 2] } ] } ] } ] })");
    Transform& hand = h.at("/Root/Arm/Hand").transform();
    EXPECT_EQ(hand.position(), glm::vec3(1, 0, 2));
    h.at("/Root").transform().set_local_position({0, 5, 0});
    EXPECT_EQ(hand.position(), glm::vec3(1, 5, 2));
    h.at("/Root/Arm")
        .transform()
        .set_local_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    EXPECT_NEAR(hand.position().x, 3.0f, 1e-5f);  // +Z turned a quarter about Y points to +X
    EXPECT_NEAR(hand.position().z, 0.0f, 1e-5f);
    EXPECT_NEAR(hand.forward().x, 1.0f, 1e-5f);
    h.at("/Root").transform().set_local_scale({2, 2, 2});
    EXPECT_NEAR(hand.position().x, 6.0f, 1e-5f);
    EXPECT_NEAR(hand.transform_point({0, 0, 1}).x, 8.0f, 1e-5f);
}

// Physics re-syncs a body only when its version moves: a change anywhere above must move it, even
// when the body's own values were read (and kept) in between, and nothing else may.
TEST(DerivedTransforms, VersionMovesWithEveryChangeAboveAndOnlyThen) {
    test::Harness h;
    h.load(R"({ "objects": [ { "name": "Root", "children": [
        { "name": "Arm", "children": [ { "name": "Hand" } ] }, { "name": "Leg" } ] } ] })");
    Transform& hand = h.at("/Root/Arm/Hand").transform();
    const struct {
        const char* changed;
        bool moves_hand;
    } cases[] = {{"/Root", true},
                 {"/Root/Arm", true},
                 {"/Root/Arm/Hand", true},
                 {"/Root/Leg", false},
                 {"/Root", true}};
    float x = 0;
    for (const auto& c : cases) {
        uint64_t before = hand.version();
        (void)hand.position();  // read in between, as a sync does
        EXPECT_EQ(hand.version(), before) << c.changed;
        h.at(c.changed).transform().set_local_position({x += 1, 0, 0});
        EXPECT_EQ(hand.version() != before, c.moves_hand) << c.changed;
    }
}

}  // namespace
}  // namespace ls
