// WeaponRecoil: the rifle in view kicks back at each shot, settles, then dips and rolls while the
// bolt cycles; the view's kick is read by the client. Presentation only: it moves this object
// (the rifle in view), never the aim the shot rules use. The rifle's object sits at its pivot under
// the aim, so it tips with the aim and kicks about the pivot.
//   { "type": "WeaponRecoil", "fields": { "weapon": "/Player/Aim/Weapon#WeaponBehavior",
//     "kickBack": 0.08, "kickPitch": 6, "viewKick": 1.2 } }
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

class WeaponBehavior;
template <class T>
struct TypeBuilder;

class WeaponRecoil : public Component {
  public:
    Ref<WeaponBehavior> weapon;
    /// How far the rifle slides back at the peak of the kick. [world units, >= 0]
    float kickBack = 0.08f;
    /// How far the muzzle tips up at the peak. [degrees]
    float kickPitch = 6;
    /// How far the view tips up at the peak. [degrees]
    float viewKick = 1.2f;
    /// Rise time of the kick, then the time constant of its settling. [scaled seconds, > 0]
    float kickTime = 0.04f;
    float settleTime = 0.12f;
    /// When the bolt starts cycling after the shot, and how long it takes. [scaled seconds]
    float boltDelay = 0.35f;
    float boltTime = 0.6f;
    /// Roll and dip of the rifle while the bolt cycles. [degrees, world units]
    float boltRoll = 14;
    float boltDip = 0.05f;

    /// The share of the kick at `t` scaled seconds after a shot. [0-1]
    float kick_at(float t) const;
    /// The share of the bolt's motion at `t` scaled seconds after a shot. [0-1]
    float bolt_at(float t) const;
    /// The view's upward kick now. [degrees]
    float view_kick() const { return view_kick_; }

    /// Lists it in the world's registry<WeaponRecoil>() (where the view kick is read).
    void on_enable() override;
    void on_disable() override;
    void on_start() override;
    void on_frame() override;
    static void reflect(TypeBuilder<WeaponRecoil>& t);

  private:
    glm::vec3 rest_position_{0};
    glm::quat rest_rotation_{1, 0, 0, 0};
    int seen_shots_ = 0;
    float since_shot_ = 1e9f;
    float view_kick_ = 0;
    bool at_rest_ = true;  // back at the rest pose: nothing to write until the next shot
};

}  // namespace ls
