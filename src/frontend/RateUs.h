// The rate-us pop-up of the gameplay scene: shown from the third completion check of a run.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class RateUs : public Component {
  public:
    /// The RateUs that last ran its check.
    static Instance<RateUs> instance;
    /// Checks counted in this run; 0 at start, never stored.
    static int RateUsCount;

    Ref<SceneObject> RateUsPopup;

    /// Registers this component, counts the check and shows the pop-up from the third one.
    void CheckForRateUs();
    /// Opens the store page, stores "RateUsDone" = 1 and hides the pop-up.
    void GoToStoreLink();
    /// Hides the pop-up.
    void NotNow();

    static void reflect(TypeBuilder<RateUs>& t);
};

}  // namespace ls
