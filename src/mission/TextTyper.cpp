#include "mission/TextTyper.h"

#include "mission/level_rules.h"
#include "mission/mission_util.h"
#include "platform/audio/audio_source.h"
#include "platform/reflection.h"

namespace ls {

void TextTyper::on_start() {
    start_sequence(TypeText());
}

Sequence TextTyper::TypeText() {
    textComp = get_component<Text>();
    message = objective_text;
    if (Text* t = textComp.get()) t->typing = message;  // the display types the translated one
    show_text(textComp, "");
    for (const std::string& letter : level_rules::typing_steps(message)) {
        // Appends to whatever the widget shows now, so text written meanwhile stays in front.
        show_text(textComp, (textComp ? textComp->text : std::string()) + letter);
        co_await wait(letterPause);
    }
}

void TextTyper::reflect(TypeBuilder<TextTyper>& t) {
    t.field("letterPause", &TextTyper::letterPause)
        .field("sound", &TextTyper::sound)
        .field("objective_text", &TextTyper::objective_text)
        .field("textComp", &TextTyper::textComp)
        .field("message", &TextTyper::message);
}

}  // namespace ls
