/*
 * Checks how a character's hands are drawn to the grips of a gun, and how the gun is moved to a
 * reference point chosen by the player's state. Each test builds one hero with plain bone objects,
 * so a bone's position after a few frames shows directly whether a goal was applied. Control
 * passes in two stages: a physics step places the gun, then the IK pass reads the grips that moved
 * with it. Tests therefore run two frames after a change before they look at the hands.
 */
#include <gtest/gtest.h>

#include "actors/IKControl.h"
#include "support/harness.h"

namespace ls {
namespace {

// A character with hand and foot bones, a gun with two grips, and the gun's two reference points.
std::string hero(bool ik, const char* gun) {
    // The gun argument is pasted in as raw JSON, so callers pass either a path with its quotes or
    // the word null. The first entry of IKPoints has grips for both hands; the second leaves out
    // the left one, which the aiming test relies on.
    return std::string(R"({ "objects": [ { "name": "Hero", "components": [
        { "type": "Animator", "fields": { "leftHand": "LeftHand", "rightHand": "RightHand",
                                          "leftFoot": "LeftFoot", "rightFoot": "RightFoot" } },
        { "type": "IKControl", "fields": { "player": ".", "ikActive": )") +
           (ik ? "true" : "false") + R"(, "Gun": )" + gun + R"(,
            "IKPoints": [ { "GunTransform": "Hold", "rightHand": "Gun/GripR", "leftHand": "Gun/GripL" },
                          { "GunTransform": "Aim", "rightHand": "Gun/GripR" } ] } } ],
      "children": [
        { "name": "LeftHand", "position": [-0.3, 1, 0] }, { "name": "RightHand", "position": [0.3, 1, 0] },
        { "name": "LeftFoot", "position": [-0.1, 0, 0] }, { "name": "RightFoot", "position": [0.1, 0, 0] },
        { "name": "Hold", "position": [0.2, 1, 0.3], "rotation": [0, 0, 30] },
        { "name": "Aim", "position": [0, 1.5, 0.5], "rotation": [0, 10, 0] },
        { "name": "Gun", "children": [ { "name": "GripR", "position": [0, 0, 0.1] },
                                       { "name": "GripL", "position": [0, 0, 0.45] } ] } ] } ] })";
}

// World position. The hero stands unrotated at the origin, so for its direct children this equals
// the local position in the JSON.
glm::vec3 at(test::Harness& h, const char* path) {
    return h.at(path).transform().position();
}
void expect_near(const glm::vec3& a, const glm::vec3& b, const char* what) {
    EXPECT_LT(glm::distance(a, b), 1e-4f) << what;
}

TEST(LimbIk, WithIkOffOnlyTheRightHandLosesItsWeightsAndFollowsTheAnimation) {
    test::Harness h;
    h.load(hero(false, R"("Gun")"));
    Animator& a = h.get<Animator>("/Hero");
    // Non-zero weights are planted on two goals beforehand. The right hand's 0.7 has to be
    // cleared, while the left hand's 0.5 must survive, which shows that switching IK off does not
    // reset every goal.
    a.set_ik_position_weight(IkGoal::LeftHand, 0.5f);
    a.set_ik_rotation_weight(IkGoal::RightHand, 0.7f);
    h.step(2);
    EXPECT_EQ(a.ik_position_weight(IkGoal::RightHand), 0);
    EXPECT_EQ(a.ik_rotation_weight(IkGoal::RightHand), 0);
    EXPECT_EQ(a.ik_position_weight(IkGoal::LeftHand), 0.5f) << "the other goals are not touched";
    EXPECT_EQ(a.ik_position_weight(IkGoal::LeftFoot), 0);
    expect_near(at(h, "/Hero/RightHand"), {0.3f, 1, 0}, "the right hand stays where it was");
}

TEST(LimbIk, EachPoseMovesTheGunAtTheNextPhysicsStepAndTheHandsInTheNextPass) {
    test::Harness h;
    h.load(hero(true, R"("Gun")"));
    Animator& a = h.get<Animator>("/Hero");
    IKControl& ik = h.get<IKControl>("/Hero");
    h.step(2);  // a physics step, then the IK pass
    for (IkGoal g : {IkGoal::RightHand, IkGoal::LeftHand, IkGoal::RightFoot, IkGoal::LeftFoot}) {
        EXPECT_EQ(a.ik_position_weight(g), 1);
        EXPECT_EQ(a.ik_rotation_weight(g), 1);
    }
    // This reference is kept across the change of pose, so the same gun is measured before and
    // after.
    Transform& gun = h.at("/Hero/Gun").transform();
    // The gun takes the Hold point's local placement. Its 30-degree roll is about Z and the grips
    // lie along Z, so the right grip ends up at (0.2, 1, 0.4).
    expect_near(gun.local_position(), {0.2f, 1, 0.3f}, "gun on the walking point");
    expect_near(at(h, "/Hero/RightHand"), at(h, "/Hero/Gun/GripR"), "right hand on its grip");
    expect_near(at(h, "/Hero/LeftHand"), at(h, "/Hero/Gun/GripL"), "left hand on its grip");
    expect_near(at(h, "/Hero/RightFoot"), {0.1f, 0, 0}, "full weight, but no goal for the feet");

    // Aiming selects index 1, the second entry of IKPoints. Two more frames are needed for the gun
    // to move and the hands to follow.
    ik.playerState = PlayerState::Aiming;
    h.step(2);
    EXPECT_EQ(ik.class_num(), 1);
    expect_near(gun.local_position(), {0, 1.5f, 0.5f}, "gun on the aiming point");
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_GT(
        glm::abs(glm::dot(gun.local_rotation(), h.at("/Hero/Aim").transform().local_rotation())),
        1 - 1e-5f);
    expect_near(at(h, "/Hero/RightHand"), at(h, "/Hero/Gun/GripR"), "the right hand follows");
    expect_near(at(h, "/Hero/LeftHand"), {-0.3f, 1, 0},
                "no left grip in this pose: the hand is where the animation holds it");
}

TEST(LimbIk, WithoutAGunTheHandsStillTakeTheirGrips) {
    test::Harness h;
    // Only the component's Gun field is null; the Gun object is still in the scene, so the grip
    // paths resolve. The gun stays at its local origin and the right hand is drawn to (0, 0, 0.1).
    h.load(hero(true, "null"));
    h.step(2);
    expect_near(at(h, "/Hero/RightHand"), at(h, "/Hero/Gun/GripR"), "right hand on its grip");
    expect_near(h.at("/Hero/Gun").transform().local_position(), glm::vec3(0), "gun not moved");
}

}  // namespace
}  // namespace ls
