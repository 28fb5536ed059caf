#include "audio/audio_types.h"

#include "audio/DontDestroy.h"
#include "audio/SoundsManager.h"
#include "platform/reflection.h"

namespace ls {

void register_audio_types(TypeRegistry& r) {
    r.add<SoundsManager>("SoundsManager");
    r.add<DontDestroy>("DontDestroy");
}

void install_audio_services(World&) {}

}  // namespace ls
