/*
 * Polls a weapon's shot count and turns each change into an offset from the pose saved at start.
 * Two curves over the time since the shot, one for the kick and one for the bolt, scale that
 * offset. Once both have run out the rest pose is written and frames do nothing until the count
 * changes again.
 */
#include "fx/WeaponRecoil.h"

#include <algorithm>
#include <cmath>

#include "kits/weapon_behavior.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void WeaponRecoil::reflect(TypeBuilder<WeaponRecoil>& t) {
    t.field("weapon", &WeaponRecoil::weapon)
        .field("kickBack", &WeaponRecoil::kickBack)
        .field("kickPitch", &WeaponRecoil::kickPitch)
        .field("viewKick", &WeaponRecoil::viewKick)
        .field("kickTime", &WeaponRecoil::kickTime)
        .field("settleTime", &WeaponRecoil::settleTime)
        .field("boltDelay", &WeaponRecoil::boltDelay)
        .field("boltTime", &WeaponRecoil::boltTime)
        .field("boltRoll", &WeaponRecoil::boltRoll)
        .field("boltDip", &WeaponRecoil::boltDip);
}

// Rises linearly to 1 at kickTime, then decays exponentially. With the defaults, 0.16 s gives
// exp(-0.12 / 0.12), about 0.37.
float WeaponRecoil::kick_at(float t) const {
    if (t < 0) return 0;
    float rise = std::max(kickTime, 1e-3f);
    if (t < rise) return t / rise;
    return std::exp(-(t - rise) / std::max(settleTime, 1e-3f));
}

// Half a sine wave, zero outside the stroke; the defaults run from 0.35 s to 0.95 s and peak at
// 0.65 s.
float WeaponRecoil::bolt_at(float t) const {
    float u = (t - boltDelay) / std::max(boltTime, 1e-3f);
    if (u <= 0 || u >= 1) return 0;
    return std::sin(u * 3.14159265f);  // out and back in one smooth stroke
}

void WeaponRecoil::on_start() {
    rest_position_ = transform().local_position();
    rest_rotation_ = transform().local_rotation();
    // Shots counted before the start cause no kick.
    seen_shots_ = weapon ? weapon->shots_fired() : 0;
}

void WeaponRecoil::on_frame() {
    if (!weapon) return;
    if (weapon->shots_fired() != seen_shots_) {
        seen_shots_ = weapon->shots_fired();
        since_shot_ = 0;
    } else if (at_rest_) {
        return;  // nothing moves between shots
    } else {
        since_shot_ += time().delta();
    }
    // Eight time constants leave about 0.0003 of the kick, too little to show when it is cut to
    // zero.
    at_rest_ = since_shot_ > boltDelay + boltTime && since_shot_ > kickTime + 8 * settleTime;
    float k = kick_at(since_shot_), b = bolt_at(since_shot_);
    view_kick_ = at_rest_ ? 0 : viewKick * k;
    glm::quat turn = glm::angleAxis(glm::radians(-kickPitch * k), glm::vec3(1, 0, 0)) *
                     glm::angleAxis(glm::radians(boltRoll * b), glm::vec3(0, 0, 1));
    // The last frame writes the exact rest pose, since later ones return early.
    if (at_rest_) k = b = 0, turn = glm::quat(1, 0, 0, 0);
    transform().set_local_position(rest_position_ + glm::vec3(0, -boltDip * b, -kickBack * k));
    transform().set_local_rotation(rest_rotation_ * turn);
}

void WeaponRecoil::on_enable() {
    world().registry<WeaponRecoil>().add(this);
}

void WeaponRecoil::on_disable() {
    world().registry<WeaponRecoil>().remove(this);
}

}  // namespace ls
