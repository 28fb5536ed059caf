/*
 * Computes the visible part of a shot's streak from the time since firing, keeping no state
 * between calls. pieces() finds the stretch the bullet passed within the last `fade` seconds,
 * splits it, and asks point_at() for the bent position of each end. The bend begins at start(),
 * which depends on whether the view is through a scope. Origin, end, speed and `fired_at` must be
 * set before pieces() gives a meaningful result.
 */
#include "fx/ShotTracer.h"

#include <algorithm>
#include "platform/world.h"

namespace ls {

namespace {
float length_of(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(b - a);
}

glm::vec3 direction_of(const glm::vec3& from, const glm::vec3& to) {
    float length = length_of(from, to);
    // Points closer than the threshold give +Z, which avoids a division by zero.
    return length > 1e-4f ? (to - from) / length : glm::vec3(0, 0, 1);
}
}  // namespace

void ShotTracer::reflect(TypeBuilder<ShotTracer>& t) {
    t.field("origin", &ShotTracer::origin)
        .field("end", &ShotTracer::end)
        .field("muzzle", &ShotTracer::muzzle)
        .field("speed", &ShotTracer::speed)
        .field("fade", &ShotTracer::fade)
        .field("converge", &ShotTracer::converge)
        .field("scopedReach", &ShotTracer::scopedReach)
        .field("scopedDrop", &ShotTracer::scopedDrop);
}

float ShotTracer::lifetime() const {
    // Flight time plus the fade of the last point. The floor of 1 on speed must match the one in
    // pieces(), or removal and fading would drift apart.
    return length_of(origin, end) / std::max(speed, 1.0f) + fade;
}

glm::vec3 ShotTracer::start(bool through_scope) const {
    if (!through_scope) return muzzle;
    glm::vec3 dir = direction_of(origin, end);
    // "Under" the line of sight as the eye sees it: the world's down, square to the line.
    glm::vec3 down = glm::vec3(0, -1, 0) - dir * -dir.y;
    // When the shot goes straight up or down, nothing of the world's down is left square to it, so
    // -Z is used.
    down = glm::length(down) > 1e-3f ? glm::normalize(down) : glm::vec3(0, 0, -1);
    return origin + dir * scopedReach + down * scopedDrop;
}

glm::vec3 ShotTracer::point_at(float s, bool through_scope) const {
    glm::vec3 dir = direction_of(origin, end);
    // Falls from 1 at the origin to 0 at `converge`: with 20, a point at 5 keeps 0.75 of the
    // sideways shift. So the streak leaves from start() and joins the true path; a `converge` of 0
    // or less gives no bend.
    float bend = converge > 0 ? std::max(0.0f, 1.0f - s / converge) : 0.0f;
    return origin + dir * s + (start(through_scope) - origin) * bend;
}

std::vector<TracerPiece> ShotTracer::pieces(double now, bool through_scope) const {
    std::vector<TracerPiece> out;
    float t = float(now - fired_at);
    float length = length_of(origin, end);
    float v = std::max(speed, 1.0f);
    // Rejects a time before the shot, and a zero fade before it is used as a divisor.
    if (t < 0 || fade <= 0 || length < 1e-3f) return out;
    // With speed 200, fade 0.15 and length 100, at 0.2 s the head is at 40 and the tail at 10.
    // From 0.65 s both are at 100 and nothing is returned.
    float head = std::min(v * t, length);
    float tail = std::clamp(v * (t - fade), 0.0f, length);
    if (head - tail < 1e-3f) return out;
    // A point at distance s was passed at s / v: it has faded for t - s / v of `fade`.
    auto alpha_at = [&](float s) { return std::clamp(1 - (t - s / v) / fade, 0.0f, 1.0f); };
    // Each piece has one alpha, the mean of its two ends. In the example above, the point at 25
    // was passed 0.075 s ago and has alpha 0.5.
    for (int i = 0; i < kPieces; ++i) {
        float a = tail + (head - tail) * float(i) / kPieces;
        float b = tail + (head - tail) * float(i + 1) / kPieces;
        float alpha = (alpha_at(a) + alpha_at(b)) * 0.5f;
        if (alpha > 0.01f)
            out.push_back({point_at(a, through_scope), point_at(b, through_scope), alpha});
    }
    return out;
}

// Paired with on_disable, so the registry lists a tracer just while it is enabled.
void ShotTracer::on_enable() {
    world().registry<ShotTracer>().add(this);
}

void ShotTracer::on_disable() {
    world().registry<ShotTracer>().remove(this);
}

}  // namespace ls
