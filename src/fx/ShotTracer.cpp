#include "fx/ShotTracer.h"

#include <algorithm>

namespace ls {

namespace {
float length_of(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(b - a);
}
}  // namespace

void ShotTracer::reflect(TypeBuilder<ShotTracer>& t) {
    t.field("origin", &ShotTracer::origin)
        .field("end", &ShotTracer::end)
        .field("muzzle", &ShotTracer::muzzle)
        .field("speed", &ShotTracer::speed)
        .field("fade", &ShotTracer::fade)
        .field("converge", &ShotTracer::converge);
}

float ShotTracer::lifetime() const {
    return length_of(origin, end) / std::max(speed, 1.0f) + fade;
}

glm::vec3 ShotTracer::point_at(float s) const {
    float length = length_of(origin, end);
    glm::vec3 dir = length > 1e-4f ? (end - origin) / length : glm::vec3(0, 0, 1);
    float bend = converge > 0 ? std::max(0.0f, 1.0f - s / converge) : 0.0f;
    return origin + dir * s + (muzzle - origin) * bend;
}

std::vector<TracerPiece> ShotTracer::pieces(double now) const {
    std::vector<TracerPiece> out;
    float t = float(now - fired_at);
    float length = length_of(origin, end);
    float v = std::max(speed, 1.0f);
    if (t < 0 || fade <= 0 || length < 1e-3f) return out;
    float head = std::min(v * t, length);
    float tail = std::clamp(v * (t - fade), 0.0f, length);
    if (head - tail < 1e-3f) return out;
    // A point at distance s was passed at s / v: it has faded for t - s / v of `fade`.
    auto alpha_at = [&](float s) { return std::clamp(1 - (t - s / v) / fade, 0.0f, 1.0f); };
    for (int i = 0; i < kPieces; ++i) {
        float a = tail + (head - tail) * float(i) / kPieces;
        float b = tail + (head - tail) * float(i + 1) / kPieces;
        float alpha = (alpha_at(a) + alpha_at(b)) * 0.5f;
        if (alpha > 0.01f) out.push_back({point_at(a), point_at(b), alpha});
    }
    return out;
}

}  // namespace ls
