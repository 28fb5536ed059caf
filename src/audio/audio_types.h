// Registers the audio subsystem's component types.
#pragma once

namespace ls {
class TypeRegistry;

/// Registers every component and asset type of this subsystem.
void register_audio_types(TypeRegistry& registry);
}  // namespace ls
