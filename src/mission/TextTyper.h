// Types its own text widget's objective text letter by letter, silently, from the start.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class Text;
class AudioSource;

class TextTyper : public Component {
  public:
    /// Seconds per typed letter.
    float letterPause = 0.1f;
    /// A typing sound the scene may set like the other typists'; this one types silently.
    Ref<AudioSource> sound;
    /// The text to type.
    std::string objective_text;
    /// The text widget of its own object, taken when typing begins.
    Ref<Text> textComp;
    /// Copy of the text being typed.
    std::string message;

    void on_start() override;
    Sequence TypeText();

    static void reflect(TypeBuilder<TextTyper>& t);
};

}  // namespace ls
