// Rifles: stock, receiver, grip, magazine, barrel, muzzle, scope and bipod from the look, so
// every rifle of the store has its own silhouette.
#include <glm/gtx/quaternion.hpp>

#include "builders.h"

namespace modelgen {

void build_rifle(MeshKit& kit, const Json& look, const RiflePose& pose,
                 const std::string& scope_part) {
    const float L = number_of(look, "length", 1.0f);
    const float h = number_of(look, "thickness", 1.0f);  // scales the cross-section
    // Metal keeps its own colour under every store skin (alpha 0); the furniture takes the skin.
    const glm::vec4 metal = glm::vec4(glm::vec3(color_of(look, "metal")), 0.0f);
    const glm::vec4 body = color_of(look, "furniture");
    const std::string stock = look.value("stock", "solid"), mag = look.value("magazine", "box");
    const std::string muzzle = look.value("muzzle", "none");
    auto P = [&](float x, float y, float z) {
        return pose.origin + pose.turn * glm::vec3(x, y, z);
    };
    auto box = [&](glm::vec3 c, glm::vec3 half, glm::vec4 col, glm::quat t = {1, 0, 0, 0},
                   glm::vec2 top = {1, 1}) {
        kit.box(P(c.x, c.y, c.z), half, col, pose.turn * t, top);
    };
    const float w = 0.024f * h;
    // Stock: a solid wedge, an open skeleton frame or a thumbhole shape behind the receiver.
    const float z_back = -0.5f * L, z_rec = -0.2f * L;
    if (stock == "skeleton") {
        kit.limb(P(0, 0.02f * h, z_rec), P(0, 0.02f * h, z_back + 0.02f), 0.014f * h, 0.014f * h,
                 body);
        kit.limb(P(0, -0.04f * h, z_rec + 0.02f), P(0, -0.06f * h, z_back + 0.02f), 0.012f * h,
                 0.012f * h, body);
        box({0, -0.02f * h, z_back + 0.015f}, {w, 0.055f * h, 0.015f}, metal);
    } else if (stock == "thumbhole") {
        box({0, -0.005f * h, (z_back + z_rec) / 2}, {w, 0.05f * h, (z_rec - z_back) / 2}, body,
            {1, 0, 0, 0}, {1, 0.85f});
        box({0, -0.075f * h, (z_back + z_rec) / 2 - 0.02f},
            {w * 0.9f, 0.02f * h, (z_rec - z_back) / 2 - 0.03f}, body);
        box({0, -0.02f * h, z_back + 0.012f}, {w * 1.1f, 0.07f * h, 0.012f}, metal);
    } else {
        box({0, -0.015f * h, (z_back + z_rec) / 2}, {w, 0.055f * h, (z_rec - z_back) / 2}, body,
            {1, 0, 0, 0}, {1, 0.8f});
        box({0, -0.015f * h, z_back + 0.01f}, {w * 1.1f, 0.06f * h, 0.012f}, metal);
    }
    // Receiver, pistol grip and trigger guard.
    box({0, 0.01f * h, -0.06f * L}, {w * 1.05f, 0.035f * h, 0.14f * L}, metal);
    box({0, -0.075f * h, -0.12f * L}, {w * 0.9f, 0.045f * h, 0.022f}, body,
        glm::angleAxis(glm::radians(-18.f), glm::vec3(1, 0, 0)));
    box({0, -0.04f * h, -0.07f * L}, {w * 0.5f, 0.012f * h, 0.035f}, metal);
    // Magazine under the receiver.
    if (mag == "box") {
        box({0, -0.08f * h, -0.01f * L}, {w * 0.85f, 0.06f * h, 0.03f}, metal);
    } else if (mag == "curved") {
        box({0, -0.07f * h, -0.005f * L}, {w * 0.85f, 0.045f * h, 0.03f}, metal);
        box({0, -0.14f * h, 0.01f * L + 0.012f}, {w * 0.85f, 0.04f * h, 0.03f}, metal,
            glm::angleAxis(glm::radians(25.f), glm::vec3(1, 0, 0)));
    } else if (mag == "drum") {
        kit.cylinder(P(-w, -0.1f * h, 0), P(w, -0.1f * h, 0), 0.06f * h, metal, 12);
    }
    // Handguard and barrel; the barrel's share of the length sets the silhouette.
    const float z_front = 0.08f * L, barrel_end = 0.5f * L;
    const float guard = number_of(look, "handguard", 0.24f) * L;
    box({0, 0.0f, z_front + guard / 2}, {w * 0.95f, 0.028f * h, guard / 2}, body, {1, 0, 0, 0},
        {0.85f, 1});
    const float r = 0.011f * number_of(look, "barrel", 1.0f);
    kit.cylinder(P(0, 0.01f * h, z_front), P(0, 0.01f * h, barrel_end), r, metal, 8);
    if (muzzle == "brake") {
        box({0, 0.01f * h, barrel_end - 0.03f}, {r * 1.8f, r * 1.5f, 0.035f}, metal);
    } else if (muzzle == "suppressor") {
        kit.cylinder(P(0, 0.01f * h, barrel_end - 0.18f), P(0, 0.01f * h, barrel_end + 0.02f),
                     r * 2.6f, metal, 10);
    }
    // Scope on two rings, with its bells and a turret; or iron sights.
    if (look.contains("scope")) {
        const Json& s = look["scope"];
        const float sl = number_of(s, "length", 0.3f), sr = number_of(s, "radius", 0.02f);
        const float y = 0.045f * h + sr + 0.012f, zc = number_of(s, "at", -0.03f) * L;
        const glm::vec4 sc = glm::vec4(glm::vec3(color_of(s, "color")), 0.0f);
        box({0, 0.045f * h + 0.01f, zc - sl * 0.25f}, {0.012f, 0.014f, 0.01f}, metal);
        box({0, 0.045f * h + 0.01f, zc + sl * 0.25f}, {0.012f, 0.014f, 0.01f}, metal);
        if (!scope_part.empty()) kit.part(scope_part);
        kit.cylinder(P(0, y, zc - sl / 2), P(0, y, zc + sl / 2), sr, sc, 12);
        kit.cylinder(P(0, y, zc + sl / 2 - 0.05f), P(0, y, zc + sl / 2), sr * 1.45f, sc, 12);
        kit.cylinder(P(0, y, zc - sl / 2), P(0, y, zc - sl / 2 + 0.04f), sr * 1.25f, sc, 12);
        kit.cylinder(P(0, y, zc), P(0, y + sr + 0.015f, zc), sr * 0.55f, sc, 8);
    } else {
        box({0, 0.045f * h + 0.012f, barrel_end - 0.04f}, {0.004f, 0.014f, 0.006f}, metal);
        box({0, 0.045f * h + 0.012f, -0.12f * L}, {0.012f, 0.01f, 0.008f}, metal);
    }
    // Bipod legs folded down under the fore-end.
    if (look.value("bipod", false)) {
        const float z = z_front + guard * 0.9f;
        for (int side = -1; side <= 1; side += 2)
            kit.limb(P(0, -0.02f * h, z), P(0.06f * float(side), -0.24f, z + 0.05f), 0.007f, 0.006f,
                     metal, 6);
    }
}

void build_view_rifle(MeshKit& kit, const Json& look) {
    // Rest space is the pivot's: the grip at the origin, muzzle along +Z.
    kit.part("Rifle");
    RiflePose pose;
    const float L = number_of(look.at("rifle"), "length", 0.9f);
    pose.origin = {0, 0.06f, 0.12f * L};
    build_rifle(kit, look.at("rifle"), pose);
    kit.part("Hands");
    const glm::vec4 glove = color_of(look, "gloves"), sleeve = color_of(look, "sleeves");
    // The right hand round the grip, its sleeve going back out of view.
    kit.ellipsoid({0.0f, -0.02f, 0.0f}, {0.04f, 0.055f, 0.05f}, glove, 10);
    kit.ellipsoid({0.0f, 0.01f, 0.04f}, {0.035f, 0.025f, 0.04f}, glove, 8);
    kit.limb({0.0f, -0.04f, -0.04f}, {0.06f, -0.12f, -0.35f}, 0.04f, 0.055f, sleeve, 10);
    // The left hand under the fore-end, fingers curled over its side.
    const float z = number_of(look, "supportHand", 0.36f) * L;
    kit.ellipsoid({0.0f, 0.02f, z}, {0.05f, 0.035f, 0.06f}, glove, 10);
    kit.ellipsoid({-0.03f, 0.055f, z + 0.01f}, {0.015f, 0.02f, 0.05f}, glove, 8);
    kit.limb({-0.01f, -0.01f, z - 0.03f}, {-0.2f, -0.2f, z - 0.3f}, 0.04f, 0.055f, sleeve, 10);
}

}  // namespace modelgen
