/*
 * Adds the sound manager and DontDestroy to the type registry it is given.
 */
#include "audio/audio_types.h"

#include "audio/DontDestroy.h"
#include "audio/SoundsManager.h"
#include "platform/reflection.h"

namespace ls {

void register_audio_types(TypeRegistry& r) {
    r.add_all<SoundsManager, DontDestroy>();
}

}  // namespace ls
