#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "fx/ShotEffects.h"
#include "fx/ShotTracer.h"
#include "fx/WeaponRecoil.h"
#include "kits/kit_hooks.h"
#include "kits/weapon_behavior.h"
#include "platform/audio/audio_source.h"
#include "support/harness.h"

namespace ls {
namespace {

// A gun at the origin; a plaster yard holding a wooden crate and a bare stone; a metal car,
// a guard and open ground with no surface of their own.
const char* kYard = R"({ "assets": [
    { "type": "AudioClip", "name": "Clang", "fields": { "kind": "Tone", "duration": 0.2 } },
    { "type": "AudioClip", "name": "Thud", "fields": { "kind": "Tone", "duration": 0.2 } } ],
  "objects": [
    { "name": "Player", "layer": 2, "components": [
        { "type": "WeaponBehavior", "fields": { "bulletsLeft": 9, "bulletSpeed": 0 } },
        { "type": "ShotEffects", "fields": { "weapon": "/Player#WeaponBehavior",
            "defaultSurface": "Sand", "lifetime": 1, "surfaces": [
            { "surface": "Sand", "effect": "SandDust" },
            { "surface": "Plaster", "effect": "PlasterDust", "clip": "Thud" },
            { "surface": "Metal", "effect": "Sparks", "clip": "Clang" },
            { "surface": "Wood", "effect": "Splinters", "clip": "Thud" },
            { "surface": "Body", "effect": "HitMark", "clip": "Thud" } ] } } ] },
    { "name": "Yard", "components": [ { "type": "SurfaceKind", "fields": { "surface": "Plaster" } } ],
      "children": [
        { "name": "Stone", "position": [-10, 0, 10], "components": [ { "type": "BoxCollider" } ] },
        { "name": "Crate", "position": [10, 0, 10], "components": [
            { "type": "SurfaceKind", "fields": { "surface": "Wood" } }, { "type": "BoxCollider" } ] } ] },
    { "name": "Car", "position": [0, 0, 20], "layer": 13, "components": [
        { "type": "SurfaceKind", "fields": { "surface": "Metal" } }, { "type": "BoxCollider" } ] },
    { "name": "Guard", "position": [0, 0, -10], "layer": 13, "components": [
        { "type": "CapsuleCollider" }, { "type": "CharacterDamage", "fields": { "hitPoints": 1000 } } ] },
    { "name": "Ground", "position": [0, -5, 5], "components": [ { "type": "BoxCollider" } ] } ] })";

struct ShotFeel : ::testing::Test {
    ShotFeel() { KitHooks::of(h.world()).shooter = {}; }
    test::Harness h;

    /// The newest spawned object of that name, or null.
    SceneObject* newest(const std::string& name) {
        SceneObject* found = nullptr;
        for (ParticleEffect* e : h.world().find_components<ParticleEffect>())
            if (e->object().name() == name) found = &e->object();
        return found;
    }
};

