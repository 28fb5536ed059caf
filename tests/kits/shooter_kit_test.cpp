/*
 * Runs the shooting kit on small JSON scenes: shots and their damage, breakable and explosive
 * props, and enemies that patrol and take alarm. The fixture clears the game's callbacks from the
 * world's hooks, and a test then installs just the hook it watches and counts its calls. Tests
 * that fire or deal damage load a scene and step the world once before they act. Results that
 * belong to the call are read straight after it, while movement, contacts and alarms from shots
 * are read after simulated time. Contacts go to one list shared by all tests, which the fixture
 * empties each time.
 */
#include <gtest/gtest.h>

#include "kits/breakable_object.h"
#include "kits/character_damage.h"
#include "kits/enemy_ai.h"
#include "kits/explosive_object.h"
#include "kits/kit_hooks.h"
#include "kits/weapon_behavior.h"
#include "platform/navigation/navigation.h"
#include "support/harness.h"

namespace ls {
namespace {

// Shared at namespace scope because the scene loader creates the TouchLog components from their
// type name, so a test cannot hand them a list of its own.
std::vector<std::string> heard;
// Records the tag of every object that touches it.
struct TouchLog : Component {
    void on_contact(const Contact& c) override {
        heard.push_back(object().name() + " touched by " + c.other().tag());
    }
};

struct ShooterKit : ::testing::Test {
    // The type must be registered before a scene that names "TouchLog" is loaded. `h` is a member
    // and so already built when this body runs, which lets hooks() reach its world.
    ShooterKit() {
        TypeRegistry::global().add<TouchLog>("TouchLog");
        heard.clear();
        hooks().shooter = {};  // the kit alone, without the game's rules
    }
    test::Harness h;
    ShooterHooks& shooter() { return hooks().shooter; }
    // Returns a reference to the hooks of this test's world, so an assignment through it takes
    // effect there at once.
    KitHooks& hooks() { return KitHooks::of(h.world()); }
};

// A player aiming down +Z, an enemy on layer 13 at z = 10 and a crate off that layer at x = 5.
const char* kRange = R"({ "objects": [
    { "name": "Player", "layer": 2, "components": [
        { "type": "CapsuleCollider" },
        { "type": "WeaponBehavior", "fields": { "bulletsLeft": 1 } } ] },
    { "name": "Enemy", "layer": 13, "tag": "Soldier", "position": [0, 0, 10], "components": [
        { "type": "CapsuleCollider" }, { "type": "CharacterDamage" }, { "type": "TouchLog" } ] },
    { "name": "Crate", "position": [5, 0, 10], "components": [
        { "type": "BoxCollider" }, { "type": "BreakableObject" } ] } ] })";

TEST_F(ShooterKit, AWeaponWithOneBulletFiresOnceHitsTheCharacterAndReportsTheHit) {
    h.load(kRange);
    std::vector<std::string> hits;
    shooter().after_hit = [&](const ShotHit& s) {
        hits.push_back(s.name + "/" + s.tag + "/" + std::to_string(s.layer));
        EXPECT_TRUE(s.object.get_component<CharacterDamage>()->is_dead());  // damage came first
    };
    int removed = 0;
    shooter().body_remove = [&](CharacterDamage& d) {
        EXPECT_EQ(d.object().name(), "Enemy");
        ++removed;
    };
    h.step();
    auto& gun = h.get<WeaponBehavior>("/Player");
    // The hit is settled inside fire(): the damage, after_hit and body_remove have all happened by
    // the time it returns, with no step in between.
    EXPECT_TRUE(gun.fire());
    EXPECT_EQ(gun.bullets_left, 0);
    EXPECT_EQ(hits, (std::vector<std::string>{"Enemy/Soldier/13"}));
    EXPECT_EQ(removed, 1);
    // The gun is at z = 0 and the enemy's centre at z = 10, so 9.5 is the near side of the
    // capsule, half a unit before the centre.
    EXPECT_NEAR(gun.last_hit().distance, 9.5f, 0.01f);
    EXPECT_FALSE(gun.fire());  // empty: nothing happens
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_EQ(gun.bullets_left, 0);
    // The bullet object reaches the enemy and touches it as "BulletHit", then goes.
    h.seconds(0.2f);
    // Comparing the whole list also rules out a second touch and a touch by anything with another
    // tag.
    EXPECT_EQ(heard, (std::vector<std::string>{"Enemy touched by BulletHit"}));
    EXPECT_EQ(h.world().find_with_tag("BulletHit"), nullptr);
}

