// People: rounded limbs, hands, feet and a head with a face, in a rest pose facing +Z.
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "builders.h"

namespace modelgen {

// Throws on a missing key, a non-array or fewer than three entries, so a bad look stops the build.
// A fourth entry is alpha, which is 1 when left out: [0.5, 0.4, 0.3] becomes (0.5, 0.4, 0.3, 1).
glm::vec4 color_of(const Json& look, const std::string& key) {
    if (!look.contains(key) || !look[key].is_array() || look[key].size() < 3)
        throw std::runtime_error("look." + key + ": expected a colour [r, g, b]");
    const Json& c = look[key];
    return {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(),
            c.size() > 3 ? c[3].get<float>() : 1.f};
}

// The fallback covers only a missing key; a value that is present is returned without a range
// check.
float number_of(const Json& look, const std::string& key, float fallback) {
    return look.contains(key) ? look[key].get<float>() : fallback;
}

namespace {

/// What a body wears; `part` names where each piece goes.
struct Body {
    glm::vec4 skin, shirt, sleeve, trousers, shoes, hands, hair, eyes, mouth;
    // These choose between cloth and skin for the shins and forearms; thighs and upper arms are
    // clothed either way.
    bool long_sleeves = true, long_trousers = true;
    int hair_style = 0;  // 0 short, 1 long, 2 shaved, 3 bun
    float k = 1;         // uniform scale of the 1.8 m body
    // Moves the head and the top of the neck along +Z, in metres before scaling by `k`.
    float head_forward = 0.04f;
    // Names may repeat: pieces that share one end up in the same mesh.
    std::string pelvis, torso, head, arm_l, arm_r, leg_l, leg_r;
};

void legs(MeshKit& kit, const Body& b) {
    const float k = b.k;
    for (int side = -1; side <= 1; side += 2) {
        kit.part(side < 0 ? b.leg_l : b.leg_r);
        float x = 0.1f * float(side) * k;
        glm::vec4 shin = b.long_trousers ? b.trousers : b.skin;
        kit.limb({x, 0.93f * k, 0}, {x, 0.5f * k, 0.01f * k}, 0.078f * k, 0.06f * k, b.trousers);
        // The shin starts at the point where the thigh ends and is slightly thinner there, 0.056
        // against 0.06, so its round end hides inside the knee.
        kit.limb({x, 0.5f * k, 0.01f * k}, {x, 0.12f * k, -0.01f * k}, 0.056f * k, 0.043f * k,
                 shin);
        // The shoe: a heel block and a rounded toe.
        kit.box({x, 0.05f * k, 0.03f * k}, glm::vec3(0.05f, 0.05f, 0.1f) * k, b.shoes);
        kit.ellipsoid({x, 0.05f * k, 0.12f * k}, glm::vec3(0.05f, 0.05f, 0.06f) * k, b.shoes, 8);
    }
    kit.part(b.pelvis);
    kit.ellipsoid({0, 0.98f * k, 0}, glm::vec3(0.175f, 0.13f, 0.11f) * k, b.trousers, 10);
}

void torso(MeshKit& kit, const Body& b) {
    const float k = b.k;
    kit.part(b.torso);
    kit.ellipsoid({0, 1.3f * k, 0}, glm::vec3(0.185f, 0.25f, 0.115f) * k, b.shirt, 12);
    kit.ellipsoid({0, 1.47f * k, 0}, glm::vec3(0.215f, 0.075f, 0.11f) * k, b.shirt, 10);
    // The neck starts inside the chest and ends at 1.63, above the head's lowest point of 1.6, so
    // both joints stay hidden.
    kit.limb({0, 1.5f * k, 0.01f * k}, {0, 1.63f * k, b.head_forward * k}, 0.05f * k, 0.045f * k,
             b.skin, 8);
}

/// One arm from the shoulder through the elbow to the wrist, with its hand.
void arm(MeshKit& kit, const Body& b, const std::string& part, glm::vec3 shoulder, glm::vec3 elbow,
         glm::vec3 wrist) {
    // Joints arrive in metres of the unscaled body and are multiplied by `k` here, so callers must
    // not scale them first.
    const float k = b.k;
    kit.part(part);
    kit.limb(shoulder * k, elbow * k, 0.058f * k, 0.047f * k, b.sleeve);
    glm::vec4 fore = b.long_sleeves ? b.sleeve : b.skin;
    kit.limb(elbow * k, wrist * k, 0.045f * k, 0.037f * k, fore);
    glm::vec3 dir = glm::normalize(wrist - elbow);
    // The hand's centre lies 0.055 beyond the wrist on the line of the forearm, so elbow and wrist
    // must differ. The ellipsoid itself is not turned with the arm.
    kit.ellipsoid((wrist + dir * 0.055f) * k, glm::vec3(0.032f, 0.05f, 0.042f) * k, b.hands, 8);
}

void head(MeshKit& kit, const Body& b, bool helmet, const glm::vec4& helmet_color) {
    const float k = b.k, z = b.head_forward;
    auto at = [&](float x, float y, float dz) { return glm::vec3(x, y, z + dz) * k; };
    kit.part(b.head);
    kit.ellipsoid(at(0, 1.72f, 0), glm::vec3(0.1f, 0.12f, 0.11f) * k, b.skin, 12);
    for (int side = -1; side <= 1; side += 2) {
        float x = 0.038f * float(side);
        // The head's surface here is at about z = 0.100, so an eye centred at 0.095 with a depth
        // of 0.01 stands out by roughly 0.005. Resizing the head means moving the features too.
        kit.ellipsoid(at(x, 1.74f, 0.095f), glm::vec3(0.017f, 0.013f, 0.01f) * k, b.eyes, 6);
        kit.box(at(x, 1.765f, 0.1f), glm::vec3(0.022f, 0.005f, 0.008f) * k, b.hair);
        kit.ellipsoid(at(0.1f * float(side), 1.72f, -0.005f), glm::vec3(0.018f, 0.032f, 0.022f) * k,
                      b.skin, 6);
    }
    kit.ellipsoid(at(0, 1.71f, 0.11f), glm::vec3(0.017f, 0.03f, 0.022f) * k, b.skin, 6);
    kit.box(at(0, 1.665f, 0.1f), glm::vec3(0.028f, 0.006f, 0.008f) * k, b.mouth);
    if (helmet) {
        // Clipping at -5 degrees puts the open edge at about y = 1.745, inside the brim below,
        // which spans 1.74 to 1.755 and is wider than the shell.
        kit.ellipsoid(at(0, 1.755f, -0.005f), glm::vec3(0.135f, 0.115f, 0.145f) * k, helmet_color,
                      12, -5);
        kit.cylinder(at(0, 1.74f, -0.005f), at(0, 1.755f, -0.005f), 0.15f * k, helmet_color, 12);
        // Leaving here keeps hair from poking through the helmet, so `hair_style` has no effect
        // with one.
        return;
    }
    switch (b.hair_style) {
        case 0:  // short: a cap of hair over the crown
            // Sitting 0.012 further back, the cap's front edge at the cut is at about z = 0.098,
            // behind the face at 0.109, so the face stays bare while the crown is covered by
            // 0.015.
            kit.ellipsoid(at(0, 1.75f, -0.012f), glm::vec3(0.106f, 0.105f, 0.112f) * k, b.hair, 12,
                          -10);
            break;
        case 1:  // long: the cap and a fall down the back
            kit.ellipsoid(at(0, 1.75f, -0.012f), glm::vec3(0.108f, 0.107f, 0.114f) * k, b.hair, 12,
                          -10);
            kit.box(at(0, 1.63f, -0.075f), glm::vec3(0.1f, 0.12f, 0.04f) * k, b.hair);
            break;
        case 2:  // a bright cap with a peak
            // This style takes the sleeve colour and shows no hair colour apart from the brows.
            kit.ellipsoid(at(0, 1.77f, -0.005f), glm::vec3(0.108f, 0.08f, 0.115f) * k, b.sleeve, 12,
                          0);
            kit.box(at(0, 1.775f, 0.14f), glm::vec3(0.085f, 0.008f, 0.05f) * k, b.sleeve);
            break;
        default:  // a bun on top
            kit.ellipsoid(at(0, 1.75f, -0.012f), glm::vec3(0.106f, 0.105f, 0.112f) * k, b.hair, 12,
                          -10);
            kit.ellipsoid(at(0, 1.85f, -0.06f), glm::vec3(0.05f, 0.045f, 0.05f) * k, b.hair, 8);
            break;
    }
}

/// A small deterministic generator, so a variant looks the same on every run.
struct Lcg {
    uint32_t s;
    // The low bits of such a generator repeat quickly, the lowest one flipping on every step.
    // Dropping eight of them keeps pick(2) from simply alternating.
    uint32_t next() { return s = s * 1664525u + 1013904223u, s >> 8; }
    // An empty range gives 0 without a draw, so a caller has to rule out an empty list before
    // indexing with it.
    size_t pick(size_t n) { return n ? next() % n : 0; }
};

glm::vec4 pick(const Json& look, const std::string& key, Lcg& r) {
    const Json& list = look.at(key);
    if (!list.is_array() || list.empty())
        throw std::runtime_error("look." + key + ": expected a list of colours");
    // Wrapping the chosen entry in an object lets color_of apply its usual checks and default
    // alpha.
    Json one = {{"c", list[r.pick(list.size())]}};
    return color_of(one, "c");
}

}  // namespace

// Leaves `k` at 1, because the vest, pouches, belt and knee pads below are given in plain metres
// and would not follow a scaled body.
void build_soldier(MeshKit& kit, const Json& look) {
    Body b;
    b.skin = color_of(look, "skin");
    b.shirt = b.sleeve = b.trousers = color_of(look, "uniform");
    b.shoes = color_of(look, "boots");
    b.hands = color_of(look, "gloves");
    b.hair = color_of(look, "hair");
    b.eyes = color_of(look, "eyes");
    b.mouth = color_of(look, "mouth");
    b.pelvis = "Hips", b.torso = "Chest", b.head = "Head";
    b.arm_l = "ArmL", b.arm_r = "ArmR", b.leg_l = "LegL", b.leg_r = "LegR";
    legs(kit, b);
    torso(kit, b);
    glm::vec4 vest = color_of(look, "vest"), pouch = color_of(look, "pouches");
    // The vest over the chest, pouches in a row at the front, a belt and knee pads.
    kit.part("Chest");
    kit.box({0, 1.31f, 0.005f}, {0.19f, 0.17f, 0.13f}, vest, {1, 0, 0, 0}, {0.92f, 0.9f});
    for (int i = -1; i <= 1; ++i)
        kit.box({0.1f * float(i), 1.22f, 0.14f}, {0.042f, 0.05f, 0.03f}, pouch);
    kit.box({0.11f, 1.42f, 0.135f}, {0.035f, 0.03f, 0.015f}, pouch);
    kit.part("Hips");
    // The pelvis has narrowed to about 0.147 at this height, so a radius of 0.165 stands clear of
    // it.
    kit.cylinder({0, 1.05f, 0}, {0, 1.1f, 0}, 0.165f, color_of(look, "belt"), 12);
    for (int side = -1; side <= 1; side += 2) {
        kit.part(side < 0 ? "LegL" : "LegR");
        kit.ellipsoid({0.1f * float(side), 0.52f, 0.05f}, {0.05f, 0.055f, 0.03f}, pouch, 8);
    }
    head(kit, b, true, color_of(look, "helmet"));
    // Arms in a low ready: the right hand on the grip, the left under the fore-end.
    arm(kit, b, "ArmR", {0.23f, 1.5f, 0}, {0.29f, 1.24f, -0.05f}, {0.25f, 1.04f, 0.1f});
    arm(kit, b, "ArmL", {-0.23f, 1.5f, 0}, {-0.17f, 1.25f, 0.2f}, {0.05f, 1.05f, 0.36f});
    RiflePose pose;
    glm::vec3 butt{0.2f, 1.06f, -0.04f}, muzzle{0.07f, 0.98f, 0.72f};
    // Only the direction from butt to muzzle counts, not the 0.775 between them. The origin then
    // lies half the rifle's length ahead of the butt, 0.35 for the default 0.7.
    pose.turn = glm::rotation(glm::vec3(0, 0, 1), glm::normalize(muzzle - butt));
    pose.origin =
        butt + pose.turn * glm::vec3(0, 0, 0.5f * number_of(look.at("rifle"), "length", 0.7f));
    kit.part("Gun");
    build_rifle(kit, look.at("rifle"), pose);
}

void build_civilian(MeshKit& kit, const Json& look, int variant) {
    // The same seed and variant always give the same person: seed 1 with variant 2 starts from
    // 7919 + 209458 = 217377. The seed must not be negative, since it is converted from float to
    // unsigned.
    Lcg r{uint32_t(number_of(look, "seed", 1)) * 7919u + uint32_t(variant) * 104729u};
    for (int i = 0; i < 3; ++i) r.next();
    Body b;
    b.k = number_of(look, "scale", 1);
    b.head_forward = 0;
    // The picks share one generator, so their order is part of the result. Adding, removing or
    // moving a draw changes the later choices of existing variants.
    b.skin = pick(look, "skin", r);
    b.hair = pick(look, "hair", r);
    b.shirt = b.sleeve = pick(look, "shirts", r);
    b.trousers = pick(look, "trousers", r);
    b.shoes = pick(look, "shoes", r);
    b.hands = b.skin;
    b.eyes = color_of(look, "eyes");
    b.mouth = color_of(look, "mouth");
    b.long_sleeves = r.pick(2) == 0;
    // Two of the three outcomes give long trousers; sleeves above are an even choice.
    b.long_trousers = r.pick(3) != 0;
    b.hair_style = int(r.pick(4));
    b.pelvis = b.leg_l = b.leg_r = "Legs";
    b.torso = b.arm_l = b.arm_r = "Torso";
    b.head = "Head";
    legs(kit, b);
    torso(kit, b);
    arm(kit, b, "Torso", {0.23f, 1.5f, 0}, {0.27f, 1.22f, -0.02f}, {0.28f, 0.98f, 0.02f});
    arm(kit, b, "Torso", {-0.23f, 1.5f, 0}, {-0.27f, 1.22f, -0.02f}, {-0.28f, 0.98f, 0.02f});
    // Without a helmet the colour argument is never read, so an empty one will do.
    head(kit, b, false, {});
}

void build_hostage(MeshKit& kit, const Json& look) {
    Body b;
    b.k = number_of(look, "scale", 1);
    b.head_forward = 0;
    b.skin = b.hands = color_of(look, "skin");
    b.shirt = b.sleeve = b.trousers = color_of(look, "jumpsuit");
    b.shoes = color_of(look, "shoes");
    b.hair = b.eyes = b.mouth = color_of(look, "hood");
    b.pelvis = b.leg_l = b.leg_r = "Legs";
    b.torso = b.arm_l = b.arm_r = "Torso";
    b.head = "Head";
    legs(kit, b);
    torso(kit, b);
    // Forearms drawn in so the wrists meet in front of the belly, tied there.
    arm(kit, b, "Torso", {0.22f, 1.49f, 0}, {0.25f, 1.22f, 0.06f}, {0.05f, 1.08f, 0.2f});
    // The hand offset carries each hand on from x = 0.05 to about 0.01 off the middle, so the two
    // overlap in front of the body.
    arm(kit, b, "Torso", {-0.22f, 1.49f, 0}, {-0.25f, 1.22f, 0.06f}, {-0.05f, 1.08f, 0.2f});
    const float k = b.k;
    const glm::vec4 rope = color_of(look, "rope");
    // Still in the torso part that arm selected. Shapes added directly have to be scaled by `k`
    // here. The half width of 0.075 covers both wrists at 0.05 either side.
    kit.box(glm::vec3(0, 1.075f, 0.2f) * k, glm::vec3(0.075f, 0.022f, 0.04f) * k, rope);
    // A wide belt band, so the one colour reads as a jumpsuit rather than a shirt.
    kit.part("Legs");
    kit.ellipsoid(glm::vec3(0, 1.06f, 0) * k, glm::vec3(0.178f, 0.03f, 0.118f) * k,
                  color_of(look, "band"), 12);
    // A sack over the head, gathered at the neck.
    kit.part("Head");
    const glm::vec4 hood = color_of(look, "hood");
    // The sack takes the place of the head, with no face beneath. It reaches down to 1.59, over
    // the top of the neck at 1.63.
    kit.ellipsoid(glm::vec3(0, 1.73f, 0) * k, glm::vec3(0.118f, 0.14f, 0.125f) * k, hood, 12);
    kit.cylinder(glm::vec3(0, 1.58f, 0) * k, glm::vec3(0, 1.62f, 0) * k, 0.06f * k, rope, 10);
}

}  // namespace modelgen
