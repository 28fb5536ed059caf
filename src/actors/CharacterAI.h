// A walking character: a second after its creation its navigation agent is switched on, then it
// walks every frame toward the current position of its destination object.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class NavAgent;

class CharacterAI : public Component {
  public:
    /// Where the character walks to.
    Ref<SceneObject> characterDestination;

    bool is_enabled() const { return IsEnable; }

    void on_create() override;
    void on_frame() override;
    static void reflect(TypeBuilder<CharacterAI>& t);

  private:
    Sequence EnableAgent();
    Ref<NavAgent> Agent;
    bool IsEnable = false;
};

}  // namespace ls
