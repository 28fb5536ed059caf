/*
 * Holds the character back for a second, then feeds its agent a destination each frame; the flag
 * set at the end of the wait is what lets the frame handler through.
 */
#include "actors/CharacterAI.h"

#include "platform/navigation/navigation.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void CharacterAI::on_create() {
    Agent = get_component<NavAgent>();
    start_sequence(EnableAgent());
}

Sequence CharacterAI::EnableAgent() {
    co_await wait(1.0f);
    if (Agent) Agent->set_enabled(true);
    IsEnable = true;
}

void CharacterAI::on_frame() {
    if (!IsEnable || !Agent || !characterDestination) return;
    // Sent again every frame so that a moving destination is followed.
    Agent->set_destination(characterDestination->transform().position());
}

void CharacterAI::reflect(TypeBuilder<CharacterAI>& t) {
    t.field("characterDestination", &CharacterAI::characterDestination);
}

}  // namespace ls
