// The objective told to the player: while the rules type it, a card over the live scene mirrors
// the typing (it takes no input); once typed it stays a moment, then only a compact line on the
// HUD keeps it readable for the rest of the mission. Presentation only: the rules' typing, keys
// and timings are untouched.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class Text;

class ObjectiveCard : public Component {
  public:
    /// The card and its text (neither is a raycast target).
    Ref<SceneObject> card;
    Ref<Text> cardText;
    /// The compact objective line on the HUD, filled once the card has gone.
    Ref<Text> hudLine;
    /// How long the card stays once the objective is typed. [real seconds, >= 0]
    float holdSeconds = 2.5f;

    /// Listed in the world's registry<ObjectiveCard>() while enabled (the client finds the card
    /// there to move it clear of the scope's eyepiece).
    void on_enable() override;
    void on_disable() override;
    void on_frame() override;

    static void reflect(TypeBuilder<ObjectiveCard>& t);

  private:
    float shown_for_ = 0;
    bool done_ = false;
};

}  // namespace ls
