// WeaponBehavior: the player's weapon. Each shot spends a bullet, casts a ray along the aiming
// object's forward axis for the hit, sends a fast "BulletHit" bullet object along the same line
// (so that struck characters get its contact), applies the kit's damage, alarms enemies nearby,
// then hands the hit to ShooterHooks::after_hit and plays the impact effects.
#pragma once

#include <glm/glm.hpp>

#include "kits/shooter_hooks.h"
#include "platform/binding.h"
#include "platform/component.h"
#include "platform/reflection.h"

namespace ls {

class WeaponBehavior : public Component {
  public:
    /// Bullets left; firing with 0 does nothing. Other components read and set it.
    int bullets_left = 1;
    /// The game's count of hits (see ShooterHooks::disable_buttons); 0 at every start.
    int count = 0;
    /// The object whose position and forward axis aim the shot; none: this object.
    Ref<SceneObject> aim;
    /// Longest shot, world units. [Limit: > 0]
    float range = 1000.0f;
    /// Layers the shot hits (bits 0-31; default every layer but the ignore-rays layer 2).
    int layer_mask = int(kDefaultRaycastLayers);
    /// Damage of one hit, in hit points. [Limit: >= 0]
    float damage = 100.0f;
    /// Shortest time between two shots, scaled seconds. [Limit: >= 0]
    float fire_interval = 0.0f;
    /// Speed of the bullet object, world units per second; 0 sends none. [Limit: >= 0]
    float bullet_speed = 300.0f;
    /// Shown for `muzzle_flash_time` at each shot (optional).
    Ref<SceneObject> muzzle_flash;
    float muzzle_flash_time = 0.05f;
    /// Placed at each hit point, facing out of the surface, for `impact_lifetime` (optional).
    TemplateRef impact_template;
    float impact_lifetime = 2.0f;
    /// Called at each shot (sounds, recoil animation).
    Bindings onFire;

    /// Fires one shot; false (and nothing happens) when empty, disabled or too soon.
    bool fire();
    /// The game's control hiding after a hit: calls ShooterHooks::disable_buttons.
    void disable_buttons();
    /// Whether the last shot hit something, and what.
    bool last_shot_hit() const { return last_hit_.collider != nullptr; }
    const RayHit& last_hit() const { return last_hit_; }
    /// Shots fired since creation; presentation watches it to play each shot's effects.
    int shots_fired() const { return shots_fired_; }
    /// Where the last shot left and where it ended (its hit point, or its full range).
    glm::vec3 last_shot_origin() const { return last_origin_; }
    glm::vec3 last_shot_end() const { return last_end_; }
    /// The object the last shot hit, while it exists (safe to read in later frames).
    SceneObject* last_hit_object() const { return last_hit_object_.get(); }

    void on_start() override { count = 0; }
    void fire_once() { fire(); }
    static void reflect(TypeBuilder<WeaponBehavior>& t);

  private:
    void apply_damage(const RayHit& hit);
    void play_impact(const RayHit& hit);
    void send_bullet(const glm::vec3& origin, const glm::vec3& dir, float distance);
    RayHit last_hit_;
    int shots_fired_ = 0;
    Ref<SceneObject> last_hit_object_;
    glm::vec3 last_origin_{0}, last_end_{0};
    double last_fire_ = -1e9;
};

}  // namespace ls
