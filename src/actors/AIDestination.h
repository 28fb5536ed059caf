// A walking character's goal: when a character tagged "AiCharater" enters the volume, the goal's
// animator is told "IsReached" and the goal switches itself off (it fires once).
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class Animator;

class AIDestination : public Component {
  public:
    /// The animator told that the goal is reached (set in the scene).
    Ref<Animator> Anim;

    /// Whether the last entry was by a walking character.
    bool entered_by_character() const { return istriger; }

    void on_trigger_enter(Collider& other) override;
    static void reflect(TypeBuilder<AIDestination>& t);

  private:
    bool istriger = false;
};

}  // namespace ls