TEST_F(ShotFeel, EachHitPlaysTheEffectAndClipOfTheSurfaceStruck) {
    h.load(kYard);
    h.step();
    struct Case {
        glm::vec3 at;
        ParticlePreset effect;
        const char* clip;  // null: silent
    } cases[] = {
        {{-10, 0, 10}, ParticlePreset::PlasterDust, "Thud"},  // the yard's own surface
        {{10, 0, 10}, ParticlePreset::Splinters, "Thud"},     // the nearer SurfaceKind wins
        {{0, 0, 20}, ParticlePreset::Sparks, "Clang"},        // a shootable vehicle stays metal
        {{0, 0, -10}, ParticlePreset::HitMark, "Thud"},       // a character is a body
        {{0, -5, 5}, ParticlePreset::SandDust, nullptr},      // nothing named: the default
    };
    auto& gun = h.get<WeaponBehavior>("/Player");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << "," << c.at.z);
        h.at("/Player").transform().look_at(c.at);
        ASSERT_TRUE(gun.fire());
        h.step();
        SceneObject* impact = newest("ShotImpact");
        ASSERT_NE(impact, nullptr);
        EXPECT_EQ(impact->get_component<ParticleEffect>()->preset, c.effect);
        EXPECT_LT(glm::distance(impact->transform().position(), gun.last_hit().point), 1e-3f);
        auto* sound = impact->get_component<AudioSource>();
        if (!c.clip) {
            EXPECT_EQ(sound, nullptr);
            continue;
        }
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->clip->name(), c.clip);
        EXPECT_TRUE(sound->spatial);
        EXPECT_TRUE(sound->is_playing());
        impact->set_name("Seen");
    }
    SceneObject* muzzle = newest("MuzzleFlash");
    ASSERT_NE(muzzle, nullptr);
    EXPECT_EQ(muzzle->get_components<ParticleEffect>().size(), 2u);  // the flash and its smoke

    // The effects go after their lifetime, and a miss leaves only the muzzle's.
    h.seconds(1.1f);
    EXPECT_EQ(newest("Seen"), nullptr);
    EXPECT_EQ(newest("MuzzleFlash"), nullptr);
    h.at("/Player").transform().look_at({0, 10, 1});
    gun.fire();
    h.step();
    EXPECT_EQ(newest("ShotImpact"), nullptr);
    EXPECT_NE(newest("MuzzleFlash"), nullptr);
}

TEST_F(ShotFeel, AnUnknownSurfaceIsRefusedOnLoadNamingTheField) {
    std::string bad = kYard;
    bad.replace(bad.find("\"Wood\" } }, { \"type\": \"BoxCollider\""), 6, "\"Glass\"");
    try {
        h.load(bad);
        FAIL() << "loaded a surface named Glass";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("surface"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Crate"), std::string::npos) << e.what();
    }
}

TEST_F(ShotFeel, TheRifleKicksCyclesAndSettlesWhileTheAimStaysPut) {
    h.load(R"({ "objects": [
        { "name": "Player", "children": [
            { "name": "Aim", "position": [0, 1.6, 0] },
            { "name": "Rifle", "position": [0.2, 1.4, 0.6], "components": [
                { "type": "WeaponBehavior", "fields": { "aim": "/Player/Aim", "bulletSpeed": 0 } },
                { "type": "WeaponRecoil", "fields": { "weapon": "/Player/Rifle#WeaponBehavior",
                    "kickBack": 0.1, "kickPitch": 4, "viewKick": 1, "boltDelay": 0.3,
                    "boltTime": 0.5, "boltRoll": 12 } } ] } ] } ] })");
    h.step();
    Transform& rifle = h.at("/Player/Rifle").transform();
    const glm::vec3 rest = rifle.local_position();
    const glm::quat aim = h.at("/Player/Aim").transform().rotation();
    auto& recoil = h.get<WeaponRecoil>("/Player/Rifle");
    ASSERT_TRUE(h.get<WeaponBehavior>("/Player/Rifle").fire());
    h.step(3);
    EXPECT_LT(rifle.local_position().z, rest.z - 0.05f);  // kicked back
    EXPECT_GT(recoil.view_kick(), 0.5f);
    h.seconds(0.45f);  // mid-stroke of the bolt: rolled
    EXPECT_GT(std::abs(glm::roll(rifle.local_rotation())), glm::radians(6.0f));
    h.seconds(1);
    EXPECT_LT(glm::distance(rifle.local_position(), rest), 1e-3f);
    EXPECT_LT(recoil.view_kick(), 0.01f);
    EXPECT_EQ(h.at("/Player/Aim").transform().rotation(), aim);
}

