// What the bot reads of the game: components found by their registered type name and their
// fields read through the type registry, as the scenario runner reads them. The bot never calls
// a game operation through these; it only looks.
#pragma once

#include <string_view>
#include <vector>

#include "platform/reflection.h"

namespace ls {

class World;
class Component;
class SceneObject;

namespace autoplay {

/// The first active, enabled component registered as `type`, or null.
Component* find_type(World& world, std::string_view type);
/// The field's value as the registry writes it (null when the component has no such field).
Json field_value(const Component& c, std::string_view field);
/// A bool or int field; `fallback` when absent or of another kind.
bool bool_field(const Component* c, std::string_view field, bool fallback = false);
int int_field(const Component* c, std::string_view field, int fallback = 0);
/// An object-reference field, or the object of a component-reference field ("path#Type"), or
/// null.
SceneObject* object_field(World& world, const Component* c, std::string_view field);
/// An array of object references, element by element (null where unset).
std::vector<SceneObject*> object_array(World& world, const Component* c, std::string_view field);
/// Whether `o` is set and active in the hierarchy.
bool shown(const SceneObject* o);

}  // namespace autoplay
}  // namespace ls
