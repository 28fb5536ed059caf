#include "audio/audio_types.h"

namespace ls {

void register_audio_types(TypeRegistry&) {}
void install_audio_services(World&) {}

}  // namespace ls
