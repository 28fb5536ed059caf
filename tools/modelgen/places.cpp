// Places: the buildings and props a level stands among, each filling the box of its object's
// collider (look.size [w, h, d], base at y = 0, centred on look.offset [x, z]). Colours whose
// alpha is 1 take the material's surface picture (windows, planks, sand); alpha 0 keeps the
// plain colour, so one material per model does.
#include <glm/gtx/quaternion.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "builders.h"

namespace modelgen {

namespace {

constexpr float kStorey = 3.2f;  // the facade picture's storey
constexpr float kBay = 4.0f;     // and its bay

glm::quat turn_x(float deg) {
    return glm::angleAxis(glm::radians(deg), glm::vec3(1, 0, 0));
}
glm::quat turn_y(float deg) {
    return glm::angleAxis(glm::radians(deg), glm::vec3(0, 1, 0));
}

/// One place being built: its box, its look and the side it shows to the street.
struct Place {
    MeshKit& kit;
    const Json& look;
    glm::vec3 size{1};
    glm::vec2 offset{0};
    glm::vec3 along{1, 0, 0}, out{0, 0, 1};  ///< the front face's run and its outward normal
    float phase = 0;                         ///< where the world's bays start along the front

    glm::vec4 c(const std::string& key) const { return color_of(look, key); }
    float n(const std::string& key, float fallback) const { return number_of(look, key, fallback); }
    /// The `i`th colour of the list look[key], wrapping.
    glm::vec4 pick(const std::string& key, int i) const {
        const Json& list = look.at(key);
        if (!list.is_array() || list.empty())
            throw std::runtime_error("look." + key + ": expected a list of colours");
        Json one = {{"c", list[size_t(i) % list.size()]}};
        return color_of(one, "c");
    }
    glm::vec3 at(float x, float y, float z) const { return {offset.x + x, y, offset.y + z}; }
    /// A point `a` along the front, `y` up and `o` out from the centre.
    glm::vec3 front(float a, float y, float o) const {
        return glm::vec3(offset.x, y, offset.y) + along * a + out * o;
    }
    /// A half extent given along the front, up and out.
    glm::vec3 front_half(float a, float y, float o) const {
        return glm::abs(along) * a + glm::vec3(0, y, 0) + glm::abs(out) * o;
    }
    float half_along() const { return glm::dot(glm::abs(along), size) / 2; }
    float half_out() const { return glm::dot(glm::abs(out), size) / 2; }
    /// The turn that leans a front piece `deg` about the front's run.
    glm::quat lean(float deg) const {
        return glm::angleAxis(glm::radians(deg), glm::cross(out, glm::vec3(0, 1, 0)));
    }
    /// Centres of the whole bays of the front, where the picture's windows are.
    std::vector<float> bays(float margin) const {
        std::vector<float> out_;
        const float h = half_along();
        for (float a = std::ceil((-h - phase) / kBay) * kBay + phase + kBay / 2; a < h; a += kBay)
            if (std::abs(a) <= h - margin) out_.push_back(a);
        return out_;
    }
};

Place place_of(MeshKit& kit, const Json& look) {
    Place p{kit, look};
    if (!look.contains("size") || !look["size"].is_array() || look["size"].size() != 3)
        throw std::runtime_error("look.size: expected [w, h, d]");
    p.size = {look["size"][0].get<float>(), look["size"][1].get<float>(),
              look["size"][2].get<float>()};
    if (look.contains("offset")) p.offset = {look["offset"][0], look["offset"][1]};
    const std::string f = look.value("front", "+z");
    static const std::map<std::string, std::pair<glm::vec3, glm::vec3>> fronts = {
        {"+x", {{0, 0, 1}, {1, 0, 0}}},
        {"-x", {{0, 0, 1}, {-1, 0, 0}}},
        {"+z", {{1, 0, 0}, {0, 0, 1}}},
        {"-z", {{1, 0, 0}, {0, 0, -1}}}};
    auto it = fronts.find(f);
    if (it == fronts.end()) throw std::runtime_error("look.front: expected +x, -x, +z or -z");
    p.along = it->second.first;
    p.out = it->second.second;
    if (look.contains("phase")) {  // where it stands in the world, to line up with the windows
        glm::vec2 ph{look["phase"][0], look["phase"][1]};
        p.phase = std::fmod(kBay - std::fmod(p.along.x != 0 ? ph.x : ph.y, kBay), kBay);
    }
    return p;
}

// Buildings ---------------------------------------------------------------------------------

/// A block of flats or offices: facade walls, bands, a cornice, balconies on the front's upper
/// storeys, shops with awnings and signs on its ground floor, a roof with a stair hut.
void block(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    k.set_occluded(false);
    k.box(p.at(0, s.y / 2, 0), s / 2.f, p.c("wall"));
    k.set_occluded(true);
    k.box(p.at(0, 0.25f, 0), {s.x / 2 + 0.06f, 0.25f, s.z / 2 + 0.06f}, p.c("plinth"));
    const int storeys = std::max(1, int((s.y - 0.6f) / kStorey));
    const int band_every = int(p.n("bandEvery", 3));
    for (int i = 1; i < storeys; ++i)
        if (i == 1 || i % band_every == 0)
            k.box(p.at(0, kStorey * float(i), 0), {s.x / 2 + 0.08f, 0.08f, s.z / 2 + 0.08f},
                  p.c("trim"));
    k.box(p.at(0, s.y - 0.2f, 0), {s.x / 2 + 0.18f, 0.2f, s.z / 2 + 0.18f}, p.c("trim"));
    const float ho = p.half_out();
    if (p.look.value("balconies", true)) {
        int n = 0;
        for (int i = 1; i < storeys; i += 2)
            for (float a : p.bays(1.0f)) {
                if ((n++ + i / 2) % 2) continue;  // staggered, every other bay
                float y = kStorey * float(i);
                k.box(p.front(a, y + 0.08f, ho + 0.5f), p.front_half(1.0f, 0.08f, 0.5f),
                      p.c("balcony"));
                k.box(p.front(a, y + 0.6f, ho + 0.96f), p.front_half(1.0f, 0.45f, 0.04f),
                      p.c("rail"));
            }
    }
    if (p.look.value("shops", false)) {
        int i = 0;
        for (float a : p.bays(1.9f)) {
            k.box(p.front(a, 2.95f, ho + 0.55f), p.front_half(1.85f, 0.05f, 0.6f),
                  p.pick("awnings", i), p.lean(-18));
            k.box(p.front(a, 3.62f, ho + 0.06f), p.front_half(1.3f, 0.28f, 0.05f),
                  p.pick("signs", i + 1));
            ++i;
        }
    }
    if (p.look.value("rooftop", true) && s.x > 6 && s.z > 6) {
        k.box(p.at(s.x / 4, s.y + 1.1f, -s.z / 4), {1.3f, 1.1f, 1.5f}, p.c("plinth"));
        k.cylinder(p.at(-s.x / 4, s.y + 0.6f, s.z / 5), p.at(-s.x / 4, s.y + 2.4f, s.z / 5), 0.9f,
                   p.c("tank"), 8);
        for (int side = -1; side <= 1; side += 2)  // the tank's legs
            k.box(p.at(-s.x / 4 + 0.6f * float(side), s.y + 0.3f, s.z / 5), {0.08f, 0.3f, 0.6f},
                  p.c("rail"));
    }
}

/// An adobe house: thick earthen walls under a soft parapet, beam ends along the top of the
/// front, a door canopy on poles.
void adobe(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    k.set_occluded(false);
    k.box(p.at(0, (s.y - 0.4f) / 2, 0), {s.x / 2, (s.y - 0.4f) / 2, s.z / 2}, p.c("wall"),
          {1, 0, 0, 0}, {0.98f, 0.98f});
    k.set_occluded(true);
    k.box(p.at(0, s.y - 0.2f, 0), {s.x / 2 - 0.05f, 0.2f, s.z / 2 - 0.05f}, p.c("parapet"),
          {1, 0, 0, 0}, {0.96f, 0.94f});
    k.box(p.at(0, 0.15f, 0), {s.x / 2 + 0.05f, 0.15f, s.z / 2 + 0.05f}, p.c("plinth"));
    const float ho = p.half_out(), ha = p.half_along();
    const float beam_y = s.y - 0.75f;
    for (float a = -ha + 0.6f; a < ha - 0.3f; a += p.n("beamSpacing", 1.4f))
        k.box(p.front(a, beam_y, ho + 0.18f), p.front_half(0.09f, 0.09f, 0.2f), p.c("beams"));
    if (s.y > 3) {
        k.box(p.front(0, 2.55f, ho + 0.6f), p.front_half(1.4f, 0.06f, 0.62f), p.c("cloth"),
              p.lean(-10));
        for (int side = -1; side <= 1; side += 2)
            k.box(p.front(1.3f * float(side), 1.25f, ho + 1.1f), p.front_half(0.05f, 1.25f, 0.05f),
                  p.c("beams"));
    }
}

/// A wooden hut on a low deck, its walls in planks under a pitched roof with eaves.
void hut(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    const float deck = 0.35f, eaves = s.y * 0.62f;
    k.box(p.at(0, deck / 2, 0), {s.x / 2, deck / 2, s.z / 2}, p.c("deck"));
    k.box(p.at(0, (deck + eaves) / 2, 0), {s.x / 2 - 0.5f, (eaves - deck) / 2, s.z / 2 - 0.5f},
          p.c("wall"));
    // The roof: a ridge along z, its gables in the wall's colour under the thatch.
    k.box(p.at(0, (eaves + s.y) / 2, 0), {s.x / 2, (s.y - eaves) / 2, s.z / 2}, p.c("roof"),
          {1, 0, 0, 0}, {0.02f, 1});
    const float ho = p.half_out();
    k.box(p.front(0, deck + 0.95f, ho - 0.48f), p.front_half(0.5f, 0.95f, 0.04f), p.c("door"));
    for (int side = -1; side <= 1; side += 2)
        k.box(p.front(1.6f * float(side), deck + 1.4f, ho - 0.48f),
              p.front_half(0.45f, 0.35f, 0.04f), p.c("window"));
    for (int cx = -1; cx <= 1; cx += 2)  // corner posts holding the eaves
        for (int cz = -1; cz <= 1; cz += 2)
            k.box(p.at(float(cx) * (s.x / 2 - 0.15f), (deck + eaves) / 2,
                       float(cz) * (s.z / 2 - 0.15f)),
                  {0.1f, (eaves - deck) / 2, 0.1f}, p.c("posts"));
}

/// A watch tower: a planked shaft on a stone foot, a flat deck at the top to stand on.
void tower(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    k.box(p.at(0, 0.4f, 0), {s.x / 2, 0.4f, s.z / 2}, p.c("plinth"));
    k.set_occluded(false);
    k.box(p.at(0, s.y / 2, 0), {s.x / 2 - 0.15f, s.y / 2 - 0.4f, s.z / 2 - 0.15f}, p.c("wall"));
    k.set_occluded(true);
    k.box(p.at(0, s.y - 0.2f, 0), {s.x / 2, 0.2f, s.z / 2}, p.c("trim"));
    for (int cx = -1; cx <= 1; cx += 2)
        for (int cz = -1; cz <= 1; cz += 2)
            k.box(p.at(float(cx) * (s.x / 2 - 0.15f), s.y / 2, float(cz) * (s.z / 2 - 0.15f)),
                  {0.15f, s.y / 2 - 0.2f, 0.15f}, p.c("posts"));
    for (float y = 1.6f; y < s.y - 1; y += 1.8f)  // rungs of the ladder at the back
        k.box(p.front(0, y, -p.half_out() - 0.05f), p.front_half(0.4f, 0.04f, 0.05f), p.c("posts"));
}

/// A rock pillar: stacked, turned boulders narrowing upwards to a flat top.
void rock(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    const float lower = s.y * 0.45f;
    k.box(p.at(0, lower / 2, 0), {s.x / 2, lower / 2, s.z / 2}, p.c("rock"), turn_y(0),
          {0.9f, 0.92f});
    k.box(p.at(0.1f, lower + (s.y - lower - 0.5f) / 2, -0.05f),
          {s.x / 2 - 0.3f, (s.y - lower - 0.5f) / 2, s.z / 2 - 0.3f}, p.c("rockDark"), turn_y(4),
          {0.95f, 0.95f});
    k.box(p.at(0, s.y - 0.25f, 0), {s.x / 2, 0.25f, s.z / 2}, p.c("rock"));
    k.box(p.at(s.x / 2 - 0.3f, 0.6f, s.z / 2 - 0.4f), {0.8f, 0.6f, 0.7f}, p.c("rockDark"),
          turn_y(30), {0.7f, 0.8f});
    k.box(p.at(-s.x / 2 + 0.4f, 0.4f, -s.z / 2 + 0.2f), {0.6f, 0.4f, 0.5f}, p.c("rock"),
          turn_y(-20), {0.8f, 0.6f});
}

/// A dune: a long mound of sand with a few stones at its foot.
void dune(Place& p) {
    const glm::vec3 s = p.size;
    p.kit.ellipsoid(p.at(0, 0, 0), s * glm::vec3(0.5f, 1, 0.5f), p.c("sand"), 12, 0);
    p.kit.box(p.at(-s.x * 0.3f, 0.45f, s.z * 0.35f), {0.9f, 0.45f, 0.7f}, p.c("stone"), turn_y(25),
              {0.7f, 0.6f});
    p.kit.box(p.at(s.x * 0.28f, 0.35f, -s.z * 0.38f), {0.6f, 0.35f, 0.5f}, p.c("stone"),
              turn_y(-35), {0.6f, 0.7f});
}

/// A tent of cloth: straight walls, a roof peaking over the middle, an open flap in front.
void tent(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    const float wall = s.y * 0.6f;
    k.box(p.at(0, wall / 2, 0), {s.x / 2 - 0.1f, wall / 2, s.z / 2 - 0.1f}, p.c("cloth"));
    k.box(p.at(0, (wall + s.y) / 2, 0), {s.x / 2, (s.y - wall) / 2, s.z / 2}, p.c("roof"),
          {1, 0, 0, 0}, {0.15f, 0.15f});
    k.box(p.at(0, wall - 0.25f, 0), {s.x / 2 - 0.08f, 0.12f, s.z / 2 - 0.08f}, p.c("stripe"));
    const float ho = p.half_out();
    k.box(p.front(0, wall / 2, ho - 0.06f), p.front_half(0.8f, wall / 2, 0.02f), p.c("opening"));
    k.box(p.front(0.9f, wall * 0.5f, ho + 0.35f), p.front_half(0.6f, 0.03f, 0.4f), p.c("roof"),
          p.lean(-35));
    k.cylinder(p.at(0, s.y - 0.05f, 0), p.at(0, s.y + 0.5f, 0), 0.05f, p.c("pole"), 6);
}

// Street and yard props ---------------------------------------------------------------------

/// A street light: a pole on a foot, an arm over the street, a lamp at its end.
void lamp(Place& p) {
    const float h = p.size.y;
    MeshKit& k = p.kit;
    k.box(p.at(0, 0.3f, 0), {0.15f, 0.3f, 0.15f}, p.c("foot"));
    k.cylinder(p.at(0, 0.5f, 0), p.at(0, h, 0), 0.08f, p.c("pole"), 6);
    k.box(p.front(0, h - 0.1f, 0.6f), p.front_half(0.05f, 0.05f, 0.65f), p.c("pole"));
    k.box(p.front(0, h - 0.22f, 1.15f), p.front_half(0.16f, 0.08f, 0.28f), p.c("pole"));
    k.box(p.front(0, h - 0.31f, 1.15f), p.front_half(0.12f, 0.01f, 0.22f), p.c("light"));
}

/// A bench: slats on two cast frames.
void bench(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    const float seat = s.y * 0.75f;
    for (int i = -1; i <= 1; ++i)
        k.box(p.front(0, seat, float(i) * p.half_out() * 0.55f),
              p.front_half(p.half_along() - 0.05f, 0.03f, p.half_out() * 0.22f), p.c("slats"));
    k.box(p.front(0, s.y - 0.05f, -p.half_out() + 0.06f),
          p.front_half(p.half_along() - 0.05f, 0.05f, 0.05f), p.c("slats"));
    for (int side = -1; side <= 1; side += 2)
        k.box(p.front(float(side) * (p.half_along() - 0.4f), seat / 2, 0),
              p.front_half(0.05f, seat / 2, p.half_out() - 0.05f), p.c("frame"));
}

/// A kiosk: a counter under an open window, a flat roof with an awning and a sign.
void kiosk(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    const float counter = 1.05f, roof = s.y - 0.3f;
    const float ha = p.half_along(), ho = p.half_out();
    k.box(p.at(0, counter / 2, 0), {s.x / 2 - 0.05f, counter / 2, s.z / 2 - 0.05f}, p.c("body"));
    k.box(p.front(0, counter + 0.03f, 0.1f), p.front_half(ha, 0.04f, ho - 0.05f), p.c("trim"));
    k.box(p.front(0, (counter + roof) / 2, -ho + 0.3f),
          p.front_half(ha - 0.1f, (roof - counter) / 2, 0.25f), p.c("body"));
    for (int side = -1; side <= 1; side += 2)
        k.box(p.front(float(side) * (ha - 0.1f), (counter + roof) / 2, ho - 0.1f),
              p.front_half(0.08f, (roof - counter) / 2, 0.08f), p.c("trim"));
    k.box(p.at(0, roof + 0.08f, 0), {s.x / 2, 0.08f, s.z / 2}, p.c("trim"));
    k.box(p.front(0, roof - 0.12f, ho + 0.35f), p.front_half(ha, 0.04f, 0.4f), p.c("awning"),
          p.lean(-20));
    k.box(p.front(0, s.y - 0.1f, 0), p.front_half(ha * 0.8f, 0.12f, 0.06f), p.c("sign"));
}

/// A market stall: a table of goods under a striped cloth on four poles.
void stall(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    const float table = 0.85f;
    k.box(p.at(0, table - 0.05f, 0), {s.x / 2 - 0.1f, 0.05f, s.z / 2 - 0.2f}, p.c("table"));
    k.box(p.at(0, table / 2 - 0.05f, 0), {s.x / 2 - 0.15f, table / 2 - 0.05f, s.z / 2 - 0.25f},
          p.c("cloth"));
    for (int cx = -1; cx <= 1; cx += 2)
        for (int cz = -1; cz <= 1; cz += 2)
            k.box(p.at(float(cx) * (s.x / 2 - 0.1f), s.y / 2, float(cz) * (s.z / 2 - 0.1f)),
                  {0.04f, s.y / 2, 0.04f}, p.c("poles"));
    const int stripes = 4;
    for (int i = 0; i < stripes; ++i) {
        float w = s.x / float(stripes);
        k.box(p.at(-s.x / 2 + w * (float(i) + 0.5f), s.y - 0.12f, 0), {w / 2, 0.08f, s.z / 2},
              i % 2 ? p.c("stripeB") : p.c("stripeA"), turn_x(-8));
    }
    for (int i = 0; i < 3; ++i)
        k.box(p.at(-s.x / 3 + s.x / 3 * float(i), table + 0.12f, 0.1f * float(i % 2)),
              {0.28f, 0.12f, 0.22f}, p.pick("goods", i));
}

/// A van or a car: body, a glazed cab, four wheels.
void vehicle(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    const float wheel = std::min(0.38f, s.y * 0.22f), hl = s.z / 2;
    const float body_top = p.n("bodyHeight", 0.55f) * s.y;
    k.box(p.at(0, (wheel * 0.6f + body_top) / 2, 0), {s.x / 2, (body_top - wheel * 0.6f) / 2, hl},
          p.c("paint"));
    const float cab_len = p.n("cabLength", 0.5f) * s.z, cab_z = p.n("cabAt", -0.1f) * s.z;
    k.box(p.at(0, (body_top + s.y) / 2, cab_z),
          {s.x / 2 - 0.08f, (s.y - body_top) / 2, cab_len / 2}, p.c("glass"), {1, 0, 0, 0},
          {0.9f, 0.8f});
    k.box(p.at(0, s.y - 0.03f, cab_z), {s.x / 2 - 0.12f, 0.03f, cab_len / 2 * 0.8f}, p.c("paint"));
    for (int end = -1; end <= 1; end += 2)
        k.box(p.at(0, wheel * 0.9f, float(end) * (hl - 0.02f)), {s.x / 2, 0.1f, 0.05f},
              p.c("bumper"));
    for (int cx = -1; cx <= 1; cx += 2)
        for (int cz = -1; cz <= 1; cz += 2) {  // hexagons, flat side down on the ground
            glm::vec3 c = p.at(float(cx) * (s.x / 2 - 0.14f), wheel * 0.866f,
                               float(cz) * (hl - wheel - 0.35f));
            k.cylinder(c - glm::vec3(0.13f, 0, 0), c + glm::vec3(0.13f, 0, 0), wheel, p.c("tyre"),
                       6);
        }
}

/// Crates stacked in a yard, each a shade of its own.
void crates(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    const float low = s.y * 0.55f;
    // Two along the long side at the foot, one on top, a small one leaning at the end.
    const bool long_x = s.x >= s.z;
    const glm::vec3 run = long_x ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
    const float len = std::max(s.x, s.z), wide = std::min(s.x, s.z);
    auto half = [&](float a, float y, float w) {
        return run * a + glm::vec3(0, y, 0) + (glm::vec3(1, 0, 1) - run) * w;
    };
    k.box(p.at(0, low / 2, 0) - run * (len / 4), half(len / 4 - 0.03f, low / 2, wide / 2),
          p.pick("crates", 0));
    k.box(p.at(0, low / 2, 0) + run * (len / 4), half(len / 4 - 0.03f, low / 2, wide / 2 - 0.05f),
          p.pick("crates", 1), turn_y(3));
    k.box(p.at(0, (low + s.y) / 2, 0) - run * (len / 8),
          half(len / 4 - 0.05f, (s.y - low) / 2, wide / 2 - 0.15f), p.pick("crates", 2),
          turn_y(-4));
    k.box(p.at(0, (low + s.y) / 2 - 0.02f, 0) + run * (len / 4), half(0.3f, 0.15f, 0.3f),
          p.c("strap"));
}

/// Oil drums, a few standing and one on its side, on a pallet.
void barrels(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    const float r = std::min(0.32f, std::min(s.x, s.z) / 4);
    // Drums as tall as the box, or standard ones under one lying on top when there is room.
    const bool stacked = s.y - 0.12f >= 0.95f + 2 * r - 0.1f;
    const float tall = stacked ? 0.95f : s.y - 0.12f;
    k.box(p.at(0, 0.06f, 0), {s.x / 2 - 0.05f, 0.06f, s.z / 2 - 0.05f}, p.c("pallet"));
    int i = 0;
    for (float x = -s.x / 2 + r + 0.1f; x <= s.x / 2 - r - 0.1f; x += 2 * r + 0.1f)
        for (float z = -s.z / 2 + r + 0.1f; z <= s.z / 2 - r - 0.1f; z += 2 * r + 0.1f) {
            if (i % 3 == 2) {
                ++i;
                continue;
            }
            k.cylinder(p.at(x, 0.12f, z), p.at(x, 0.12f + tall, z), r, p.pick("barrels", i++), 8);
        }
    if (stacked)
        k.cylinder(p.at(-s.x / 4, tall + 0.12f + r, 0), p.at(s.x / 4, tall + 0.12f + r, 0), r,
                   p.pick("barrels", 1), 8);
}

/// A fountain: a round basin of stone holding water, a column with a bowl in the middle.
void fountain(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    const float r = std::min(s.x, s.z) / 2, rim = s.y * 0.55f;
    k.cylinder(p.at(0, 0, 0), p.at(0, rim, 0), r, p.c("stone"), 10);
    k.cylinder(p.at(0, rim - 0.05f, 0), p.at(0, rim + 0.02f, 0), r - 0.22f, p.c("water"), 10);
    k.cylinder(p.at(0, rim, 0), p.at(0, s.y - 0.15f, 0), 0.18f, p.c("stone"), 6);
    k.cylinder(p.at(0, s.y - 0.15f, 0), p.at(0, s.y, 0), 0.55f, p.c("stone"), 8);
}

/// A well: a round stone wall, two posts and a beam with its roof, a bucket on the rim.
void well(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    const float r = std::min(s.x, s.z) / 2 - 0.2f;
    k.cylinder(p.at(0, 0, 0), p.at(0, s.y * 0.8f, 0), r, p.c("stone"), 10);
    k.cylinder(p.at(0, s.y * 0.8f - 0.1f, 0), p.at(0, s.y * 0.8f + 0.01f, 0), r - 0.25f,
               p.c("water"), 10);
    for (int side = -1; side <= 1; side += 2)
        k.box(p.at(float(side) * (r - 0.1f), s.y * 0.8f + 0.7f, 0), {0.08f, 0.7f, 0.08f},
              p.c("wood"));
    k.box(p.at(0, s.y * 0.8f + 1.35f, 0), {r, 0.05f, 0.05f}, p.c("wood"));
    k.box(p.at(0, s.y * 0.8f + 1.55f, 0), {r + 0.1f, 0.2f, 0.5f}, p.c("roof"), {1, 0, 0, 0},
          {1, 0.05f});
    k.cylinder(p.at(r - 0.15f, s.y * 0.8f, 0.3f), p.at(r - 0.15f, s.y * 0.8f + 0.3f, 0.3f), 0.14f,
               p.c("wood"), 6);
}

/// A screen wall (a checkpoint, a low wall): a solid panel between posts, a top rail, and on
/// its front a band of warning stripes or a sign.
void screen(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    const float ha = p.half_along(), ho = p.half_out();
    k.box(p.at(0, s.y / 2, 0), {s.x / 2 - 0.04f, s.y / 2, s.z / 2 - 0.04f}, p.c("panel"));
    k.box(p.at(0, s.y - 0.06f, 0), {s.x / 2, 0.06f, s.z / 2}, p.c("trim"));
    const float post = std::min(0.12f, ho);
    for (float a = -ha + post; a <= ha - post + 0.01f;
         a += std::max(
             1.0f, (2 * ha - 2 * post) / std::max(1.0f, std::round((2 * ha - 2 * post) / 2.5f))))
        k.box(p.front(a, s.y / 2, 0), p.front_half(post, s.y / 2, ho), p.c("trim"));
    if (p.look.contains("stripes")) {
        const int n = std::max(2, int(ha / 0.5f));
        for (int i = 0; i < n; ++i)
            k.box(p.front(-ha + (float(i) + 0.5f) * 2 * ha / float(n), s.y * 0.7f, ho + 0.01f),
                  p.front_half(ha / float(n), 0.12f, 0.01f), p.pick("stripes", i));
    }
    if (p.look.contains("sign"))
        k.box(p.front(0, s.y * 0.62f, ho + 0.02f),
              p.front_half(std::min(1.2f, ha * 0.5f), 0.35f, 0.02f), p.c("sign"));
    if (p.look.contains("hedge"))  // a planter: greenery over the top
        k.box(p.at(0, s.y + 0.2f, 0), {s.x / 2 - 0.05f, 0.25f, s.z / 2 - 0.05f}, p.c("hedge"),
              {1, 0, 0, 0}, {0.9f, 0.8f});
}

/// A check-point marker: two posts on weighted feet under a band of alternating stripes, and a
/// pennant atop the taller post, so it reads as a gate even a few pixels high.
void marker(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    const float ha = p.half_along(), post = 0.07f, foot = 0.16f;
    const float band = s.y * 0.78f, band_half = std::max(0.08f, s.y * 0.06f);
    for (int side = -1; side <= 1; side += 2) {
        const float a = float(side) * (ha - foot);
        const float top = side < 0 ? s.y : band + band_half + 0.1f;
        k.box(p.front(a, 0.08f, 0), p.front_half(foot, 0.08f, foot), p.c("foot"));
        k.cylinder(p.front(a, 0.16f, 0), p.front(a, top, 0), post, p.c("posts"), 8);
    }
    const int stripes = std::max(3, int(std::round((ha - foot) * 2 / 0.3f)) | 1);
    const float run = (ha - foot) * 2 / float(stripes);
    for (int i = 0; i < stripes; ++i)
        k.box(p.front(-ha + foot + (float(i) + 0.5f) * run, band, 0),
              p.front_half(run / 2, band_half, post * 0.6f), p.c(i % 2 ? "bandOther" : "band"));
    // The pennant flies from the tall post's top, away from the gate.
    const float fly = std::min(0.5f, ha), drop = std::max(0.12f, s.y * 0.08f);
    for (int row = 0; row < 3; ++row) {
        const float share = 1 - float(row) / 3;
        k.box(p.front(-ha + foot - fly * share / 2, s.y - drop * (float(row) + 0.5f) / 1.5f, 0),
              p.front_half(fly * share / 2, drop / 3, 0.012f), p.c("flag"));
    }
}

/// A fence: posts with two rails, its long side along the box's longer one.
void fence(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    const bool long_x = s.x >= s.z;
    const glm::vec3 run = long_x ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
    const float len = std::max(s.x, s.z), across = std::max(0.07f, std::min(s.x, s.z) / 2 - 0.1f);
    for (float a = -len / 2 + 0.08f; a <= len / 2 - 0.07f; a += (len - 0.16f) / 4)
        k.box(p.at(0, s.y / 2, 0) + run * a,
              run * 0.07f + glm::vec3(0, s.y / 2, 0) + (glm::vec3(1, 0, 1) - run) * across,
              p.c("posts"));
    for (float y : {s.y * 0.4f, s.y * 0.8f})
        k.box(p.at(0, y, 0),
              run * (len / 2) + glm::vec3(0, 0.06f, 0) + (glm::vec3(1, 0, 1) - run) * 0.03f,
              p.c("rails"));
    k.box(
        p.at(0, s.y * 0.3f, 0),
        run * (len / 2 - 0.1f) + glm::vec3(0, s.y * 0.3f, 0) + (glm::vec3(1, 0, 1) - run) * 0.015f,
        p.c("boards"));
}

/// A compound wall of earth: buttresses at the ends and the middle, a rounded coping.
void earth_wall(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    k.box(p.at(0, (s.y - 0.25f) / 2, 0), {s.x / 2, (s.y - 0.25f) / 2, s.z / 2 - 0.15f}, p.c("wall"),
          {1, 0, 0, 0}, {1, 0.9f});
    k.box(p.at(0, s.y - 0.15f, 0), {s.x / 2, 0.15f, s.z / 2 - 0.3f}, p.c("coping"), {1, 0, 0, 0},
          {0.98f, 0.6f});
    for (float x : {-s.x / 2 + 0.5f, 0.f, s.x / 2 - 0.5f})
        k.box(p.at(x, (s.y - 0.6f) / 2, 0), {0.5f, (s.y - 0.6f) / 2, s.z / 2}, p.c("buttress"),
              {1, 0, 0, 0}, {0.8f, 0.6f});
}

/// A palm: a leaning trunk of tapering rings, fronds drooping from the crown, coconuts.
void palm(Place& p) {
    const float h = p.size.y, r = std::min(p.size.x, p.size.z) / 2;
    MeshKit& k = p.kit;
    const int rings = 3;
    glm::vec3 prev = p.at(0, 0, 0);
    const float lean = p.n("lean", 0.35f);
    for (int i = 1; i <= rings; ++i) {
        float t = float(i) / float(rings);
        glm::vec3 next = p.at(lean * t * t, h * t, 0);
        k.cylinder(prev, next, r * (1.0f - 0.35f * t), i % 2 ? p.c("trunk") : p.c("trunkDark"), 6);
        prev = next;
    }
    const int fronds = int(p.n("fronds", 7));
    const float reach = p.n("reach", 2.1f);
    for (int i = 0; i < fronds; ++i) {
        float yaw = 360.0f * float(i) / float(fronds) + 13.0f * float(i % 2);
        glm::quat t = turn_y(yaw) * turn_x(18.0f + 10.0f * float(i % 3));
        glm::vec3 c = prev + t * glm::vec3(0, 0.05f, reach / 2);
        k.box(c, {0.35f, 0.04f, reach / 2}, i % 2 ? p.c("leaves") : p.c("leavesDark"), t,
              {0.2f, 1});
    }
    for (int i = 0; i < 3; ++i) {
        glm::vec3 nut = prev + turn_y(120.0f * float(i)) * glm::vec3(0, -0.15f, 0.22f);
        k.box(nut, glm::vec3(0.11f), p.c("nuts"), turn_y(40.0f * float(i)) * turn_x(30));
    }
}

// The seaside --------------------------------------------------------------------------------

/// A beach umbrella over its towel: a striped canopy on a pole.
void umbrella(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    k.box(p.at(0.2f, 0.02f, 0), {0.6f, 0.02f, 1.0f}, p.c("towel"));
    k.cylinder(p.at(-0.5f, 0, -0.2f), p.at(-0.5f, 2.3f, -0.2f), 0.03f, p.c("pole"), 6);
    k.cone(p.at(-0.5f, 1.95f, -0.2f), p.at(-0.5f, 2.45f, -0.2f), std::min(s.x, s.z) * 0.5f - 0.1f,
           p.c("canopy"), p.c("canopyB"), 8);
}

/// A lounger: a frame on legs, its back raised.
void lounger(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    const float seat = 0.32f;
    k.box(p.at(0, seat, 0.2f), {s.x / 2 - 0.05f, 0.04f, s.z / 2 * 0.65f}, p.c("cloth"));
    k.box(p.at(0, seat + 0.3f, -s.z / 2 + 0.35f), {s.x / 2 - 0.05f, 0.04f, 0.4f}, p.c("cloth"),
          turn_x(-40));
    for (int cx = -1; cx <= 1; cx += 2)
        for (int cz = -1; cz <= 1; cz += 2)
            k.box(p.at(float(cx) * (s.x / 2 - 0.08f), seat / 2, float(cz) * (s.z / 2 - 0.2f)),
                  {0.03f, seat / 2, 0.03f}, p.c("frame"));
}

/// A rowing boat: a flared hull, a pointed bow, two thwarts.
void boat(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    const float hull = s.y, body = s.z * 0.72f;
    k.box(p.at(0, hull / 2, -s.z / 2 + body / 2), {s.x / 2 * 0.75f, hull / 2, body / 2},
          p.c("hull"), {1, 0, 0, 0}, {1.33f, 1.02f});
    const float bow = s.z - body;
    k.box(p.at(0, hull / 2, s.z / 2 - bow / 2 - 0.05f), {s.x / 2 * 0.7f, hull / 2, bow / 2},
          p.c("hull"), {1, 0, 0, 0}, {0.3f, 1.1f});
    k.box(p.at(0, hull - 0.03f, -s.z / 2 + body / 2), {s.x / 2 - 0.02f, 0.03f, body / 2 + 0.02f},
          p.c("trim"), {1, 0, 0, 0}, {1, 1});
    k.box(p.at(0, hull * 0.2f + 0.02f, -s.z / 2 + body / 2),
          {s.x / 2 * 0.72f, 0.02f, body / 2 - 0.05f}, p.c("inside"));
    for (float z : {-0.2f, 0.2f})
        k.box(p.at(0, hull * 0.7f, z * body), {s.x / 2 - 0.05f, 0.03f, 0.12f}, p.c("trim"));
}

/// A pier: a plank deck on posts, a low rail along one side.
void pier(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    k.box(p.at(0, s.y - 0.08f, 0), {s.x / 2, 0.08f, s.z / 2}, p.c("deck"));
    for (float z = -s.z / 2 + 0.2f; z <= s.z / 2; z += 3.0f)
        for (int side = -1; side <= 1; side += 2)
            k.box(p.at(float(side) * (s.x / 2 - 0.12f), (s.y - 0.1f) / 2, z),
                  {0.1f, (s.y - 0.1f) / 2, 0.1f}, p.c("posts"));
    k.box(p.at(s.x / 2 - 0.05f, s.y + 0.45f, 0), {0.04f, 0.04f, s.z / 2}, p.c("posts"));
    for (float z = -s.z / 2 + 0.2f; z <= s.z / 2; z += 3.0f)
        k.box(p.at(s.x / 2 - 0.05f, s.y + 0.22f, z), {0.04f, 0.22f, 0.04f}, p.c("posts"));
}

/// The sea's edge: water with rows of foam rolling in.
void waves(Place& p) {
    const glm::vec3 s = p.size;
    MeshKit& k = p.kit;
    k.box(p.at(0, s.y / 2, 0), s / 2.f, p.c("water"));
    const int rows = int(p.n("rows", 3));
    for (int i = 0; i < rows; ++i) {
        float z = -s.z / 2 + s.z * (float(i) + 0.5f) / float(rows);
        k.box(p.at(float(i % 2) * 3.0f, s.y + 0.02f, z),
              {s.x / 2 - 4.0f * float(i % 2), 0.04f, 0.18f}, p.c("foam"), turn_x(10), {1, 0.4f});
    }
}

/// Zebra stripes across the street, just above the asphalt.
void crossing(Place& p) {
    const glm::vec3 s = p.size;
    const float pitch = p.n("pitch", 1.0f), stripe = p.n("stripe", 0.5f);
    for (float x = -s.x / 2 + stripe / 2; x <= s.x / 2 - stripe / 2; x += pitch)
        p.kit.quad(p.at(x, s.y, 0), {stripe / 2, s.z / 2}, p.c("paint"));
}

const std::map<std::string, std::function<void(Place&)>>& kinds() {
    static const std::map<std::string, std::function<void(Place&)>> k = {
        {"block", block},       {"adobe", adobe},
        {"hut", hut},           {"tower", tower},
        {"rock", rock},         {"dune", dune},
        {"tent", tent},         {"lamp", lamp},
        {"bench", bench},       {"kiosk", kiosk},
        {"stall", stall},       {"vehicle", vehicle},
        {"crates", crates},     {"barrels", barrels},
        {"fountain", fountain}, {"well", well},
        {"screen", screen},     {"marker", marker},
        {"fence", fence},       {"earth_wall", earth_wall},
        {"palm", palm},         {"umbrella", umbrella},
        {"lounger", lounger},   {"boat", boat},
        {"pier", pier},         {"waves", waves},
        {"crossing", crossing}};
    return k;
}

}  // namespace

bool is_place(const std::string& kind) {
    return kinds().count(kind) > 0;
}

void build_place(MeshKit& kit, const std::string& kind, const Json& look) {
    Place p = place_of(kit, look);
    kit.part(look.value("node", "Place"));
    kinds().at(kind)(p);
}

}  // namespace modelgen
