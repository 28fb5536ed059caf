/*
 * Runs timed changes of a scene object's local position, rotation or scale. Each Tweens factory
 * captures the start and end values in an apply and a finish function, and add() shares the state
 * between the list and the returned handle. step() advances the time of each tween, applies the
 * eased value, and handles loops and completion. Ending a tween only sets its done flag; step()
 * removes such entries after its pass, so indices hold while callbacks run.
 */
#include "platform/tween/tween.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/tween/tween_system.h"
#include "platform/world.h"

namespace ls {

template <>
const EnumTable<Ease>& enum_table<Ease>() {
    static const EnumTable<Ease> t{{{"Linear", Ease::Linear},
                                    {"InQuad", Ease::InQuad},
                                    {"OutQuad", Ease::OutQuad},
                                    {"InOutQuad", Ease::InOutQuad},
                                    {"InCubic", Ease::InCubic},
                                    {"OutCubic", Ease::OutCubic},
                                    {"InOutCubic", Ease::InOutCubic},
                                    {"InSine", Ease::InSine},
                                    {"OutSine", Ease::OutSine},
                                    {"InOutSine", Ease::InOutSine},
                                    {"InBack", Ease::InBack},
                                    {"OutBack", Ease::OutBack},
                                    {"InOutBack", Ease::InOutBack}}};
    return t;
}

float ease(Ease e, float t) {
    // Time outside the range holds at the ends. The result itself may leave [0, 1], as the Back
    // curves do.
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    constexpr float pi = glm::pi<float>();
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InSine:
            // The float cosine of pi / 2 is not exactly 0, so the sine curves return their end
            // value directly.
            return t >= 1 ? 1 : 1 - std::cos(t * pi / 2);
        case Ease::OutSine:
            return t >= 1 ? 1 : std::sin(t * pi / 2);
        case Ease::InOutSine:
            return t >= 1 ? 1 : -(std::cos(pi * t) - 1) / 2;
        case Ease::InBack:
            // Pulls back before moving on: at t = 0.4 the value is about -0.1, a tenth of the way
            // behind the start.
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    }
    return t;
}

/// One running tween. `apply` sets the property for fraction f of a loop; `finish` sets it
/// exactly to the end value.
struct TweenState {
    Ref<SceneObject> target;
    // Needed beside owner because an empty weak_ptr also reports expired; without the flag,
    // unlinked tweens would end on their first step.
    bool linked = false;
    std::weak_ptr<const int> owner;
    float duration = 0;
    // Seconds into the current loop, not since the start; step() takes one duration off at each
    // loop end.
    float time = 0;
    // Total number of runs, or -1 for endless.
    int loops = 1;
    int loop = 0;
    Ease ease = Ease::OutQuad;
    bool paused = false;
    bool done = false;
    bool unscaled = false;
    std::function<void()> complete;
    std::function<void(SceneObject&, float f, Ease e)> apply;
    std::function<void(SceneObject&)> finish;
};

// -- TweenHandle --------------------------------------------------------------------------------

