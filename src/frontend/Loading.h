// The loading overlay of a scene: overlay on, 2 s, an interstitial request, the caller's time,
// then the target scene.
#pragma once

#include <memory>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/sequence.h"

namespace ls {

template <class T>
struct TypeBuilder;
class Sprite;
class Image;

class Loading : public Component {
  public:
    /// The Loading of the most recently started scene that has one.
    static Instance<Loading> instance;

    Ref<SceneObject> LoadingObj;
    Ref<Image> LoadingTitile;
    std::shared_ptr<Sprite> LoadingAd;

    void on_start() override;

    /// Starts the loading sequence towards build index `SceneNum` and returns at once.
    void LoadingScreen(int SceneNum, float TimeToLoad);
    /// The loading sequence itself (waits in scaled time).
    Sequence LoadingWait(int SceneNum, float TimeToLoad);
    /// Online: the ad title at its native size; offline: the authored title stays.
    void SetLoadingText();

    static void reflect(TypeBuilder<Loading>& t);
};

/// Time from the start of the loading sequence to the interstitial request. [seconds]
inline constexpr float kLoadingAdDelay = 2.0f;

}  // namespace ls
