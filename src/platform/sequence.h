// Timed sequences: C++20 coroutines owned by a component, resumed by the world's scheduler.
//
//   Sequence gameManager::FailSequence() {
//       time().set_scale(1);
//       co_await wait(1.0f);        // scaled seconds; frozen while the time scale is 0
//       co_await wait_real(0.5f);   // real seconds
//       co_await next_frame();
//       co_await OtherSequence();   // runs a nested sequence to its end
//   }
//
// Starting one (`Component::start_sequence`) runs it at once up to its first wait. Sequences stop
// with their owner's deactivation or destruction, and with a scene unload unless the owner is kept
// across loads. Take coroutine parameters by value: a reference to a temporary dangles after the
// first suspension.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <utility>
#include <vector>

namespace ls {

class Component;
class Scheduler;
struct SequenceState;

class [[nodiscard]] Sequence {
  public:
    struct promise_type {
        SequenceState* root = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        /// Frames come from per-size free lists, so a sequence that awaits a nested one every
        /// cycle allocates nothing once warm.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    ~Sequence();

    /// Awaiting a sequence from another one runs it as a nested step to its end.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle release() { return std::exchange(h_, {}); }

  private:
    Handle h_;
};

/// Shared state of one started sequence (the root coroutine and the frame to resume next).
struct SequenceState : std::enable_shared_from_this<SequenceState> {
    Component* owner = nullptr;
    Scheduler* scheduler = nullptr;
    Sequence::Handle root;
    std::coroutine_handle<> leaf;
    uint64_t wait_id = 0;  // bumped on every suspension; stale queue entries are skipped
    bool done = false;
    bool stopped = false;
    bool running = false;  // inside resume(): destroying the frame now would be undefined
    /// Stops the sequence; the frame is destroyed at once, or when it next suspends if running.
    void stop();
    ~SequenceState();
};

/// A handle to a started sequence, for stopping it early.
class SequenceHandle {
  public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::weak_ptr<SequenceState> s) : state_(std::move(s)) {}
    /// Whether the sequence has neither finished nor been stopped.
    bool running() const;
    /// Stops the sequence (its frame is destroyed at once); harmless when not running.
    void stop();

  private:
    std::weak_ptr<SequenceState> state_;
};

struct WaitAwaiter {
    double seconds;
    enum class Clock { Scaled, Real, NextFrame } clock;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

/// Suspends for `seconds` of scaled game time (a wait of 0 resumes in the next frame).
inline WaitAwaiter wait(float seconds) {
    return {seconds, WaitAwaiter::Clock::Scaled};
}
/// Suspends for `seconds` of real time, whatever the time scale.
inline WaitAwaiter wait_real(float seconds) {
    return {seconds, WaitAwaiter::Clock::Real};
}
/// Suspends until the next frame's sequence phase.
inline WaitAwaiter next_frame() {
    return {0, WaitAwaiter::Clock::NextFrame};
}

/// A one-shot or repeating call on scaled time, owned by a component.
struct ScheduledCall {
    Component* owner = nullptr;
    std::string name;
    std::function<void()> fn;
    double interval = -1;  // < 0: once
    bool cancelled = false;
};

/// Resumes due sequences and runs due scheduled calls, in due-time order, then start order.
/// Entries that fall due while the phase runs wait for the next frame's phase.
class Scheduler {
  public:
    Scheduler();
    ~Scheduler();

    /// Takes `s`, runs it at once up to its first suspension, and returns its state. The caller
    /// keeps the state alive (a component's list); with no owner the scheduler keeps it.
    std::shared_ptr<SequenceState> start(Sequence s, Component* owner);
    /// The two halves of start(): take the coroutine, then run it to its first suspension
    /// (an owner registers the state in between, so the sequence can stop itself).
    std::shared_ptr<SequenceState> prepare(Sequence s, Component* owner);
    void begin(const std::shared_ptr<SequenceState>& state);
    /// Queues a suspended sequence to resume after `seconds` on the given clock.
    void suspend(SequenceState& state, std::coroutine_handle<> leaf, double seconds,
                 WaitAwaiter::Clock clock);
    /// Schedules `call` after `delay` scaled seconds.
    std::shared_ptr<ScheduledCall> schedule(std::shared_ptr<ScheduledCall> call, double delay);

    /// Sets the clocks that new waits count from (the world calls it as each frame begins).
    void set_now(double now, double real_now) {
        now_ = now;
        real_now_ = real_now;
    }
    /// Runs everything due at scaled time `now` and real time `real_now`.
    void run_due(double now, double real_now);
    /// Stops every sequence and cancels every call (world teardown).
    void clear();

    size_t waiting_count() const { return scaled_.size() + real_.size() + frames_.size(); }

  private:
    struct Entry {
        double due;
        uint64_t order;
        std::shared_ptr<SequenceState> seq;  // kept alive until the entry is popped
        uint64_t wait_id;
        std::shared_ptr<ScheduledCall> call;
        bool operator>(const Entry& o) const {
            return due != o.due ? due > o.due : order > o.order;
        }
    };
    using Heap = std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>>;
    /// First in, first out over storage that it keeps (a deque takes and frees blocks as it
    /// moves, an allocation every few waits).
    struct Ring {
        std::vector<Entry> slots;
        size_t head = 0;
        size_t count = 0;
        bool empty() const { return count == 0; }
        size_t size() const { return count; }
        const Entry& front() const { return slots[head]; }
        const Entry& back() const { return slots[(head + count - 1) % slots.size()]; }
        void push_back(Entry e);
        Entry pop_front();
    };
    /// Due-ordered entries: a heap, plus a sorted lane that takes every entry due no earlier
    /// than its last one (most waits), so the common case costs O(1) instead of O(log n).
    struct Queue {
        Heap heap;
        Ring lane;
        void push(Entry e);
        bool empty() const { return heap.empty() && lane.empty(); }
        size_t size() const { return heap.size() + lane.size(); }
        /// The earliest entry; undefined when empty.
        const Entry& top() const;
        Entry pop();
    };

    void resume(SequenceState& s);
    void resume_entry(const Entry& e);
    void run_queue(Queue& q, double now, uint64_t order_limit);
    void prune_unowned();

    Queue scaled_;
    Queue real_;
    std::vector<Entry> frames_;
    std::vector<Entry> frames_due_;  // this phase's next-frame entries; storage kept
    std::vector<Entry> later_;       // due, but made during this phase; storage kept
    std::vector<std::shared_ptr<SequenceState>> unowned_;  // sequences started with no owner
    uint64_t next_order_ = 0;
    double now_ = 0;
    double real_now_ = 0;
};

}  // namespace ls
