/*
 * Turns the waypoints into a row of curve samples and a parallel table of arc lengths, so that a
 * distance maps to a position. path_changed() rebuilds both together, at() searches the table, and
 * advance() adds to travelled_, then places and turns the object by those lookups. Empty samples
 * mean there is no route to follow.
 */
#include <algorithm>

#include "kits/spline_mover.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

namespace {

// Passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the bend. Evenly spaced points
// 0, 1, 2, 3 give 1.5 at t = 0.5.
glm::vec3 catmull_rom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                      const glm::vec3& p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

constexpr int kSamplesPerSegment = 16;

}  // namespace

void SplineMover::path_changed() {
    samples_.clear();
    table_.clear();
    if (!path) return;
    std::vector<glm::vec3> p = path->world_points();
    const int n = int(p.size());
    if (n == 0) return;
    auto at = [&](int i) {
        // Adding n keeps a negative index in range: with n = 4, -1 becomes 3 and 5 becomes 1. An
        // open path repeats its end points instead.
        if (loop) return p[size_t((i % n + n) % n)];
        return p[size_t(std::clamp(i, 0, n - 1))];
    };
    int segments = loop ? n : n - 1;
    samples_.push_back(p[0]);
    // k starts at 1 because the previous segment already stored the shared point; 4 open waypoints
    // give 1 + 3 * 16 = 49 samples.
    for (int s = 0; s < segments; ++s)
        for (int k = 1; k <= kSamplesPerSegment; ++k)
            samples_.push_back(
                catmull_rom(at(s - 1), at(s), at(s + 1), at(s + 2), float(k) / kSamplesPerSegment));
    table_.push_back(0);
    for (size_t i = 1; i < samples_.size(); ++i)
        table_.push_back(table_.back() + glm::distance(samples_[i - 1], samples_[i]));
}

glm::vec3 SplineMover::at(float s) const {
    // Needs non-empty samples and a table that never decreases. With table 0, 2, 5 and s = 3, the
    // first larger entry is 5, so f = 1/3 between samples 1 and 2.
    auto it = std::upper_bound(table_.begin(), table_.end(), s);
    if (it == table_.begin()) return samples_.front();
    if (it == table_.end()) return samples_.back();
    size_t i = size_t(it - table_.begin());
    float span = table_[i] - table_[i - 1];
    float f = span > 0 ? (s - table_[i - 1]) / span : 0.0f;
    return glm::mix(samples_[i - 1], samples_[i], f);
}

void SplineMover::on_start() {
    path_changed();
    travelled_ = 0;
    if (!samples_.empty()) transform().set_position(samples_.front());
}

void SplineMover::advance(float distance) {
    // Tries again when the last sampling found no waypoints.
    if (samples_.empty()) path_changed();
    if (samples_.empty()) return;
    float total = length();
    glm::vec3 before = transform().position();
    travelled_ += distance;
    if (loop) {
        // Keeps the overshoot: on a length of 10, 9.5 + 1 becomes 0.5. A zero length would make
        // fmod return NaN.
        if (total > 0) travelled_ = std::fmod(travelled_, total);
    } else if (travelled_ >= total) {
        travelled_ = total;
        transform().set_position(samples_.back());
        // Nothing lies ahead at the end, so the last step gives the direction.
        face(samples_.back() - before);
        finish();
        return;
    }
    glm::vec3 now = at(travelled_);
    transform().set_position(now);
    // Faces a point 0.1 units further along the curve, wrapped or capped like the position itself.
    float ahead = travelled_ + 0.1f;
    ahead = loop && total > 0 ? std::fmod(ahead, total) : std::min(ahead, total);
    face(at(ahead) - now);
}

void SplineMover::reflect(TypeBuilder<SplineMover>& t) {
    reflect_common(t);
}

}  // namespace ls
