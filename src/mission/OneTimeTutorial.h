// A help panel shown for 10 s the first time its scene is played, remembered under a saved key.
// The base of RobotTutorial and CarTutorial, which differ only in their key.
#pragma once

#include <string_view>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

class OneTimeTutorial : public Component {
  public:
    /// The help panel.
    Ref<SceneObject> Tutorial;

    void on_start() override;

  protected:
    /// The saved key that remembers the panel as seen.
    virtual std::string_view key() const = 0;
    /// The 10 s display: the key is stored only when it has run out.
    Sequence waitForEnd();
};

}  // namespace ls
