// AmmoCounter: the HUD's count of the bullets left in the player's weapon, so the player knows
// whether the next miss is the last.
//   { "type": "AmmoCounter", "fields": { "weapon": "/Player/Aim/Weapon#WeaponBehavior" } }
// It writes to the Text on its own object, "1 BULLET" or "N BULLETS", when the count changes.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class WeaponBehavior;

class AmmoCounter : public Component {
  public:
    Ref<WeaponBehavior> weapon;

    /// What the counter reads for `bullets` left.
    static std::string label(int bullets);

    void on_frame() override;
    static void reflect(TypeBuilder<AmmoCounter>& t);

  private:
    int shown_ = -1;
};

}  // namespace ls
