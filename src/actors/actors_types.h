// Registers the actors subsystem's component types and services.
#pragma once

namespace ls {
class TypeRegistry;
class World;

/// Registers every component and asset type of this subsystem.
void register_actors_types(TypeRegistry& registry);
/// Installs this subsystem's services on a new world (called once per world).
void install_actors_services(World& world);
}  // namespace ls
