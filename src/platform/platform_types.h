// Registers the engine's own component and asset types.
#pragma once

namespace ls {
class TypeRegistry;
/// Registers every engine component and asset type; safe to call more than once.
void register_platform_types(TypeRegistry& registry);
}  // namespace ls
