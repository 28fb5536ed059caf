// Memory hints for the per-frame loops over components: each component and its object lie apart
// on the heap, and the drawing between frames leaves few of them in the caches, so those loops
// wait on memory more than they work. Asking a few items ahead lets the loads overlap.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/scene_object.h"

namespace ls {

/// How many items ahead a loop asks for the item itself; its object comes at half the distance.
inline constexpr size_t kPrefetchAhead = 8;

inline void prefetch(const void* p) {
    __builtin_prefetch(p);
}

/// Every cache line of a scene object, its transform included.
inline void prefetch_object(const SceneObject& o) {
    const char* at = reinterpret_cast<const char*>(&o);
    for (size_t line = 0; line < sizeof(SceneObject); line += 64) prefetch(at + line);
}

/// For item `i` of a list of components: asks for the component kPrefetchAhead on and for the
/// object of the one half as far on (whose component was asked for then).
template <class C>
void prefetch_components(const std::vector<C*>& list, size_t i) {
    if (i + kPrefetchAhead < list.size()) prefetch(list[i + kPrefetchAhead]);
    if (i + kPrefetchAhead / 2 < list.size())
        prefetch_object(list[i + kPrefetchAhead / 2]->object());
}

}  // namespace ls
