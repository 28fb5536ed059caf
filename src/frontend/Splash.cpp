/*
 * Restores normal time, then runs two independent sequences: SceneStep loads the next scene after
 * SceneTime, and TypeText types the loading text. Neither waits for the other, so a short
 * SceneTime cuts the typing off.
 */
#include "frontend/Splash.h"

#include "game_core/scene_flow.h"
#include "platform/audio/audio_source.h"
#include "platform/reflection.h"
#include "platform/ui_text.h"
#include "platform/world.h"

namespace ls {

void Splash::on_start() {
    // Gameplay's Menu lands here, possibly from a paused mission.
    time().set_scale(1);
    sound = get_component<AudioSource>();
    // Replaces whatever text the scene data put in this field.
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
    if (textComp) textComp->typing = message;  // the display types the translated message
    // The loop below appends, so the display has to start empty.
    if (textComp) textComp->text.clear();
    // With the default pause, 24 characters take about 0.2 + 24 * 0.1 = 2.6 seconds.
    for (char letter : message) {
        if (textComp) textComp->text += letter;
        if (sound) sound->play();  // from the start, restarting it
        co_await wait(letterPause);
    }
}

void Splash::reflect(TypeBuilder<Splash>& t) {
    t.field("objective_text", &Splash::objective_text)
        .field("letterPause", &Splash::letterPause)
        .field("sound", &Splash::sound)
        .field("textComp", &Splash::textComp)
        .field("message", &Splash::message)
        .field("SceneTime", &Splash::SceneTime);
}

}  // namespace ls
