// Marksman: the bot's eye and hand in a mission. It lists what may be shot among the level's
// active enemies (layer 13 characters, "Drone"s, the car's "CarBlast" part or the "tyre"; never an
// "AiCharater" civilian), keeps to the target nearest the crosshair whose line of fire is clear,
// turns the aim onto it with aim input as a swipe would, and says when a shot would strike it.
#pragma once

#include <glm/glm.hpp>

#include <map>
#include <vector>

namespace ls {

class World;
class SceneObject;
class WeaponBehavior;

namespace autoplay {

/// One part that a shot may strike.
struct Target {
    /// The enemy of the level (a member of its enemy container) and its struck part.
    SceneObject* enemy = nullptr;
    SceneObject* part = nullptr;
    /// Where to aim: the centre of the part's collider, world space.
    glm::vec3 point{0};
};

class Marksman {
  public:
    explicit Marksman(World& world) : world_(world) {}

    /// Forgets the target and the motion it has seen (a new attempt).
    void reset();
    /// The shootable parts of `enemies` that are active now. Where a vehicle part tagged
    /// "CarBlast" or "tyre" exists, only those count.
    std::vector<Target> targets(const std::vector<SceneObject*>& enemies) const;
    /// Whether a shot from `origin` at the target would strike it first (no civilian, wall or
    /// other enemy in front), within the weapon's range and layers.
    bool clear_line(const WeaponBehavior& weapon, const glm::vec3& origin, const Target& t) const;
    /// Whether the weapon's line now strikes `t`'s enemy first, with room around it for the
    /// largest step the target has lately made in a frame.
    bool on_target(const WeaponBehavior& weapon, const Target& t) const;
    /// One frame of aiming at the active enemies: chooses the target, adds aim input toward it
    /// and returns true when a shot now would strike it. False with no clear target in sight.
    bool track(const WeaponBehavior& weapon, const std::vector<SceneObject*>& enemies);
    /// Whether the aim has stayed put for a long time while being asked to turn (nothing in the
    /// scene takes the aim input).
    bool aim_ignored() const { return unmoved_frames_ > 120; }

    /// Largest aim input of one frame, degrees on each axis (a quick swipe).
    float max_turn = 8.0f;

  private:
    /// How far the target moves in one frame, as last seen. [world units]
    glm::vec3 motion(const Target& t) const;
    /// Where to aim: between where it is and where it will be a frame later.
    glm::vec3 predicted(const Target& t) const;
    void turn_toward(const WeaponBehavior& weapon, const glm::vec3& point);

    World& world_;
    SceneObject* current_ = nullptr;
    std::map<const SceneObject*, glm::vec3> last_point_;
    std::map<const SceneObject*, glm::vec3> velocity_;
    std::map<const SceneObject*, float> reach_;  // largest recent step of each part [m]
    glm::vec3 last_forward_{0};
    int unmoved_frames_ = 0;
    int frames_on_target_ = 0;
};

/// The object whose position and forward axis aim the weapon's shots.
SceneObject& aim_object(const WeaponBehavior& weapon);
/// Yaw (right) and pitch (up) of a direction, degrees.
glm::vec2 yaw_pitch(const glm::vec3& direction);

}  // namespace autoplay
}  // namespace ls
