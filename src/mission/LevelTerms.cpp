/*
 * Checks a level's own terms against their bounds and words each breach as a message. Negative
 * numbers and an empty objective mean unset and pass without a message.
 */
#include "mission/LevelTerms.h"

#include <fmt/format.h>

#include "platform/reflection.h"
#include "platform/scene_object.h"

namespace ls {

size_t LevelTerms::letters(const std::string& text) {
    size_t n = 0;
    // Skips UTF-8 continuation bytes, which have the form 10xxxxxx: "é" is C3 A9, so only C3
    // counts and the result is 1.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

const LevelTerms* LevelTerms::of(const SceneObject& level) {
    return level.get_component<LevelTerms>();
}

std::vector<std::string> LevelTerms::problems(bool timed) const {
    std::vector<std::string> out;
    // A limit on a level without a clock gets this message alone, whatever its size.
    if (sets_time() && !timed)
        out.push_back(
            fmt::format("time_limit: {} s, but this kind of level runs no clock", time_limit));
    else if (sets_time() && !(time_limit >= kMinSeconds && time_limit <= kMaxSeconds))
        out.push_back(fmt::format("time_limit: {} s is outside {} to {} s", time_limit, kMinSeconds,
                                  kMaxSeconds));
    // Both bounds are allowed; 0 counts as set and is reported, while -1 is unset.
    if (sets_bullets() && (bullets < kMinBullets || bullets > kMaxBullets))
        out.push_back(
            fmt::format("bullets: {} is outside {} to {}", bullets, kMinBullets, kMaxBullets));
    if (size_t n = letters(objective); n > kMaxObjectiveLetters)
        out.push_back(fmt::format("objective: {} letters, more than {}", n, kMaxObjectiveLetters));
    return out;
}

void LevelTerms::reflect(TypeBuilder<LevelTerms>& t) {
    t.field("time_limit", &LevelTerms::time_limit)
        .field("bullets", &LevelTerms::bullets)
        .field("objective", &LevelTerms::objective);
}

}  // namespace ls
