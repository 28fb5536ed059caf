// The loading overlay of a scene: overlay on, 2 s, an interstitial request, the caller's time,
// then the target scene. A bar fills with the sequence's progress through those steps.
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
    /// Filled from the left as the sequence goes (optional).
    Ref<Image> LoadingBar;

    void on_start() override;
    /// Moves the bar on while the sequence runs.
    void on_frame() override;
    /// Share of the sequence done: its waits in scaled time, 1 once the target is requested.
    /// [0, 1]
    float Progress() const;

    /// Starts the loading sequence towards build index `SceneNum` and returns at once.
    void LoadingScreen(int SceneNum, float TimeToLoad);
    /// The loading sequence itself (waits in scaled time).
    Sequence LoadingWait(int SceneNum, float TimeToLoad);
    /// Online: the ad title at its native size; offline: the authored title stays.
    void SetLoadingText();

    static void reflect(TypeBuilder<Loading>& t);

  private:
    void ShowProgress();

    bool running_ = false;
    float elapsed_ = 0, total_ = 0;
};

/// Time from the start of the loading sequence to the interstitial request. [seconds]
inline constexpr float kLoadingAdDelay = 2.0f;

}  // namespace ls
