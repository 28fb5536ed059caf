/*
 * Picks one entry of `models` per object and repoints the object's renderers to the same node of
 * that model. The pick is a hash of name and position taken once in on_create, so moving the
 * object later does not change its look.
 */
#include "platform/model/model_variant.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "platform/model/model_part.h"
#include "platform/reflection.h"
#include "platform/render/renderer.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace ls {

namespace {

/// FNV-1a over the name and the position in centimetres: the same copy gets the same look.
uint32_t place_hash(const std::string& name, glm::vec3 p) {
    uint32_t h = 2166136261u;
    auto mix = [&](uint32_t byte) { h = (h ^ byte) * 16777619u; };
    for (char c : name) mix(uint8_t(c));
    for (int i = 0; i < 3; ++i) {
        // Rounding to whole centimetres hides tiny float differences: 1.234 becomes 123. Going
        // through int32_t lets negative coordinates wrap to a defined unsigned value.
        auto cm = uint32_t(int32_t(std::lround(p[i] * 100)));
        for (int b = 0; b < 4; ++b) mix((cm >> (8 * b)) & 0xff);
    }
    h ^= h >> 16;  // spread the last bytes into the low bits the modulo keeps
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    return h;
}

}  // namespace

void ModelVariant::on_create() {
    if (models.empty()) return;
    // The index depends on the list's length and order, so adding or reordering entries can change
    // existing looks.
    chosen = int(place_hash(object().name(), transform().position()) % uint32_t(models.size()));
    const std::string& pick = models[size_t(chosen)];
    const std::string& data_dir = world().config().data_dir;
    for (Renderer* r : object().get_components_in_children<Renderer>(true)) {
        if (r->model.empty() || r->model.model == pick) continue;
        // Renderers showing a model outside the list keep it.
        if (std::find(models.begin(), models.end(), r->model.model) == models.end()) continue;
        try {
            resolve_model_part(r->model, data_dir, pick, r->model.node);
        } catch (const std::runtime_error& e) {
            world().log().line("ModelVariant: " + std::string(e.what()));
        }
    }
}

void ModelVariant::reflect(TypeBuilder<ModelVariant>& t) {
    t.field("models", &ModelVariant::models);
}

}  // namespace ls
