// The player's controls that every run has (window or headless): the rifle scope, the aim and
// the captions of sounds that matter.
#pragma once

namespace ls {

class TypeRegistry;

/// Registers Scope, SwipeAim, Caption and AmmoCounter.
void register_control_types(TypeRegistry& r);

}  // namespace ls
