// BulletCamera: after the shot that wins a mission, the window follows the bullet to its target
// in slow motion from a camera of its own, then looks at the result for a moment. It is a
// replay for the eye only: the frames drawn from the shot on are recorded as the game runs on at
// its own pace, and shown again slowed down, so no rule's timing moves; what the game shows in
// the meantime (the win panel) appears when the presentation ends.
#pragma once

#include <glm/glm.hpp>

#include <vector>

#include "platform/backend/render_frame.h"

namespace ls {

class World;

class BulletCamera {
  public:
    /// The ride along the bullet's line lasts the flight slowed by kSlowMotion, kept within
    /// these real seconds; then the result shows for kLookSeconds at kLookMotion.
    static constexpr float kSlowMotion = 0.1f;
    static constexpr float kMinRideSeconds = 1.2f, kMaxRideSeconds = 3.0f;
    static constexpr float kLookSeconds = 1.2f;
    static constexpr float kLookMotion = 1.0f;

    /// Watches for a winning shot and advances a running presentation by `dt` real seconds.
    /// Off (`enabled` false): nothing starts and a running one ends.
    void update(World& world, float dt, bool enabled);
    /// Starts a presentation of the shot from `from` to `to` at `speed` fired at game time `now`
    /// (update() does, on a winning shot).
    void play(const glm::vec3& from, const glm::vec3& to, float speed, double now);
    /// Advances a running presentation by `dt` real seconds.
    void advance(float dt);
    /// Ends a running presentation (any key or click).
    void skip();
    bool active() const { return active_; }
    /// Presentations started so far.
    int shown() const { return shown_; }
    /// Keeps the world's frame drawn at game time `now` while the presentation needs it.
    void record(const gfx::RenderFrame& frame, double now);
    /// The recorded scene at the moment shown now (between the two frames around it), with the
    /// bullet in flight; false when nothing is recorded yet.
    bool replayed(gfx::RenderFrame& out) const;
    /// Game seconds since the shot at the moment shown now.
    float shown_time() const { return shown_time_; }
    /// Real seconds the whole presentation lasts.
    float duration() const { return ride_ + kLookSeconds; }
    /// The camera's pose now (valid while active): position and where it looks.
    glm::vec3 position() const { return position_; }
    glm::vec3 look_at() const { return look_; }
    float field_of_view() const { return fov_; }

  private:
    struct Recorded {
        float t = 0;  // game seconds since the shot
        gfx::RenderFrame frame;
    };
    void pose();
    glm::vec3 bullet() const;
    int seen_shots_ = -1;
    bool active_ = false;
    int shown_ = 0;
    float real_ = 0, ride_ = kMinRideSeconds, flight_ = 0, speed_ = 300;
    float shown_time_ = 0;
    double shot_at_ = 0;
    glm::vec3 from_{0}, to_{0}, position_{0}, look_{0, 0, 1};
    float fov_ = 30;
    std::vector<Recorded> recording_;
};

/// Whether the weapon's last shot ended the mission in a win: it struck the car's tank or the
/// tyre, or no enemy of the level is left alive after it.
bool is_winning_shot(World& world);

}  // namespace ls
