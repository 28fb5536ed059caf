// Registers the shooter kit's and the waypoint kit's component types.
#pragma once

namespace ls {
class TypeRegistry;
/// Registers every kit component type; safe to call more than once.
void register_kit_types(TypeRegistry& registry);
}  // namespace ls
