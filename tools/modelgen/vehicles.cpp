// Vehicles and drones: bodies with windows, lights and bumpers; wheels and rotors as parts of
// their own so they can turn.
#include <glm/gtx/quaternion.hpp>

#include <stdexcept>

#include "builders.h"

namespace modelgen {

// Takes the translation column of the node's matrix, so any rotation or scale the matrix holds is
// ignored. A name that `poses` lacks throws with that name in the message, instead of placing the
// part at the origin.
glm::vec3 position_of(const Poses& poses, const std::string& name) {
    auto it = poses.find(name);
    if (it == poses.end()) throw std::runtime_error("no node named \"" + name + "\"");
    return glm::vec3(it->second[3]);
}

namespace {

/// A wheel turning about x: tyre, rim and hub; `outside` is the side its face looks to.
void wheel(MeshKit& kit, glm::vec3 c, float radius, float width, float outside, const Json& look) {
    // The axle lies along x, so the tyre reaches half its width to either side of `c`.
    glm::vec3 x{1, 0, 0};
    kit.cylinder(c - x * (width / 2), c + x * (width / 2), radius, color_of(look, "tyre"), 14);
    // `outside` is -1 or 1 and mirrors all the face offsets. With c.x = 0.9, width 0.28 and
    // outside 1, the face is at x = 1.04, the rim runs from 1.02 to 1.052 and the hub ends at
    // 1.07.
    glm::vec3 face = c + x * (outside * width / 2);
    // The rim starts inside the tyre and ends just proud of it, so their end discs never share a
    // plane.
    kit.cylinder(face - x * (outside * 0.02f), face + x * (outside * 0.012f), radius * 0.62f,
                 color_of(look, "rim"), 12);
    kit.cylinder(face, face + x * (outside * 0.03f), radius * 0.18f, color_of(look, "hub"), 8);
}

/// Lights and bumpers at the two ends of a body `half` wide, from z_back to z_front.
void ends(MeshKit& kit, const Json& look, float half, float z_back, float z_front, float y) {
    // `y` is the height of the bumpers' centre; lights, grille and plate are all placed relative
    // to it.
    const glm::vec4 bumper = color_of(look, "bumper");
    kit.box({0, y, z_front + 0.04f}, {half + 0.02f, 0.1f, 0.08f}, bumper);
    kit.box({0, y, z_back - 0.04f}, {half + 0.02f, 0.1f, 0.08f}, bumper);
    for (int side = -1; side <= 1; side += 2) {
        // Lamps follow the body's width. With half = 1 a headlight spans 0.62 to 0.94 and the
        // grille ends at 0.55; that gap of 0.07 holds for any width, but `half` must exceed 0.45
        // for the grille to have a positive size.
        float x = (half - 0.22f) * float(side);
        kit.box({x, y + 0.2f, z_front + 0.005f}, {0.16f, 0.06f, 0.02f},
                color_of(look, "headlight"));
        kit.box({x, y + 0.2f, z_back - 0.005f}, {0.15f, 0.06f, 0.02f}, color_of(look, "taillight"));
    }
    kit.box({0, y + 0.18f, z_front + 0.005f}, {half - 0.45f, 0.07f, 0.015f},
            color_of(look, "grille"));
    // The bumper's rear face is at z_back - 0.12, so the plate is sunk 0.005 into it and shows
    // 0.015 outside.
    kit.box({0, y + 0.02f, z_back - 0.125f}, {0.22f, 0.06f, 0.01f}, color_of(look, "plate"));
}

}  // namespace

void build_car(MeshKit& kit, const Json& look, const Poses& poses) {
    const glm::vec4 paint = color_of(look, "paint"), glass = color_of(look, "glass");
    // The look gives full sizes, while boxes take half extents, so both are halved here: `len` is
    // half the length.
    const float half = number_of(look, "width", 2.0f) / 2,
                len = number_of(look, "length", 4.2f) / 2;
    kit.part(look.at("body").get<std::string>());
    // Lower body with a lower, sloping bonnet; dark wheel arches along the sills.
    kit.box({0, 0.72f, 0}, {half, 0.34f, len}, paint, {1, 0, 0, 0}, {0.97f, 0.98f});
    kit.box({0, 0.4f, 0}, {half - 0.05f, 0.06f, len - 0.25f}, color_of(look, "bumper"));
    ends(kit, look, half, -len, len, 0.52f);
    for (int side = -1; side <= 1; side += 2)
        kit.box({(half + 0.03f) * float(side), 1.05f, 0.6f}, {0.04f, 0.04f, 0.06f}, paint);
    kit.part(look.at("cabin").get<std::string>());
    // The cabin: glass all round, a painted roof and pillars.
    kit.box({0, 1.33f, -0.2f}, {half - 0.12f, 0.27f, 1.05f}, glass, {1, 0, 0, 0}, {0.86f, 0.78f});
    // The roof's underside, at 1.585, dips below the glass top at 1.60, which leaves no slit
    // between them.
    kit.box({0, 1.62f, -0.25f}, {half - 0.24f, 0.035f, 0.8f}, paint);
    for (int side = -1; side <= 1; side += 2)
        for (float z : {-1.15f, -0.2f, 0.72f})
            kit.box({(half - 0.17f) * float(side), 1.33f, z}, {0.05f, 0.26f, 0.05f}, paint);
    for (const auto& name : look.at("wheels")) {
        // The node's name serves twice, to find the centre and to name the part, so the look must
        // use the names in `poses`.
        glm::vec3 c = position_of(poses, name.get<std::string>());
        kit.part(name.get<std::string>());
        // The sign of x picks the outer side; a wheel at exactly x = 0 faces +x.
        wheel(kit, c, 0.42f, 0.28f, c.x < 0 ? -1.f : 1.f, look);
    }
    if (look.contains("tank")) {
        const std::string tank = look["tank"];
        glm::vec3 c = position_of(poses, tank);
        kit.part(tank);
        kit.cylinder(c - glm::vec3(0.55f, 0, 0), c + glm::vec3(0.55f, 0, 0), 0.24f,
                     color_of(look, "tankPaint"), 14);
        // Bands round the tank, 0.015 wider in radius so that they stand out from its surface.
        for (float x : {-0.35f, 0.35f})
            kit.cylinder(c + glm::vec3(x - 0.03f, 0, 0), c + glm::vec3(x + 0.03f, 0, 0), 0.255f,
                         color_of(look, "bumper"), 14);
        // The neck starts 0.2 above the axis, inside the 0.24 radius, so no gap shows where it
        // leaves the curved surface.
        kit.cylinder(c + glm::vec3(0.2f, 0.2f, 0), c + glm::vec3(0.2f, 0.3f, 0), 0.05f,
                     color_of(look, "bumper"), 8);
        kit.box(c + glm::vec3(0, 0, 0.24f), {0.5f, 0.05f, 0.03f}, color_of(look, "bumper"));
    }
}

// Unlike the car, the truck has fixed dimensions: the look supplies just colours and node names.
void build_truck(MeshKit& kit, const Json& look, const Poses& poses) {
    const glm::vec4 paint = color_of(look, "paint"), glass = color_of(look, "glass");
    const glm::vec4 cargo = color_of(look, "cargo"), frame = color_of(look, "bumper");
    kit.part(look.at("body").get<std::string>());
    kit.box({0, 0.62f, 0}, {0.9f, 0.12f, 3.0f}, frame);        // chassis
    kit.box({0, 1.75f, -0.75f}, {1.1f, 0.95f, 2.25f}, cargo);  // cargo box
    // Each rib is 0.02 larger than the cargo box in x and y, so it shows as a raised band on the
    // sides, top and bottom.
    for (float z : {-2.9f, -1.5f, 0.0f, 1.4f})
        kit.box({0, 1.75f, z}, {1.12f, 0.97f, 0.04f}, frame);  // ribs
    kit.box({0, 1.3f, 2.35f}, {1.05f, 0.55f, 0.65f}, paint);   // cab, lower
    // These bounds repeat the cab's half width and the chassis' half length; change them together.
    ends(kit, look, 1.05f, -3.0f, 3.0f, 0.55f);
    kit.part(look.at("cabin").get<std::string>());
    // The glass starts at 1.85, exactly where the lower cab ends.
    kit.box({0, 2.2f, 2.3f}, {1.05f, 0.35f, 0.6f}, glass, {1, 0, 0, 0}, {0.97f, 0.85f});
    kit.box({0, 2.58f, 2.25f}, {1.03f, 0.04f, 0.52f}, paint);
    for (int side = -1; side <= 1; side += 2) {
        kit.box({0.98f * float(side), 2.2f, 2.3f}, {0.06f, 0.36f, 0.06f}, paint);
        kit.box({1.12f * float(side), 2.05f, 2.75f}, {0.03f, 0.12f, 0.06f}, frame);  // mirrors
    }
    for (const auto& name : look.at("wheels")) {
        glm::vec3 c = position_of(poses, name.get<std::string>());
        kit.part(name.get<std::string>());
        wheel(kit, c, 0.45f, 0.34f, c.x < 0 ? -1.f : 1.f, look);
    }
}

void build_drone(MeshKit& kit, const Json& look, const Poses& poses) {
    const glm::vec4 body = color_of(look, "body"), arm = color_of(look, "arms");
    const glm::vec4 motor = color_of(look, "motors"), blade = color_of(look, "blades");
    kit.part(look.at("node").get<std::string>());
    kit.ellipsoid({0, 0, 0}, {0.26f, 0.09f, 0.32f}, body, 12);
    kit.ellipsoid({0, 0.06f, -0.02f}, {0.16f, 0.07f, 0.2f}, color_of(look, "canopy"), 10, 0);
    kit.ellipsoid({0, -0.11f, 0.4f}, {0.1f, 0.08f, 0.1f}, arm, 10);  // camera housing
    kit.limb({0, -0.05f, 0.3f}, {0, -0.11f, 0.38f}, 0.035f, 0.035f, arm, 6);
    for (int side = -1; side <= 1; side += 2)  // skids
        kit.limb({0.2f * float(side), -0.22f, -0.28f}, {0.2f * float(side), -0.22f, 0.28f}, 0.014f,
                 0.014f, arm, 6);
    // Struts end at the skids' own x and height, so moving the skids means changing both loops.
    for (int side = -1; side <= 1; side += 2)
        for (float z : {-0.18f, 0.18f})
            kit.limb({0.12f * float(side), -0.05f, z}, {0.2f * float(side), -0.22f, z}, 0.012f,
                     0.012f, arm, 6);
    for (const auto& name : look.at("rotors")) {
        glm::vec3 c = position_of(poses, name.get<std::string>());
        // Goes back to the body's part on every pass, because the previous pass left a rotor's
        // part current; otherwise the next arm and motor would be added to that rotor and spin
        // with it.
        kit.part(look.at("node").get<std::string>());
        // The arm starts a quarter of the way out, and ends 0.06 below the rotor's centre, within
        // the motor's height. For c = (0.6, 0.1, 0.6) it runs from (0.15, 0, 0.15) to (0.6, 0.04,
        // 0.6).
        kit.limb({c.x * 0.25f, 0.0f, c.z * 0.25f}, {c.x, c.y - 0.06f, c.z}, 0.03f, 0.025f, arm, 8);
        kit.cylinder(c - glm::vec3(0, 0.12f, 0), c - glm::vec3(0, 0.02f, 0), 0.05f, motor, 10);
        kit.part(name.get<std::string>());
        // Two blades and a hub; the part spins about its own y.
        kit.cylinder(c - glm::vec3(0, 0.02f, 0), c + glm::vec3(0, 0.015f, 0), 0.025f, motor, 8);
        // One box centred on the hub makes both blades, each reaching 0.25 out, and the tilt about
        // its long axis gives them their pitch.
        kit.box(c, {0.25f, 0.006f, 0.025f}, blade,
                glm::angleAxis(glm::radians(8.f), glm::vec3(1, 0, 0)));
    }
}

}  // namespace modelgen
