/*
 * Compares two components that find a tagged object and turn their owner towards it: one works per
 * frame and has a distance limit, the other works in physics steps without a limit. A guard at the
 * origin looks along +Z, and the candidates are placed at known distances around it. The first
 * step after a load finds the target and turning follows in later steps, so the tests run the
 * search before they measure any rotation.
 */
#include <gtest/gtest.h>

#include "actors/AILook.h"
#include "actors/AILookUpdated.h"
#include "support/harness.h"

namespace ls {
namespace {

struct LookAt : ::testing::Test {
    test::Harness h;
    // The text starts with a comma because it is appended to the guard's entry in the object
    // array; several results can be joined with a plus.
    static std::string tagged(const std::string& name, const std::string& tag, glm::vec3 p) {
        return R"(, { "name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" +
               std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + "] }";
    }
    void load(const std::string& looker, const std::string& others) {
        h.load(R"({ "objects": [ { "name": "Guard", "components": [ )" + looker + " ] }" + others +
               " ] }");
    }
    // The target is read through the concrete class, so the name must be one of the two used here:
    // anything other than AILook is cast to AILookUpdated. An empty target is reported as "none".
    std::string target_of(const std::string& type) {
        Component* c = h.at("/Guard").get_component_by_name(type);
        SceneObject* t = type == "AILook" ? static_cast<AILook*>(c)->target.get()
                                          : static_cast<AILookUpdated*>(c)->target.get();
        return t ? t->name() : "none";
    }
};

TEST_F(LookAt, TheLastListedTagWithACandidateDecidesAndTiesGoToTheFirstFound) {
    // From the guard, the face is 2 away, the head 9 and the two hats 5 each. A plain
    // nearest-of-all rule would choose the face in the second case, so these distances separate it
    // from the last-tag rule.
    const std::string others =
        tagged("NearFace", "Face", {0, 0, 2}) + tagged("FarHead", "Head", {0, 0, 9}) +
        tagged("TwinA", "Hat", {5, 0, 0}) + tagged("TwinB", "Hat", {-5, 0, 0});
    for (const char* type : {"AILook", "AILookUpdated"}) {
        SCOPED_TRACE(type);
        struct Case {
            const char* tags;
            const char* want;
        } cases[] = {
            {R"(["Face"])", "NearFace"},
            {R"(["Face", "Head"])", "FarHead"},  // the later tag wins though it is farther
            {R"(["Head", "Face"])", "NearFace"},
            {R"(["Face", "Missing"])", "NearFace"},  // a tag with no object changes nothing
            {R"(["Hat"])", "TwinA"},                 // equal distances: the first in scene order
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.tags);
            load(std::string(R"({ "type": ")") + type + R"(", "fields": { "TargetTag": )" + c.tags +
                     " } }",
                 others);
            // One frame may pass without a physics step, since a frame is shorter than the 0.02 s
            // step; two frames are sure to give the slow look its search.
            h.step(2);
            EXPECT_EQ(target_of(type), c.want);
        }
    }
}

TEST_F(LookAt, TheFastLookOnlyTakesCandidatesStrictlyNearerThanItsDistance) {
    load(R"({ "type": "AILookUpdated", "fields": { "Distance": 10 } })",
         tagged("AtLimit", "Face", {0, 0, 10}) + tagged("Beyond", "Face", {0, 0, 30}));
    // The object at exactly 10 is refused because the comparison is strict. With no target the
    // rotation must stay exactly at identity, not merely near it.
    h.step(3);
    EXPECT_EQ(target_of("AILookUpdated"), "none");
    EXPECT_EQ(h.at("/Guard").transform().rotation(), glm::quat(1, 0, 0, 0));
    // Moving the same object just inside the limit is enough: a look without a target goes on
    // searching, so one more frame finds it.
    h.at("/AtLimit").transform().set_position({0, 0, 9.99f});
    h.step();
    EXPECT_EQ(target_of("AILookUpdated"), "AtLimit");
    // The slow look has no limit.
    load(R"({ "type": "AILook" })", tagged("Far", "Face", {0, 0, 5000}));
    h.step(2);
    EXPECT_EQ(target_of("AILook"), "Far");
}

TEST_F(LookAt, TurningBlendsByRateTimesStepAndHoldsADeactivatedTargetUntilItIsDestroyed) {
    load(R"({ "type": "AILookUpdated" })",
         tagged("Left", "Face", {-10, 0, 0}) + tagged("Right", "Face", {20, 0, 0}));
    h.step();  // this frame searches; turning starts next frame
    EXPECT_EQ(target_of("AILookUpdated"), "Left");
    Transform& t = h.at("/Guard").transform();
    EXPECT_EQ(t.rotation(), glm::quat(1, 0, 0, 0));
    h.step(30);
    EXPECT_NEAR(t.forward().x, -1.0f, 1e-3f) << "20 per second closes the turn quickly";

    h.world().time().set_scale(0);
    // Deactivating the target does not release it, so no new search starts here even though
    // another candidate exists.
    h.at("/Left").set_active(false);  // still the target, and frozen time turns nothing
    glm::quat held = t.rotation();
    h.step(10);
    EXPECT_EQ(t.rotation(), held);
    EXPECT_EQ(target_of("AILookUpdated"), "Left");

    h.world().time().set_scale(1);
    // Destroying the target does empty the reference, and the next frame's search finds the object
    // on the right, which is farther away.
    h.world().destroy(h.at("/Left"));
    h.step();
    EXPECT_EQ(target_of("AILookUpdated"), "Right");
    // This turn is a half circle, twice the first one, so it gets 60 frames instead of 30.
    h.step(60);
    EXPECT_NEAR(t.forward().x, 1.0f, 1e-3f);
}

TEST_F(LookAt, TheSlowLookTurnsThreeTimesTheStepPerPhysicsStep) {
    load(R"({ "type": "AILook" })", tagged("Side", "Face", {10, 0, 0}));
    // Frames as long as the fixed step hold one physics step each, so steps can be counted
    // exactly; ordinary frames would not line up with them.
    h.world().step_frames(1, Time::kFixedStep);  // one physics step: the search
    ASSERT_EQ(target_of("AILook"), "Side");
    Transform& t = h.at("/Guard").transform();
    glm::quat goal = Transform::look_rotation({1, 0, 0});
    glm::quat want = t.rotation();
    // The blend factor is 3 x 0.02 = 0.06 per step. The result is normalised after each blend, so
    // the ten steps are replayed one by one rather than folded into a single factor.
    for (int i = 0; i < 10; ++i) want = glm::normalize(want * (1 - 0.06f) + goal * 0.06f);
    h.world().step_frames(10, Time::kFixedStep);  // exactly one physics step per frame
    EXPECT_NEAR(glm::dot(t.rotation(), want), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace ls