TEST_F(ShooterKit, ShotsDamageByLayerAndMissesReportNothing) {
    h.load(kRange);
    int reported = 0;
    shooter().after_hit = [&](const ShotHit&) { ++reported; };
    h.step();
    auto& gun = h.get<WeaponBehavior>("/Player");
    // The scene gives one bullet, but this test fires three times.
    gun.bullets_left = 3;
    // The crate is off the shootable layer: the prop breaks.
    h.at("/Player").transform().look_at({5, 0, 10});
    EXPECT_TRUE(gun.fire());
    EXPECT_TRUE(h.get<BreakableObject>("/Crate").is_broken());
    EXPECT_FALSE(h.at("/Crate").active_self());
    // A character's damage applies on layer 13 only.
    h.at("/Enemy").set_layer(0);
    h.at("/Player").transform().look_at({0, 0, 10});
    EXPECT_TRUE(gun.fire());
    // The shot still strikes the enemy and fire() returns true; only the damage is withheld,
    // because the layer is now 0.
    EXPECT_FALSE(h.get<CharacterDamage>("/Enemy").is_dead());
    // A miss spends the bullet and reports nothing.
    h.at("/Player").transform().look_at({0, 10, 0});
    EXPECT_TRUE(gun.fire());
    EXPECT_FALSE(gun.last_shot_hit());
    // The crate and the enemy on layer 0 both count as hits, so a report does not depend on the
    // shootable layer. The shot into the sky adds none.
    EXPECT_EQ(reported, 2);
    EXPECT_EQ(gun.bullets_left, 0);
}

TEST_F(ShooterKit, DisableButtonsCallsTheGamesHookWithTheWeaponAndItsCount) {
    h.load(kRange);
    h.step();
    auto& gun = h.get<WeaponBehavior>("/Player");
    EXPECT_EQ(gun.count, 0);
    gun.disable_buttons();  // no hook: nothing
    // The hook receives the weapon itself, not a copy. The call made before it was set leaves the
    // count at 0, and the two after it bring it to 2.
    shooter().disable_buttons = [](WeaponBehavior& w) { ++w.count; };
    gun.disable_buttons();
    gun.disable_buttons();
    EXPECT_EQ(gun.count, 2);
}

TEST_F(ShooterKit, AnExplosiveThrowsBodiesAndHurtsCharactersInItsRadius) {
    // The radius of 4 takes in Box and Guard, each 2 units from the barrel, and leaves out
    // FarGuard at 9. Box has no gravity, so its speed along +X comes from the blast.
    h.load(R"({ "objects": [
        { "name": "Barrel", "position": [0, 0.5, 0], "components": [
            { "type": "BoxCollider" },
            { "type": "ExplosiveObject", "fields": { "radius": 4, "force": 8, "damage": 200 } } ] },
        { "name": "Box", "position": [2, 0.5, 0], "components": [
            { "type": "Rigidbody", "fields": { "useGravity": false } }, { "type": "BoxCollider" } ] },
        { "name": "Guard", "layer": 13, "position": [0, 0.5, 2], "components": [
            { "type": "CapsuleCollider" }, { "type": "CharacterDamage" } ] },
        { "name": "FarGuard", "layer": 13, "position": [0, 0.5, 9], "components": [
            { "type": "CapsuleCollider" }, { "type": "CharacterDamage" } ] } ] })");
    h.step();
    // One point of damage is enough to set it off. The blast is complete when the call returns,
    // since everything below is checked without a step.
    h.get<ExplosiveObject>("/Barrel").take_damage(1);
    EXPECT_FALSE(h.at("/Barrel").active_self());
    EXPECT_GT(h.get<Rigidbody>("/Box").velocity().x, 2.0f);
    EXPECT_TRUE(h.get<CharacterDamage>("/Guard").is_dead());
    EXPECT_FALSE(h.get<CharacterDamage>("/FarGuard").is_dead());
    // Untouched at its full 100 points, so the blast does not reach past its radius even weakly.
    EXPECT_FLOAT_EQ(h.get<CharacterDamage>("/FarGuard").hit_points, 100.0f);
}

// A floor with a route of three waypoints along +X and two enemies on it.
const char* kPatrol = R"({ "objects": [
    { "name": "Floor", "position": [0, -0.5, 0], "components": [
        { "type": "BoxCollider", "fields": { "size": [60, 1, 60] } },
        { "type": "NavMeshSurface" } ] },
    { "name": "Route", "components": [ { "type": "WaypointPath" } ], "children": [
        { "name": "P0", "position": [0, 0, 0] }, { "name": "P1", "position": [5, 0, 0] },
        { "name": "P2", "position": [10, 0, 0] } ] },
    { "name": "Scout", "position": [0, 0, -1], "components": [
        { "type": "NavAgent", "fields": { "acceleration": 50 } },
        { "type": "EnemyAI", "fields": { "path": "/Route#WaypointPath", "patrolOnce": true,
                                         "walkSpeed": 3, "runSpeed": 6 } } ] },
    { "name": "Guard", "layer": 13, "position": [0, 0, 20], "components": [
        { "type": "CapsuleCollider" }, { "type": "CharacterDamage" },
        { "type": "NavAgent" },
        { "type": "EnemyAI", "fields": { "path": "/Route#WaypointPath", "alarmRadius": 5 } } ] },
    { "name": "Player", "layer": 2, "position": [30, 1, 20], "components": [
        { "type": "WeaponBehavior", "fields": { "bulletsLeft": 5 } } ] } ] })";

