/*
 * Switches a component on and off and keeps lists of the sequences and delayed calls it owns. The
 * work itself runs in the world's scheduler, which receives the same shared state objects that are
 * listed here, so marking or stopping an entry through this side reaches the scheduler's work too.
 * Finished entries stay listed until a later start or cancel sweeps them out.
 */
#include "platform/component.h"

#include <algorithm>

#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

Component::Component() : life_(std::make_shared<int>(0)) {}
Component::~Component() {
    for (auto& s : sequences_) s->stop();
}

Transform& Component::transform() const {
    return object_->transform();
}
World& Component::world() const {
    return object_->world();
}
const std::string& Component::type_name() const {
    static const std::string unknown = "(unregistered)";
    return type_ ? type_->name : unknown;
}

bool Component::is_active_and_enabled() const {
    return enabled_ && !destroyed_ && object_->active_in_hierarchy();
}

bool Component::receives_hooks() const {
    return started_ && enable_notified_ && !destroyed_ && object_->active_in_hierarchy_;
}

void Component::set_enabled(bool on) {
    if (enabled_ == on || destroyed_) return;
    enabled_ = on;
    // With the object detached or inactive only the flag changes; no hook runs here.
    if (!object_->attached_ || !object_->active_in_hierarchy_) return;
    if (on && !enable_notified_) {
        if (!created_) {
            created_ = true;
            on_create();
        }
        // on_create is game code and may have destroyed, disabled or deactivated this component,
        // so the conditions are tested again before on_enable.
        if (destroyed_ || !enabled_ || !object_->active_in_hierarchy_) return;
        // Set before the hook, so that a set_enabled(false) made inside on_enable still gets its
        // on_disable.
        enable_notified_ = true;
        on_enable();
        object_->world().queue_start(*this);
    } else if (!on && enable_notified_) {
        enable_notified_ = false;
        on_disable();
    }
}

SequenceHandle Component::start_sequence(Sequence s) {
    if (destroyed_ || !object_->active_in_hierarchy()) {
        // Like a sequence started on an inactive object: it never runs.
        log_line("start_sequence on inactive " + object_->path() + "#" + type_name() + " ignored");
        return {};
    }
    std::erase_if(sequences_, [](const auto& st) { return st->done || st->stopped; });
    auto& scheduler = world().scheduler();
    auto state = scheduler.prepare(std::move(s), this);
    if (state->done) return {};
    // Listed before it begins: the first stretch runs inside begin(), and a stop_all_sequences()
    // made there must find it.
    sequences_.push_back(state);
    scheduler.begin(state);
    return SequenceHandle(state);
}

void Component::stop_all_sequences() {
    // The list is moved out first, so code that runs during a stop can change sequences_ without
    // upsetting this loop.
    auto list = std::move(sequences_);
    sequences_.clear();
    for (auto& s : list) s->stop();
}

void Component::schedule(std::string name, float delay, std::function<void()> fn) {
    // The negative interval marks a call that does not repeat.
    repeat(std::move(name), delay, -1.0f, std::move(fn));
}

void Component::repeat(std::string name, float delay, float interval, std::function<void()> fn) {
    if (destroyed_) return;
    std::erase_if(calls_, [](const auto& c) { return c->cancelled; });
    auto call = std::make_shared<ScheduledCall>();
    call->owner = this;
    call->name = std::move(name);
    call->interval = interval;
    call->fn = std::move(fn);
    calls_.push_back(call);
    world().scheduler().schedule(call, delay < 0 ? 0 : delay);
}

void Component::cancel_scheduled(const std::string& name) {
    // Erasing alone would only drop this component's pointer; the flag is what other holders of
    // the call can see.
    for (auto& c : calls_)
        if (name.empty() || c->name == name) c->cancelled = true;
    std::erase_if(calls_, [](const auto& c) { return c->cancelled; });
}

bool Component::is_scheduled(const std::string& name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const auto& c) {
        return !c->cancelled && (name.empty() || c->name == name);
    });
}

}  // namespace ls