TweenHandle& TweenHandle::ease(Ease e) {
    if (s_) s_->ease = e;
    return *this;
}
TweenHandle& TweenHandle::on_complete(std::function<void()> fn) {
    if (s_) s_->complete = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::loops(int n) {
    // Zero becomes a single run, and any negative count becomes -1.
    if (s_) s_->loops = n < 0 ? -1 : std::max(n, 1);
    return *this;
}
TweenHandle& TweenHandle::unscaled(bool on) {
    if (s_) s_->unscaled = on;
    return *this;
}
TweenHandle& TweenHandle::link(const Component& owner) {
    if (s_) {
        s_->linked = true;
        // Holds the component's token weakly, so the link does not prolong its life. Once the
        // token expires, step() drops the tween without finish or complete.
        s_->owner = owner.life_token();
    }
    return *this;
}
void TweenHandle::pause() {
    if (s_) s_->paused = true;
}
void TweenHandle::play() {
    if (s_) s_->paused = false;
}
void TweenHandle::kill(bool complete) {
    if (!s_ || s_->done) return;
    // Set before the callbacks, so a callback that kills the same tween returns at once and
    // complete cannot run twice. If the target is gone, finish is skipped but complete still runs.
    s_->done = true;
    if (!complete) return;
    if (SceneObject* o = s_->target.get()) s_->finish(*o);
    if (s_->complete) s_->complete();
}
bool TweenHandle::is_playing() const {
    return s_ && !s_->done && !s_->paused;
}
bool TweenHandle::is_active() const {
    return s_ && !s_->done;
}
float TweenHandle::elapsed() const {
    return s_ ? s_->time : 0;
}

// -- Tweens -------------------------------------------------------------------------------------

namespace {

// Maps a difference of angles into (-180, 180], the shorter way round: 340 becomes -20.
float wrap180(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

std::shared_ptr<TweenState> new_state(SceneObject& target, float duration) {
    auto s = std::make_shared<TweenState>();
    s->target = &target;
    // A negative duration counts as zero, which makes the first unpaused step reach the end.
    s->duration = std::max(duration, 0.0f);
    return s;
}

using Vec3Setter = void (Transform::*)(const glm::vec3&);

/// Eases one local vector of the target's transform from `from` to `to`.
std::shared_ptr<TweenState> vector_tween(SceneObject& target, glm::vec3 from, glm::vec3 to,
                                         float duration, Vec3Setter set) {
    auto s = new_state(target, duration);
    // Computes from the captured start each time instead of adding to the current value, so
    // rounding does not build up and the frame rate does not alter the path.
    s->apply = [from, to, set](SceneObject& o, float f, Ease e) {
        (o.transform().*set)(from + (to - from) * ease(e, f));
    };
    s->finish = [to, set](SceneObject& o) { (o.transform().*set)(to); };
    return s;
}

}  // namespace

TweenHandle Tweens::add(std::shared_ptr<TweenState> s) {
    tweens_.push_back(s);
    return TweenHandle(std::move(s));
}

TweenHandle Tweens::rotate_local(SceneObject& target, glm::vec3 euler, float duration) {
    auto s = new_state(target, duration);
    glm::vec3 from = target.transform().local_euler_angles();
    // Each axis takes its shorter way: from 350 to 10 the difference -340 wraps to 20, and the
    // angle runs from 350 to 370 rather than back through 180.
    glm::vec3 delta{wrap180(euler.x - from.x), wrap180(euler.y - from.y),
                    wrap180(euler.z - from.z)};
    s->apply = [from, delta](SceneObject& o, float f, Ease e) {
        o.transform().set_local_euler_angles(from + delta * ease(e, f));
    };
    s->finish = [euler](SceneObject& o) { o.transform().set_local_euler_angles(euler); };
    return add(std::move(s));
}

TweenHandle Tweens::move_local(SceneObject& target, glm::vec3 to, float duration) {
    return add(vector_tween(target, target.transform().local_position(), to, duration,
                            &Transform::set_local_position));
}

TweenHandle Tweens::punch_scale(SceneObject& target, glm::vec3 punch, float duration, int vibrato,
                                float elasticity) {
    auto s = new_state(target, duration);
    glm::vec3 base = target.transform().local_scale();
    // Scales the swings to the opposite side. At 0 the odd keys equal the start, so the scale
    // returns to it without passing beyond.
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    // Half-swings out and back with shrinking reach; later swings last longer, and the last one
    // lands on the start.
    int n = std::max(2, static_cast<int>(static_cast<float>(std::max(vibrato, 0)) * duration));
    // Offsets from the starting scale at the end of each half-swing. The last one keeps its zero,
    // which brings the motion home.
    std::vector<glm::vec3> keys(static_cast<size_t>(n), glm::vec3(0));
    std::vector<float> ends(static_cast<size_t>(n));
    // Swing i takes (i + 1) / total of the time. With vibrato 10 and duration 0.5, n is 5 and
    // total is 15, so swings end at 1/15, 3/15, 6/15, 10/15 and 1, reaching 1, 0.8, 0.6, 0.4 and 0
    // before elasticity.
    float total = static_cast<float>(n) * (n + 1) / 2.0f, at = 0;
    for (int i = 0; i < n; ++i) {
        float reach = 1 - static_cast<float>(i) / n;
        if (i < n - 1) keys[static_cast<size_t>(i)] = punch * reach * (i % 2 ? -elasticity : 1.0f);
        at += static_cast<float>(i + 1) / total;
        ends[static_cast<size_t>(i)] = at;
    }
    // The running sum can miss 1 by rounding, so the end is set exactly.
    ends.back() = 1;
    s->apply = [base, keys, ends](SceneObject& o, float f, Ease e) {
        size_t i = 0;
        while (i + 1 < ends.size() && f > ends[i]) ++i;
        float start = i ? ends[i - 1] : 0;
        // Progress within the current swing. The ease is applied to each swing on its own, not to
        // the punch as a whole.
        float local = (f - start) / std::max(ends[i] - start, 1e-6f);
        glm::vec3 from = i ? keys[i - 1] : glm::vec3(0);
        o.transform().set_local_scale(base + from + (keys[i] - from) * ease(e, local));
    };
    s->finish = [base](SceneObject& o) { o.transform().set_local_scale(base); };
    return add(std::move(s));
}

int Tweens::pause_all(const SceneObject& target) {
    int n = 0;
    for (auto& t : tweens_)
        if (!t->done && t->target == &target) t->paused = true, ++n;
    return n;
}

int Tweens::play_all(const SceneObject& target) {
    int n = 0;
    for (auto& t : tweens_)
        if (!t->done && t->target == &target) t->paused = false, ++n;
    return n;
}

int Tweens::kill_all(const SceneObject& target, bool complete) {
    int n = 0;
    // Uses an index because a complete callback may add tweens and move the vector's storage.
    // Killed entries stay in the list until step() removes them.
    for (size_t i = 0; i < tweens_.size(); ++i)
        if (!tweens_[i]->done && tweens_[i]->target == &target) {
            TweenHandle(tweens_[i]).kill(complete);
            ++n;
        }
    return n;
}

int Tweens::count(const SceneObject& target) const {
    int n = 0;
    for (auto& t : tweens_) n += (!t->done && t->target == &target) ? 1 : 0;
    return n;
}

int Tweens::count() const {
    int n = 0;
    for (auto& t : tweens_) n += t->done ? 0 : 1;
    return n;
}

void Tweens::step(float dt, float real_dt) {
    // Callbacks may start tweens: index, and re-read the size.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        // A copy of the pointer, so the state outlives a reallocation of the list by a callback.
        std::shared_ptr<TweenState> s = tweens_[i];
        SceneObject* o = s->target.get();
        if (s->done) continue;
        // The tween ends silently here: with the target or the linked component gone, neither
        // finish nor complete runs.
        if (!o || (s->linked && s->owner.expired())) {
            s->done = true;
            continue;
        }
        if (s->paused) continue;
        s->time += s->unscaled ? real_dt : dt;
        // One long frame can cover several loops. With duration 0.5, three loops and a first step
        // of 1.2, finish runs twice, 0.2 remains, and apply gets the fraction 0.4.
        while (!s->done && s->time >= s->duration) {
            s->finish(*o);
            if (s->loops < 0 || s->loop + 1 < s->loops) {
                ++s->loop;
                // The surplus carries into the next loop, so looping does not drift. With duration
                // 0 the loop condition still holds after this, and without the break below an
                // endless tween would never leave it.
                s->time = s->duration > 0 ? s->time - s->duration : 0;
                if (s->duration <= 0) break;  // a zero-length loop takes one step per loop
            } else {
                // Marked done before the callback, so its handle already reads as inactive there.
                s->done = true;
                if (s->complete) s->complete();
            }
        }
        // A tween still running here with time above 0 has a positive duration, so the division is
        // defined. At exactly 0 after a loop end, the end value stays for this frame.
        if (!s->done && s->time > 0) s->apply(*o, s->time / s->duration, s->ease);
    }
    std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& s) { return s->done; });
}

void Tweens::clear() {
    // Drops the tweens where they stand, without finish or complete.
    tweens_.clear();
}

}  // namespace ls
