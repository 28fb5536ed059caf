/*
 * Runs coroutines as timed sequences, along with plain scheduled calls. A SequenceState owns the
 * outermost coroutine and remembers the innermost suspended one, which is where resuming
 * continues. Each wait puts an entry in the scaled, real or next-frame queue, and run_due resumes
 * what has come due. Entries carry a rising order number, which holds work made during a run over
 * to the next, and a wait number, which makes entries of stopped sequences harmless. Coroutine
 * frames come from per-thread free lists.
 */
#include "platform/sequence.h"

#include <algorithm>
#include <cstddef>

#include "platform/log.h"

namespace ls {

namespace {

// Frames up to kPooledFrame bytes, by size class of kFrameStep bytes; what is freed waits in its
// class's list for the next frame of that size (never handed back: a frame freed while the
// program exits must still find its list). Under AddressSanitizer frames are plain allocations,
// so a use after free still shows.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kPooledFrame = 2048;

// The link is stored in the freed frame itself, so the lists need no memory of their own.
struct FreeFrame {
    FreeFrame* next;
};

struct FramePool {
    FreeFrame* lists[kPooledFrame / kFrameStep] = {};
};
thread_local FramePool t_frames;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif

// Rounds up to whole steps, counted from 0: 1 to 64 bytes give class 0, 65 gives 1 and 2048 gives
// 31, the last list. A size of 0 would wrap around, so callers rule it out first.
std::size_t frame_class(std::size_t size) {
    return (size + kFrameStep - 1) / kFrameStep - 1;
}

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
    if (!kPoolFrames || size == 0 || size > kPooledFrame) return ::operator new(size);
    std::size_t c = frame_class(size);
    if (FreeFrame* f = t_frames.lists[c]) {
        t_frames.lists[c] = f->next;
        return f;
    }
    // Allocates the full class size, so the block can serve any later frame of its class: 100
    // bytes are class 1 and take 128.
    return ::operator new((c + 1) * kFrameStep);
}

// The size test must match the one in operator new, or a plain allocation smaller than its class
// could enter a list.
void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!kPoolFrames || size == 0 || size > kPooledFrame) return ::operator delete(frame);
    auto* f = static_cast<FreeFrame*>(frame);
    std::size_t c = frame_class(size);
    f->next = t_frames.lists[c];
    t_frames.lists[c] = f;
}

// The finished frame is not destroyed here, because resume() still has to read the root's error.
// Returning the no-op handle gives control back to resume().
std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    if (auto c = h.promise().continuation) return c;  // a nested step returns to its parent
    if (SequenceState* root = h.promise().root) root->done = true;
    return std::noop_coroutine();
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = std::exchange(o.h_, {});
    }
    return *this;
}

Sequence::~Sequence() {
    if (h_) h_.destroy();
}

// Passing the root down lets a wait at any depth find its SequenceState. Returning the child's
// handle runs it at once.
std::coroutine_handle<> Sequence::await_suspend(Handle parent) noexcept {
    h_.promise().root = parent.promise().root;
    h_.promise().continuation = parent;
    return h_;
}

// Rethrows a nested step's error inside the sequence that awaited it, which can catch it like any
// other exception.
void Sequence::await_resume() {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
}

void SequenceState::stop() {
    if (done || stopped) return;
    stopped = true;
    ++wait_id;
    // A coroutine must not be destroyed while it is executing. When a sequence stops itself, only
    // the flag is set and resume() destroys the frame once control is back.
    if (!running && root) {
        root.destroy();
        root = {};
    }
}

SequenceState::~SequenceState() {
    if (root) root.destroy();
}

bool SequenceHandle::running() const {
    auto s = state_.lock();
    return s && !s->done && !s->stopped;
}

void SequenceHandle::stop() {
    if (auto s = state_.lock()) s->stop();
}

void WaitAwaiter::await_suspend(Sequence::Handle h) {
    SequenceState* root = h.promise().root;
    root->scheduler->suspend(*root, h, seconds, clock);
}

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() {
    clear();
}

// Sets up the state without running any of the sequence, so a caller can store it before begin().
// An empty Sequence gives a state that is already done.
std::shared_ptr<SequenceState> Scheduler::prepare(Sequence s, Component* owner) {
    auto state = std::make_shared<SequenceState>();
    state->owner = owner;
    state->scheduler = this;
    state->root = s.release();
    if (!state->root) {
        state->done = true;
        return state;
    }
    state->root.promise().root = state.get();
    state->leaf = state->root;
    return state;
}

void Scheduler::begin(const std::shared_ptr<SequenceState>& state) {
    if (state->done || state->stopped || !state->root) return;
    resume(*state);
}

std::shared_ptr<SequenceState> Scheduler::start(Sequence s, Component* owner) {
    auto state = prepare(std::move(s), owner);
    // With no owner, the scheduler itself keeps the state so that clear() can stop it. Finished
    // ones are pruned at each such start, which keeps the list from growing without end.
    if (!owner && !state->done) {
        prune_unowned();
        unowned_.push_back(state);
    }
    begin(state);
    return state;
}

void Scheduler::prune_unowned() {
    std::erase_if(unowned_, [](const auto& s) { return s->done || s->stopped; });
}