// A 300 m shot at 300 units/s fired at t = 1 from a muzzle half a unit right of the aim's line.
TEST(ShotTracerTest, TheStreakRunsFromTheMuzzleToTheBulletAndFadesBehindIt) {
    ShotTracer t;
    t.origin = {0, 0, 0};
    t.end = {0, 0, 300};
    t.muzzle = {0.5f, 0, 0};
    t.fired_at = 1;
    t.speed = 300;
    t.fade = 0.15f;
    t.converge = 40;
    EXPECT_FLOAT_EQ(t.lifetime(), 1.15f);
    struct Case {
        double now;
        float tail_z, head_z;  // where the streak runs along the line; equal: nothing shows
    } cases[] = {
        {0.9, 0, 0},       // before the shot
        {1.1, 0, 30},      // leaving: from the muzzle to the bullet
        {1.5, 105, 150},   // in flight: the last 0.15 s of its path
        {2.05, 270, 300},  // struck: draining into the hit point
        {2.2, 0, 0},       // faded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        std::vector<TracerPiece> p = t.pieces(c.now);
        if (c.tail_z == c.head_z) {
            EXPECT_TRUE(p.empty());
            continue;
        }
        ASSERT_FALSE(p.empty());
        EXPECT_NEAR(p.back().to.z, c.head_z, 1e-2f);
        EXPECT_NEAR(p.front().from.z, c.tail_z, c.head_z * 0.2f);  // its faintest end may be cut
        for (size_t i = 1; i < p.size(); ++i)
            EXPECT_GT(p[i].alpha, p[i - 1].alpha) << "brightest at the bullet";
        EXPECT_LE(p.back().alpha, 1.0f);
    }
    // It leaves from the muzzle and joins the aim's line within `converge`.
    EXPECT_EQ(t.point_at(0), t.muzzle);
    EXPECT_EQ(t.point_at(40), glm::vec3(0, 0, 40));
    EXPECT_EQ(t.point_at(100), glm::vec3(0, 0, 100));
}

// Through the scope the rifle is at the eye: whichever way the shot goes, the streak leaves from
// just under the line of sight (never from the rifle in view, off to the side) and rises onto it.
TEST(ShotTracerTest, ThroughTheScopeTheStreakLeavesFromUnderTheEye) {
    const glm::vec3 ways[] = {{0, 0, 1}, {0.3f, -0.25f, 1}, {-1, 0.2f, -0.4f}};
    for (glm::vec3 way : ways) {
        SCOPED_TRACE(testing::PrintToString(way));
        ShotTracer t;
        t.origin = {2, 9.6f, -1};
        t.end = t.origin + glm::normalize(way) * 200.0f;
        t.muzzle = t.origin + glm::vec3(0.3f, -0.1f, 1.45f);  // the rifle's pose, level
        glm::vec3 dir = glm::normalize(way);
        glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), dir));
        glm::vec3 up = glm::cross(dir, right);
        glm::vec3 from = t.point_at(0, true) - t.origin;
        EXPECT_NEAR(glm::dot(from, dir), t.scopedReach, 1e-4f);
        EXPECT_NEAR(glm::dot(from, right), 0, 1e-4f);
        EXPECT_NEAR(glm::dot(from, up), -t.scopedDrop, 1e-4f);
        glm::vec3 joined = t.point_at(t.converge, true) - t.origin;
        EXPECT_LT(glm::length(joined - dir * t.converge), 1e-3f);
        EXPECT_EQ(t.point_at(0), t.muzzle) << "the rifle in view is unchanged";
        std::vector<TracerPiece> p = t.pieces(t.fired_at + 0.05, true);
        ASSERT_FALSE(p.empty());
        EXPECT_LT(glm::distance(p.front().from, t.point_at(0, true)), 1e-4f);
    }
}

TEST_F(ShotFeel, EachShotLeavesAStreakThatIsGoneAfterItFades) {
    h.load(kYard);
    h.step();
    auto& weapon = h.get<WeaponBehavior>("/Player");
    weapon.fire();
    h.step();
    std::vector<ShotTracer*> streaks = h.world().find_components<ShotTracer>();
    ASSERT_EQ(streaks.size(), 1u);
    EXPECT_EQ(streaks[0]->end, weapon.last_shot_end());
    h.seconds(0.3f);
    EXPECT_TRUE(h.world().find_components<ShotTracer>().empty());
}

}  // namespace
}  // namespace ls