TEST_F(ShooterKit, AOneWayPatrolEndsAtItsLastWaypointAndCallsItsEndHookOnce) {
    h.load(kPatrol);
    int ended = 0;
    shooter().patrol_end = [&](EnemyAI& e) {
        EXPECT_EQ(e.object().name(), "Scout");
        ++ended;
    };
    auto& scout = h.get<EnemyAI>("/Scout");
    // The route is about 10 units long and the scout walks 3 units per second, so it needs under 4
    // seconds; the rest of the time would expose a second call of the hook.
    h.seconds(10);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(scout.patrol_finished());
    glm::vec3 p = h.at("/Scout").transform().position();
    // A whole unit of tolerance, as the agent need not stop exactly on the waypoint.
    EXPECT_NEAR(p.x, 10.0f, 1.0f);
    h.seconds(3);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(h.at("/Scout").transform().position(), p);  // it stays there
}

TEST_F(ShooterKit, AnEnemyWaitsWhileItsAgentIsOffAndStartsWalkingWhenItIsOn) {
    h.load(kPatrol);
    // Switched off before the first step, so the AI starts up with no working agent.
    h.get<NavAgent>("/Scout").set_enabled(false);
    h.seconds(1);
    EXPECT_EQ(h.at("/Scout").transform().position(), glm::vec3(0, 0, -1));
    h.get<NavAgent>("/Scout").set_enabled(true);
    h.seconds(1);
    EXPECT_GT(h.at("/Scout").transform().position().x, 1.0f);
    // The start is 1 unit from P0, and P1 is 5 units further on. At 3 units per second one second
    // is enough to pass P0 but not to reach P1, so the index must be 1.
    EXPECT_EQ(h.get<EnemyAI>("/Scout").waypoint_index(), 1);
}

TEST_F(ShooterKit, AShotNearbyAlarmsAnEnemyAndItRunsAtItsRunSpeed) {
    h.load(kPatrol);
    h.step();
    auto& guard = h.get<EnemyAI>("/Guard");
    auto& gun = h.get<WeaponBehavior>("/Player");
    // A shot far from the guard's hearing.
    h.at("/Player").transform().look_at({30, 1, 100});
    gun.fire();
    h.step();
    EXPECT_FALSE(guard.is_alarmed());
    // Guard sets neither speed in the scene, so 1.5 and the 4.0 below are the default walking and
    // running speeds.
    EXPECT_FLOAT_EQ(h.get<NavAgent>("/Guard").speed, 1.5f);
    // A shot passing 3 units from it.
    h.at("/Player").transform().look_at({-30, 1, 23});
    // The line from (30, 1, 20) to (-30, 1, 23) crosses x = 0 at z = 21.5. The guard stands at z =
    // 20, so the shot passes well within its alarmRadius of 5.
    gun.fire();
    h.step();
    EXPECT_TRUE(guard.is_alarmed());
    EXPECT_FLOAT_EQ(h.get<NavAgent>("/Guard").speed, 4.0f);
    guard.run_speed = 1.0f;  // a new run speed applies at once
    // The alarm was raised earlier, so this passes only if the AI hands its run speed to the agent
    // again while it runs, not just once when alarmed.
    h.step();
    EXPECT_FLOAT_EQ(h.get<NavAgent>("/Guard").speed, 1.0f);
}

TEST_F(ShooterKit, AComradesDeathAlarmsEnemiesNearbyAndStopsTheDeadOne) {
    h.load(kPatrol);
    // Puts the scout one unit from the guard before anything has run, close enough to notice its
    // death.
    h.at("/Scout").transform().set_position({0, 0, 19});
    h.step();
    auto& guard = h.get<CharacterDamage>("/Guard");
    // A character starts with 100 points unless the scene says otherwise. This hit leaves 60, and
    // the next one of 60 brings it to exactly 0, which counts as dead.
    guard.take_damage(40);
    EXPECT_FALSE(guard.is_dead());
    EXPECT_TRUE(h.get<EnemyAI>("/Guard").is_alarmed());  // a hit alarms the one hit
    // A wound alarms only the one hit; it takes the death below to alarm the scout beside it.
    EXPECT_FALSE(h.get<EnemyAI>("/Scout").is_alarmed());
    guard.take_damage(60);
    EXPECT_TRUE(guard.is_dead());
    EXPECT_TRUE(h.get<EnemyAI>("/Scout").is_alarmed());
    // Both are switched off: the AI so that it gives no more orders, and the agent so that the
    // body does not go on along its last path.
    EXPECT_FALSE(h.get<EnemyAI>("/Guard").enabled());
    EXPECT_FALSE(h.get<NavAgent>("/Guard").enabled());
}

}  // namespace
}  // namespace ls
