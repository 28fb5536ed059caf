/*
 * Checks the switch from an animated character to a ragdoll when a bullet strikes it. One test
 * uses a tiny rig to compare the exact on and off state of each part in three layouts, and the
 * other shoots the shipped soldier and watches the body fall. Both fire a real weapon, so the
 * change is driven by a collision and not by a direct call. The character is given time to settle
 * in its animated state first, because that state is the baseline for what follows.
 */
#include <gtest/gtest.h>

#include "actors/ragdollSwitch.h"
#include "kits/character_damage.h"
#include "kits/weapon_behavior.h"
#include "platform/animation/animator.h"
#include "platform/physics/physics.h"
#include "support/harness.h"

namespace ls {
namespace {

// Holds helpers but no harness: the tests need different data, and the first wants a new world for
// each of its cases.
struct Ragdoll : ::testing::Test {
    // The defaulted comparison lets a whole state be checked in one go. The order of the fields
    // matters, because the case table fills them by position.
    struct State {
        bool animator, capsule, own_kinematic, limb_collider, limb_kinematic;
        bool operator==(const State&) const = default;
    };
    static State state_of(test::Harness& h, const std::string& limb) {
        SceneObject& guy = h.at("/Guy");
        SceneObject& l = h.at(limb);
        // A limb without a collider or a body reads as false for that part instead of failing,
        // which is why the empty rig expects false for both limb flags in both modes.
        return {guy.get_component<Animator>()->enabled(),
                guy.get_component<CapsuleCollider>()->enabled(),
                guy.get_component<Rigidbody>()->is_kinematic(),
                l.get_component<Collider>() && l.get_component<Collider>()->enabled(),
                l.get_component<Rigidbody>() && l.get_component<Rigidbody>()->is_kinematic()};
    }
    // A player two units in front of the character, aiming at it, with a bullet to fire.
    static std::string gun(float z) {
        // The argument is the shooter's place on the Z axis, -2 in the first test and -6 in the
        // second. One bullet is loaded, so a single hit has to be enough.
        return R"({ "name": "Player", "layer": 2, "position": [0, 1, )" + std::to_string(z) +
               R"(], "components": [ { "type": "WeaponBehavior", "fields": { "bulletsLeft": 1 } } ] })";
    }
};

TEST_F(Ragdoll, EachModeSwitchesInItsOrderSoTheLastStepDecidesWhereTheSetsOverlap) {
    struct Case {
        const char* name;
        const char* rig;   // thisGuyRig
        const char* limb;  // the part checked as a limb
        // Expected states before and after the bullet strikes. In the second case the limb is the
        // character, so the capsule and limb collider flags describe one part, as do the two
        // kinematic flags: each pair must be equal, true and false when off, false and true when
        // on.
        State off, on;
    } cases[] = {
        // A rig apart from the character: the limbs and the capsule trade places.
        {"separate rig",
         "Rig",
         "/Guy/Rig/Limb",
         {true, true, false, false, true},
         {false, false, true, true, false}},
        // The rig is the character itself: its capsule and body are among the limbs, and the
        // last step of each mode wins for them.
        {"rig is the character",
         ".",
         "/Guy",
         {true, true, false, true, false},
         {false, false, true, false, true}},
        // No limbs at all: the animator, capsule and own body still switch.
        {"empty rig",
         "Empty",
         "/Guy/Empty",
         {true, true, false, false, false},
         {false, false, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case also starts an empty log, so the single collision message
        // counted at the end belongs to this case.
        test::Harness h;
        // The limb sits three units to the side, out of the line of fire. The pebble starts 0.8 in
        // front of the character and moves at 4 units per second, so it arrives well within the
        // half second given to it, before the shot.
        h.load(std::string(R"({ "objects": [
            { "name": "Guy", "layer": 13, "position": [0, 0, 0], "components": [
                { "type": "Rigidbody", "fields": { "useGravity": false } },
                { "type": "CapsuleCollider", "fields": { "center": [0, 1, 0] } },
                { "type": "Animator" },
                { "type": "ragdollSwitch", "fields": { "mainCollider": ".#CapsuleCollider",
                    "thisGuyRig": ")") +
               c.rig + R"(", "thisGuyAnimator": ".#Animator" } } ],
              "children": [
                { "name": "Rig", "children": [ { "name": "Limb", "position": [3, 1, 0],
                    "components": [ { "type": "Rigidbody", "fields": { "useGravity": false } },
                                    { "type": "BoxCollider", "fields": { "size": [0.2, 0.2, 0.2] } } ] } ] },
                { "name": "Empty" } ] },
            { "name": "Pebble", "position": [0, 1, -0.8], "components": [
                { "type": "Rigidbody", "fields": { "useGravity": false, "velocity": [0, 0, 4] } },
                { "type": "SphereCollider", "fields": { "radius": 0.1 } } ] },
            )" +
               gun(-2) + "] }");
        h.step();
        EXPECT_EQ(state_of(h, c.limb), c.off);
        EXPECT_FALSE(h.get<ragdollSwitch>("/Guy").is_ragdoll());

        h.seconds(0.5f);  // the untagged pebble strikes first: nothing changes
        EXPECT_EQ(state_of(h, c.limb), c.off);
        EXPECT_FALSE(h.logged("Collision occurs"));

        h.get<WeaponBehavior>("/Player").fire();  // its "BulletHit" bullet strikes next
        h.seconds(0.2f);
        EXPECT_EQ(state_of(h, c.limb), c.on);
        // The count is exactly one: neither the pebble's contact nor a repeated one may log
        // another switch.
        EXPECT_EQ(h.world().log().count("Collision occurs"), 1u);
    }
}

TEST_F(Ragdoll, AShotSoldierFallsAsOneJointedBodyAndNotAsLoosePieces) {
    test::Harness h(test::Harness::shipped_data());
    h.load(R"({ "objects": [
        { "name": "Floor", "position": [0, -0.5, 0], "components": [
            { "type": "BoxCollider", "fields": { "size": [40, 1, 40] } } ] },
        { "use": "templates/actors/soldier.json", "name": "Guy" },
        )" +
           gun(-6) + "] }");
    // Half a second lets the animated pose and the bodies settle, so the pivots and the head
    // height below are taken from a standing figure.
    h.seconds(0.5f);
    SceneObject& guy = h.at("/Guy");
    auto& rig = *guy.find_child("Rig");
    // Each hinge's pivot, as seen from both of its bodies: they stay one point while joined.
    struct Pivot {
        SceneObject* limb;
        SceneObject* other;
        glm::vec3 in_limb, in_other;
        // Both local points are taken back to world space and compared. The result is zero when
        // recorded and grows only if the two bodies drift apart at the hinge.
        float gap() const {
            return glm::distance(limb->transform().transform_point(in_limb),
                                 other->transform().transform_point(in_other));
        }
    };
    std::vector<Pivot> joints;
    for (size_t i = 0; i < rig.child_count(); ++i) {
        SceneObject& limb = *rig.child(i);
        if (auto* j = limb.get_component<HingeJoint>()) {
            SceneObject& other = j->connected_body->object();
            // The anchor is stored relative to the limb, so it goes through world space to find
            // the same point relative to the connected body. This has to happen before the shot,
            // while the joint is known to be closed.
            glm::vec3 world = limb.transform().transform_point(j->anchor);
            joints.push_back(
                {&limb, &other, j->anchor, other.transform().inverse_transform_point(world)});
        }
    }
    ASSERT_EQ(joints.size(), 6u) << "every limb but the hips hangs on another";
    const float head_standing = rig.find_child("Head")->transform().position().y;
    EXPECT_GT(head_standing, 1.6f) << "standing while animated";

    auto& gunner = h.get<WeaponBehavior>("/Player");
    // The shooter's height is 1 and the aim point is 1.3 above the soldier's feet, so the weapon
    // has to be tilted up a little.
    gunner.transform().look_at(guy.transform().position() + glm::vec3(0, 1.3f, 0));
    ASSERT_TRUE(gunner.fire());
    h.seconds(0.7f);
    glm::vec3 head = rig.find_child("Head")->transform().position();
    EXPECT_LT(head.y, 1.2f) << "the hit shows at once: down within a moment";
    // The shot comes from z = -6, so away from the shooter means towards positive Z.
    EXPECT_GT(head.z, 0.3f) << "knocked away from the shooter";
    h.seconds(2.3f);
    EXPECT_TRUE(h.get<ragdollSwitch>("/Guy").is_ragdoll());
    EXPECT_TRUE(h.get<CharacterDamage>("/Guy").is_dead());
    EXPECT_LT(rig.find_child("Head")->transform().position().y, 0.8f) << "it fell";
    // The floor's top is at y = 0; five hundredths below it are allowed for the contact settling.
    for (size_t i = 0; i < rig.child_count(); ++i)
        EXPECT_GT(rig.child(i)->transform().position().y, -0.05f)
            << rig.child(i)->name() << " stays above the floor";
    // Three seconds after the hit the pivots may be up to 0.06 apart, because a physics solver
    // holds joints closely but not perfectly.
    for (const Pivot& p : joints)
        EXPECT_LT(p.gap(), 0.06f) << p.limb->name() << " stays joined to " << p.other->name();
    // Loose pieces would each have come to rest in its own place; joined ones lie together.
    glm::vec3 hips = rig.find_child("Hips")->transform().position();
    // The distance includes the hips themselves, which trivially pass at zero.
    for (size_t i = 0; i < rig.child_count(); ++i)
        EXPECT_LT(glm::distance(rig.child(i)->transform().position(), hips), 1.2f);
}

}  // namespace
}  // namespace ls
