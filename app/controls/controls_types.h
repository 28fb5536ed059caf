// The player's controls that every run has (window or headless): the rifle scope and the aim.
#pragma once

namespace ls {

class TypeRegistry;

/// Registers Scope and SwipeAim.
void register_control_types(TypeRegistry& r);

}  // namespace ls
