/*
 * Looks up components by type name and reads their fields through the registry's saved JSON form,
 * so the bot needs no game headers for them. Missing components, fields or wrong kinds give a
 * fallback or null, which lets callers chain lookups without checks.
 */
#include "autoplay/game_view.h"

#include "platform/codecs.h"
#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace ls::autoplay {

namespace {

SceneObject* object_at(World& world, const Json& j) {
    if (!j.is_string()) return nullptr;
    std::string path = j.get<std::string>();
    // Drops the component part: "Root/Door#Button" is looked up as "Root/Door".
    if (auto hash = path.find('#'); hash != std::string::npos) path.resize(hash);
    return path.empty() ? nullptr : world.find(path);
}

}  // namespace

Component* find_type(World& world, std::string_view type) {
    return world.find_component_by_name(type);
}

Json field_value(const Component& c, std::string_view field) {
    const FieldInfo* f = c.type().field(field);
    return f ? f->save(&c) : Json();
}

bool bool_field(const Component* c, std::string_view field, bool fallback) {
    if (!c) return fallback;
    Json j = field_value(*c, field);
    return j.is_boolean() ? j.get<bool>() : fallback;
}

int int_field(const Component* c, std::string_view field, int fallback) {
    if (!c) return fallback;
    Json j = field_value(*c, field);
    return j.is_number_integer() ? j.get<int>() : fallback;
}

SceneObject* object_field(World& world, const Component* c, std::string_view field) {
    if (!c) return nullptr;
    const FieldInfo* f = c->type().field(field);
    if (!f) return nullptr;
    // The direct accessor is preferred; the saved path is searched only without one.
    if (f->object) return f->object(c);
    return object_at(world, f->save(c));
}

std::vector<SceneObject*> object_array(World& world, const Component* c, std::string_view field) {
    std::vector<SceneObject*> out;
    if (!c) return out;
    Json j = field_value(*c, field);
    if (!j.is_array()) return out;
    // Unset elements stay as null, so positions keep their meaning for callers that index the
    // array.
    for (const Json& e : j) out.push_back(object_at(world, e));
    return out;
}

bool shown(const SceneObject* o) {
    return o && o->active_in_hierarchy();
}

}  // namespace ls::autoplay
