/*
 * Looks the audio source up at each repeat, so one added later still plays.
 */
#include "fx/Invoke.h"

#include "platform/audio/audio_source.h"

namespace ls {

void Invoke::on_start() {
    repeat("Sound", kFirstDelay, kInterval, [this] { Sound(); });
}

void Invoke::Sound() {
    if (auto* source = get_component<AudioSource>()) source->play();
}

}  // namespace ls
