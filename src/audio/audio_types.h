// Registers the audio subsystem's component types and services.
#pragma once

namespace ls {
class TypeRegistry;
class World;

/// Registers every component and asset type of this subsystem.
void register_audio_types(TypeRegistry& registry);
/// Installs this subsystem's services on a new world (called once per world).
void install_audio_services(World& world);
}  // namespace ls
