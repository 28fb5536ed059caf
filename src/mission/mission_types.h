// Registers the mission subsystem's component types.
#pragma once

namespace ls {
class TypeRegistry;

/// Registers every component and asset type of this subsystem.
void register_mission_types(TypeRegistry& registry);
}  // namespace ls
