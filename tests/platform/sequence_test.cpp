/*
 * Pins down the frame on which coroutine sequences resume, what freezes or drops them, and how
 * named scheduled calls and seeded random ranges behave. The sequences write markers with the
 * current frame number to a trace, the tests step a harness world by frames or seconds, and the
 * trace is then compared. The fixture has already stepped once, so a sequence started first thing
 * begins on frame 1 and a wait of s seconds ends on frame 1 + 60 * s.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/reflection.h"
#include "support/harness.h"

namespace ls {
namespace {

struct Timed : Component {
    std::vector<std::string> trace;
    void note(const std::string& s) {
        trace.push_back(s + "@" + std::to_string(time().frame_count()));
    }

    Sequence Waits(float s) {
        note("begin");
        co_await wait(s);
        note("end");
    }
    Sequence RealWait(float s) {
        co_await wait_real(s);
        note("real");
    }
    Sequence Inner() {
        note("inner-begin");
        co_await wait(0.5f);
        note("inner-end");
    }
    Sequence Outer() {
        co_await Inner();
        note("outer-after");
        co_await next_frame();
        note("outer-next");
    }
    Sequence StopsItself() {
        note("a");
        // The stop comes from inside the running body, which still goes on to its next co_await;
        // from there it is not resumed, so the last marker stays out of the trace.
        stop_all_sequences();
        co_await wait(0.1f);
        note("never");
    }
};

struct Sequences : ::testing::Test {
    Sequences() {
        // Registration has to come before the load, because the JSON names the component type by
        // this string.
        TypeRegistry::global().add<Timed>("Timed");
        h.load(R"({ "objects": [ { "name": "T", "components": [ { "type": "Timed" } ] } ] })");
        h.step();  // start phase
    }
    test::Harness h;
    Timed& t() { return h.get<Timed>("/T"); }
};

TEST_F(Sequences, StartedSequenceRunsAtOnceAndAOneSecondWaitResumesOnThe60thFrame) {
    t().start_sequence(t().Waits(1.0f));
    EXPECT_EQ(t().trace, (std::vector<std::string>{"begin@1"}));
    h.step(59);
    EXPECT_EQ(t().trace.size(), 1u) << "not before the 60th frame";
    h.step();
    EXPECT_EQ(t().trace.back(), "end@61");
}

TEST_F(Sequences, ScaledWaitsFreezeAtScaleZeroWhileRealWaitsGoOn) {
    t().start_sequence(t().Waits(0.5f));
    t().start_sequence(t().RealWait(0.5f));
    h.world().time().set_scale(0);
    // Scaled time stands still up to frame 121, while the real wait ends on 1 + 30 = 31. The
    // scaled wait still has its full 30 frames to go, hence 121 + 30 = 151.
    h.step(120);
    EXPECT_EQ(t().trace, (std::vector<std::string>{"begin@1", "real@31"}));
    h.world().time().set_scale(1);
    h.step(30);
    EXPECT_EQ(t().trace.back(), "end@151");
}

TEST_F(Sequences, NestedSequenceRunsToItsEndBeforeTheParentGoesOn) {
    t().start_sequence(t().Outer());
    h.step(30);
    h.step();
    EXPECT_EQ(t().trace, (std::vector<std::string>{"inner-begin@1", "inner-end@31",
                                                   "outer-after@31", "outer-next@32"}));
}

TEST_F(Sequences, DeactivationAndDestructionDropSequences) {
    SequenceHandle a = t().start_sequence(t().Waits(0.2f));
    EXPECT_TRUE(a.running());
    h.at("/T").set_active(false);
    EXPECT_FALSE(a.running());
    h.at("/T").set_active(true);
    h.step(30);
    EXPECT_EQ(t().trace, (std::vector<std::string>{"begin@1"}));
    SequenceHandle b = t().start_sequence(t().Waits(0.2f));
    h.world().destroy(h.at("/T"));
    EXPECT_FALSE(b.running());
    h.step(30);
}

TEST_F(Sequences, ASequenceMayStopItselfSafely) {
    t().start_sequence(t().StopsItself());
    h.step(20);
    EXPECT_EQ(t().trace, (std::vector<std::string>{"a@1"}));
}

TEST_F(Sequences, ManyWaitsOfMixedLengthsResumeByDueFrameThenStartOrder) {
    // More waits than the queue first holds, out of due order; half a frame short of a whole
    // number of frames, so each one's frame is plain.
    constexpr int kFrames[] = {30, 6, 18, 6, 42, 12, 18};
    // Each further round of seven adds 3 frames: start 8 waits 6 + 3 = 9, and the longest, start
    // 67, waits 42 + 27 = 69, well inside the 120 frames run below. Starts 1 and 3 both wait 6,
    // which tests the tie rule.
    auto frames_of = [&](int i) { return kFrames[i % 7] + 3 * (i / 7); };
    std::vector<std::pair<int, int>> resumed;  // (frame, start index)
    // The coroutines reach the captures through this lambda object, so it has to outlive them; i
    // is copied into each coroutine's own frame.
    auto one = [&](int i) -> Sequence {
        co_await wait((float(frames_of(i)) - 0.5f) / 60.0f);
        resumed.emplace_back(int(time().frame_count()), i);
    };
    for (int i = 0; i < 70; ++i) t().start_sequence(one(i));
    h.seconds(2);
    ASSERT_EQ(resumed.size(), 70u);
    EXPECT_TRUE(std::is_sorted(resumed.begin(), resumed.end())) << "by frame, then start order";
    for (auto [frame, i] : resumed) EXPECT_EQ(frame, 1 + frames_of(i)) << "sequence " << i;
}

TEST_F(Sequences, ScheduledCallsRunOnScaledTimeAndCancelByName) {
    int once = 0, repeated = 0;
    t().schedule("once", 1.0f, [&] { ++once; });
    t().repeat("tick", 0.5f, 1.0f, [&] { ++repeated; });
    h.seconds(0.5f);
    EXPECT_EQ(repeated, 1);
    h.world().time().set_scale(0);
    h.seconds(5);
    EXPECT_EQ(once, 0) << "frozen";
    h.world().time().set_scale(1);
    // Scaled time goes from 0.5 to 2.5 s: the single call fires at 1.0, the repeat at 1.5 and 2.5
    // after its first at 0.5.
    h.seconds(2);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 3);
    EXPECT_TRUE(t().is_scheduled("tick"));
    t().cancel_scheduled("tick");
    h.seconds(3);
    EXPECT_EQ(repeated, 3);
    EXPECT_FALSE(t().is_scheduled());
}

TEST(Random, RangesFollowTheirEnds) {
    Random r(7);
    bool saw_low = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "the upper end of an int range is excluded";
        saw_low |= v == 0;
        float f = r.range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(saw_low);
    // Equal ends return that value, even for ints, where excluding the upper end would leave
    // nothing to draw.
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(2.0f, 2.0f), 2.0f);
    Random a(42), b(42);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.range(0, 1000), b.range(0, 1000)) << "same seed, same run";
}

}  // namespace
}  // namespace ls