// Runs the innermost coroutine until its next wait or its end. An error that reaches the root is
// logged here and does not pass to the caller; a finished or stopped sequence then loses its
// frame.
void Scheduler::resume(SequenceState& st) {
    SequenceState* s = &st;  // kept alive by the caller (a queue entry or the owner's list)
    s->running = true;
    s->leaf.resume();
    s->running = false;
    if (!s->root) return;
    if (s->done) {
        if (auto err = s->root.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& e) {
                log_line(std::string("sequence ended by an error: ") + e.what());
            } catch (...) {
                log_line("sequence ended by an unknown error");
            }
        }
    }
    if (s->done || s->stopped) {
        s->root.destroy();
        s->root = {};
    }
}

void Scheduler::suspend(SequenceState& state, std::coroutine_handle<> leaf, double seconds,
                        WaitAwaiter::Clock clock) {
    state.leaf = leaf;
    // The entry shares ownership of the state while it waits. It records the new wait_id: if this
    // wait is number 1, stop() raises the id to 2 and resume_entry ignores the entry.
    Entry e{0, next_order_++, state.shared_from_this(), ++state.wait_id, {}};
    switch (clock) {
        case WaitAwaiter::Clock::Scaled:
            e.due = now_ + seconds;
            scaled_.push(std::move(e));
            break;
        case WaitAwaiter::Clock::Real:
            e.due = real_now_ + seconds;
            real_.push(std::move(e));
            break;
        case WaitAwaiter::Clock::NextFrame:
            frames_.push_back(std::move(e));
            break;
    }
}

std::shared_ptr<ScheduledCall> Scheduler::schedule(std::shared_ptr<ScheduledCall> call,
                                                   double delay) {
    scaled_.push(Entry{now_ + delay, next_order_++, {}, 0, call});
    return call;
}

void Scheduler::resume_entry(const Entry& e) {
    SequenceState* s = e.seq.get();
    if (!s || s->stopped || s->done || s->wait_id != e.wait_id || !s->root) return;
    resume(*s);
}

// Growth copies the entries out in queue order. With 16 full slots and head at 5, slot 5 moves to
// index 0 and slot 4 to index 15, so head restarts at 0.
void Scheduler::Ring::push_back(Entry e) {
    if (count == slots.size()) {
        std::vector<Entry> grown(std::max<size_t>(16, slots.size() * 2));
        for (size_t i = 0; i < count; ++i) grown[i] = std::move(slots[(head + i) % slots.size()]);
        slots = std::move(grown);
        head = 0;
    }
    slots[(head + count) % slots.size()] = std::move(e);
    ++count;
}

// The ring must not be empty.
Scheduler::Entry Scheduler::Ring::pop_front() {
    Entry e = std::move(slots[head]);
    head = (head + 1) % slots.size();
    --count;
    return e;
}

// Entries that arrive in order go to the lane, a cheap sorted ring; only those that would break
// its order go to the heap. Due times 1.0, 1.5, 1.2, 2.0 put just 1.2 in the heap.
void Scheduler::Queue::push(Entry e) {
    if (lane.empty() || !(lane.back() > e))
        lane.push_back(std::move(e));
    else
        heap.push(std::move(e));
}

const Scheduler::Entry& Scheduler::Queue::top() const {
    if (lane.empty()) return heap.top();
    if (heap.empty()) return lane.front();
    return heap.top() > lane.front() ? lane.front() : heap.top();
}

// Must choose between lane and heap exactly as top() does, since run_queue checks top() and then
// pops.
Scheduler::Entry Scheduler::Queue::pop() {
    if (!lane.empty() && (heap.empty() || heap.top() > lane.front())) {
        return lane.pop_front();
    }
    Entry e = std::move(const_cast<Entry&>(heap.top()));  // popped at once; never read again
    heap.pop();
    return e;
}

void Scheduler::run_queue(Queue& q, double now, uint64_t order_limit) {
    constexpr double kEpsilon = 1e-9;
    std::vector<Entry>& later = later_;  // due, but made during this phase: next frame
    while (!q.empty()) {
        // The tolerance absorbs rounding in summed times: 0.1 + 0.2 comes out slightly above 0.3
        // but still counts as due at 0.3.
        if (q.top().due > now + kEpsilon) break;
        Entry e = q.pop();
        // Without this limit a call with interval 0 would be due again at once and the loop would
        // not end.
        if (e.order >= order_limit) {
            later.push_back(std::move(e));
            continue;
        }
        if (e.call) {
            if (e.call->cancelled) continue;
            // A repeat is queued before fn runs and counts from its due time, so lateness does not
            // add up: due at 1.0 with interval 0.5 and run at 1.2, it is next due at 1.5, not 1.7.
            // After a long frame it still runs only once per pass.
            if (e.call->interval >= 0)
                scaled_.push(Entry{e.due + e.call->interval, next_order_++, {}, 0, e.call});
            else
                e.call->cancelled = true;  // a one-shot call is spent
            e.call->fn();  // `e` keeps the call alive if it cancels or reschedules itself
            continue;
        }
        resume_entry(e);
    }
    for (auto& e : later) q.push(std::move(e));
    later.clear();
}

void Scheduler::run_due(double now, double real_now) {
    now_ = now;
    real_now_ = real_now;
    // Taken before anything resumes, so a wait or call made in any of the three phases below has
    // an order at or above it.
    uint64_t limit = next_order_;
    std::swap(frames_, frames_due_);  // waits made while these resume go to the next frame
    for (auto& e : frames_due_) resume_entry(e);
    frames_due_.clear();
    run_queue(scaled_, now, limit);
    run_queue(real_, real_now, limit);
}

void Scheduler::clear() {
    scaled_ = Queue();
    real_ = Queue();
    frames_.clear();
    frames_due_.clear();
    for (auto& s : unowned_) s->stop();
    unowned_.clear();
}

}  // namespace ls
