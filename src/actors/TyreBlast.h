// The target vehicle's tyre: on a hit it bursts with an effect (and a sound when sound is on),
// and removes the whole vehicle 2 s later. The scene's last-started one is Instance.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class AudioSource;

class TyreBlast : public Component {
  public:
    /// The scene's tyre blast (the one started last).
    static ls::Instance<TyreBlast> Instance;
    /// Scaled seconds from the burst to the vehicle's removal.
    static constexpr float kRemoveAfter = 2.0f;

    /// Burst effect, one particle effect; inactive until the burst.
    Ref<SceneObject> explosion;
    Ref<AudioSource> tyreBlastSound;
    /// The tyre has burst (the vehicle's waypoint movement stops on it).
    bool IsTyreHit = false;

    /// Bursts the tyre (called by the shot rules on Instance).
    void TyreBurst();

    void on_start() override;
    static void reflect(TypeBuilder<TyreBlast>& t);

  private:
    Sequence RemoveVehicle();
};

}  // namespace ls
