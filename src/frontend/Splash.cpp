#include "frontend/Splash.h"

#include "frontend/scene_flow.h"
#include "platform/reflection.h"
#include "platform/ui_text.h"
#include "platform/world.h"

namespace ls {

void Splash::on_start() {
    // Gameplay's Menu lands here, possibly from a paused mission.
    time().set_scale(1);
    // TODO(pending services-media): sound = the audio source of this object.
    objective_text = kLoadingText;
    start_sequence(SceneStep());
    start_sequence(TypeText());
}

Sequence Splash::SceneStep() {
    co_await wait(SceneTime);
    scene_flow::load_relative(+1);
}

Sequence Splash::TypeText() {
    co_await wait(0.2f);
    message = objective_text;
    if (textComp) textComp->text.clear();
    for (char letter : message) {
        if (textComp) textComp->text += letter;
        // TODO(pending services-media): play sound from its start.
        co_await wait(letterPause);
    }
}

void Splash::reflect(TypeBuilder<Splash>& t) {
    t.field("objective_text", &Splash::objective_text)
        .field("letterPause", &Splash::letterPause)
        .field("textComp", &Splash::textComp)
        .field("message", &Splash::message)
        .field("SceneTime", &Splash::SceneTime);
}

}  // namespace ls
