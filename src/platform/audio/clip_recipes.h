// The layered clip kinds (Rifle to Ambience): each sound built from the physical events that
// make it, then placed in its space (ClipTail), normalised, and looped or faded out.
#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"

namespace ls {

/// Whether `k` is one of the layered kinds.
bool is_layered(ClipKind k);
/// Length of a layered kind when the clip gives none. [s]
float layered_default_duration(ClipKind k);
/// Whether the kind is a seamless loop (its last sample runs into its first).
bool layered_loops(ClipKind k);
/// Fills `out` with the clip's `delay` of silence and then its sound, `frames` samples in all,
/// peaking at the clip's volume. The clip's fields must have been checked.
void synthesise_layered(const AudioClip& clip, size_t frames, std::vector<float>& out);

}  // namespace ls
