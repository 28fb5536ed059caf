// The splash of the first scene: types its loading text letter by letter and steps on to the
// main menu after a scene-set time.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/sequence.h"
#include "platform/translation.h"

namespace ls {

template <class T>
struct TypeBuilder;
class Text;
class AudioSource;

class Splash : public Component {
  public:
    /// The text typed on every entry of the first scene (24 characters).
    static constexpr const char* kLoadingText = N_(" LOADING\nPLEASE WAIT\n...");

    std::string objective_text;
    /// Pause after each typed character. [seconds]
    float letterPause = 0.1f;
    /// The audio source on this object, taken at start; played once per character.
    Ref<AudioSource> sound;
    Ref<Text> textComp;
    std::string message;
    /// Time from the splash's start until the main menu is loaded. [seconds]
    float SceneTime = 0;

    void on_start() override;
    /// Waits SceneTime, then loads the next scene of the build order.
    Sequence SceneStep();
    /// The voiced typing: 0.2 s, then one character, one sound and one pause at a time.
    Sequence TypeText();

    static void reflect(TypeBuilder<Splash>& t);
};

}  // namespace ls
