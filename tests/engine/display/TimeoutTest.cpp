/*
 * Checks delayed calls by advancing a fake clock and running the per-frame step that fires them. A
 * call is scheduled with an owner or for a plain function, waits in creation order, and goes off
 * once its delay has passed on the engine clock, at most one for each updateTimeouts. Every
 * callback writes a line to one shared log, which fired() hands over and empties. The queue of
 * waiting calls is shared too, so each test clears it at the end, while the owners in the fixture
 * still exist.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineClock.h"
#include "engine/display/Timeout.h"
#include "tests/support/FakeClock.h"

using namespace QV;
using QV::test::FakeClock;

namespace {

// Kept outside the fixture because the plain functions below have no object to write to. It
// outlives each test, which is why SetUp clears it.
std::vector<std::string> timeoutCalls;

struct TimedOwner : HandleSupported {
    std::string name;
    explicit TimedOwner(std::string n) : name(std::move(n)) {}
    void first(int32_t argument) { timeoutCalls.push_back(name + ".first " + std::to_string(argument)); }
    void second(int32_t argument) { timeoutCalls.push_back(name + ".second " + std::to_string(argument)); }
    void again(int32_t argument) {
        timeoutCalls.push_back(name + ".again " + std::to_string(argument));
        // The new call is queued from inside the running one with no delay, so it is due at once
        // and would loop for ever if one update fired everything that is due.
        setTimeout(this, 0, &TimedOwner::again, argument + 1);
    }
    void flag(bool on) { timeoutCalls.push_back(name + (on ? ".flag on" : ".flag off")); }
};

void plain(int32_t argument) { timeoutCalls.push_back("plain " + std::to_string(argument)); }
void otherPlain(int32_t argument) { timeoutCalls.push_back("other " + std::to_string(argument)); }

class TimeoutTest : public ::testing::Test {
protected:
    void SetUp() override { timeoutCalls.clear(); }
    void TearDown() override { clearAllTimeouts(); }
    // Advances the clock, then runs one frame's delayed-call step.
    void frame(uint32_t ms) {
        clock.advance(ms);
        updateTimeouts();
    }
    std::vector<std::string> fired() {
        std::vector<std::string> out;
        // Swapping leaves the log empty, so each expectation sees only the calls made since the
        // previous one.
        out.swap(timeoutCalls);
        return out;
    }
    FakeClock clock;
    TimedOwner a{"a"}, b{"b"};
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(TimeoutTest, FiresWhenTheDelayHasPassed) {
    setTimeout(&a, 400, &TimedOwner::first, 7);
    setTimeout(&a, 50, &TimedOwner::second);  // the argument is 0 unless given
    // The call made second has the shorter delay and fires first. Time adds up to 49, 50, 399 and
    // 400 ms, so a call is due when its delay is reached exactly, not one millisecond later.
    frame(49);
    EXPECT_EQ(fired(), Lines{});
    frame(1);
    EXPECT_EQ(fired(), Lines{"a.second 0"});
    frame(349);
    EXPECT_EQ(fired(), Lines{});
    frame(1);
    EXPECT_EQ(fired(), Lines{"a.first 7"});
    frame(1000);
    EXPECT_EQ(fired(), Lines{});
}

TEST_F(TimeoutTest, AtMostOneCallPerFrameInCreationOrder) {
    setTimeout(&a, 0, &TimedOwner::first, 1);
    setTimeout(&b, 0, &TimedOwner::first, 2);
    setTimeoutFunction(&plain, 0, 3);
    updateTimeouts();
    EXPECT_EQ(fired(), Lines{"a.first 1"});
    updateTimeouts();
    EXPECT_EQ(fired(), Lines{"b.first 2"});
    updateTimeouts();
    EXPECT_EQ(fired(), Lines{"plain 3"});
    updateTimeouts();
    EXPECT_EQ(fired(), Lines{});
}

TEST_F(TimeoutTest, DueCallBehindOneStillWaitingFires) {
    // The scan has to go past a record that is not due yet; stopping at it would hold b's call
    // back until 3000 ms.
    setTimeout(&a, 3000, &TimedOwner::first, 1);
    setTimeout(&b, 500, &TimedOwner::first, 2);
    frame(500);
    EXPECT_EQ(fired(), Lines{"b.first 2"});
    frame(2500);
    EXPECT_EQ(fired(), Lines{"a.first 1"});
}

TEST_F(TimeoutTest, WaitsWhileTheClockIsPaused) {
    EngineClock::pause();
    setTimeout(&a, 500, &TimedOwner::first);
    // These 2000 ms pass while the engine clock stands still, so the full 500 ms are still to wait
    // after the resume.
    frame(2000);
    EXPECT_EQ(fired(), Lines{});
    EngineClock::resume();
    frame(499);
    EXPECT_EQ(fired(), Lines{});
    frame(1);
    EXPECT_EQ(fired(), Lines{"a.first 0"});
}

TEST_F(TimeoutTest, DeadOwnerLosesItsCallAndALaterScanFreesTheRecord) {
    // Counted before the new owner exists, so the one extra block seen below is the one its record
    // still holds.
    int32_t blocks = HandleBlock::liveBlocks;
    auto* gone = new TimedOwner("gone");
    setTimeout(&a, 0, &TimedOwner::first, 1);
    setTimeout(gone, 100, &TimedOwner::first);
    delete gone;
    frame(0);
    EXPECT_EQ(fired(), Lines{"a.first 1"});
    // The scan stopped at a's call, before the dead owner's record.
    EXPECT_EQ(HandleBlock::liveBlocks, blocks + 1);
    // No time has passed, so the record goes because its owner is dead, well before its 100 ms are
    // up.
    frame(0);
    EXPECT_EQ(HandleBlock::liveBlocks, blocks);
    frame(100);
    EXPECT_EQ(fired(), Lines{});
}

TEST_F(TimeoutTest, ACallOnAnotherObjectThanItsOwnerIsDroppedWhenThatObjectDies) {
    // A prepared record: the owner decides when it is cleared, the callback
    // object receives the call.
    auto* receiver = new TimedOwner("receiver");
    auto* spare = new TimedOwner("spare");
    // Both receivers are already counted here, so one block fewer at the end means that the dead
    // receiver's block was released.
    int32_t blocks = HandleBlock::liveBlocks;
    addTimeout(makeTimeout(&a, Callback<int32_t>::member(receiver, &TimedOwner::first), 10, 1));
    addTimeout(makeTimeout(&a, Callback<int32_t>::member(spare, &TimedOwner::second), 10, 2));
    setTimeout(&b, 10, &TimedOwner::first, 3);
    addTimeout(makeTimeout(&a, Callback<int32_t>::function(&plain), 10, 4));
    delete receiver;
    frame(10);  // the dead receiver's record is removed unheard; the next due one fires
    EXPECT_EQ(fired(), Lines{"spare.second 2"});
    updateTimeouts();
    updateTimeouts();
    updateTimeouts();
    EXPECT_EQ(fired(), (Lines{"b.first 3", "plain 4"}));
    EXPECT_EQ(HandleBlock::liveBlocks, blocks - 1) << "the record let go of the dead receiver";
    delete spare;
}

TEST_F(TimeoutTest, CallbackThatSchedulesItselfFiresOncePerFrame) {
    setTimeout(&a, 0, &TimedOwner::again, 1);
    setTimeout(&b, 10, &TimedOwner::first, 9);
    // The first update fires 1 and queues 2 behind b. The second passes b, which is not due, fires
    // 2 and queues 3. After 10 ms b is due and stands ahead of 3.
    updateTimeouts();
    updateTimeouts();
    frame(10);  // b's call was made before the rescheduled one, so it goes first
    updateTimeouts();
    EXPECT_EQ(fired(), (Lines{"a.again 1", "a.again 2", "b.first 9", "a.again 3"}));
}

TEST_F(TimeoutTest, NegativeDelayNeverComesDue) {
    // As an unsigned number -1 is 4294967295 ms, far above the 360000000 ms that the loop lets
    // pass. Adding it to a 32-bit time would wrap round to the past and fire at once.
    setTimeout(&a, static_cast<uint32_t>(-1), &TimedOwner::first);
    setTimeoutFunction(&plain, static_cast<uint32_t>(-500), 1);
    for (int i = 0; i < 100; ++i) frame(3'600'000);  // 100 hours
    EXPECT_EQ(fired(), Lines{});
}

TEST_F(TimeoutTest, ClearTimeoutRemovesOnlyThatOwnerAndMember) {
    setTimeout(&a, 0, &TimedOwner::first, 1);
    setTimeout(&a, 0, &TimedOwner::second, 2);
    setTimeout(&b, 0, &TimedOwner::first, 3);
    setTimeout(&a, 0, &TimedOwner::first, 4);
    // Both of a's calls to first go, although another call lies between them. Its call to second
    // stays, and so does b's call to the same member.
    clearTimeout(&a, &TimedOwner::first);
    for (int i = 0; i < 4; ++i) updateTimeouts();
    EXPECT_EQ(fired(), (Lines{"a.second 2", "b.first 3"}));
}

TEST_F(TimeoutTest, ClearTimeoutsOfRemovesByOwnerByFunctionOrEveryOwnerless) {
    auto* gone = new TimedOwner("gone");
    // The pointer is captured by reference, so once it is set to null the later rounds leave out
    // the fifth call instead of using a deleted object.
    auto schedule = [&] {
        setTimeout(&a, 0, &TimedOwner::first, 1);
        setTimeout(&b, 0, &TimedOwner::first, 2);
        setTimeoutFunction(&plain, 0, 3);
        setTimeoutFunction(&otherPlain, 0, 4);
        if (gone) setTimeout(gone, 0, &TimedOwner::first, 5);
    };
    auto drain = [&] {
        // One update fires one call at most, so six are enough to empty a queue of five.
        for (int i = 0; i < 6; ++i) updateTimeouts();
        return fired();
    };

    schedule();
    clearTimeoutsOf(&a);
    EXPECT_EQ(drain(), (Lines{"b.first 2", "plain 3", "other 4", "gone.first 5"}));

    schedule();
    clearTimeoutsOf(&plain);
    EXPECT_EQ(drain(), (Lines{"a.first 1", "b.first 2", "other 4", "gone.first 5"}));

    schedule();
    delete gone;
    gone = nullptr;
    clearTimeoutsOf(nullptr);  // the plain functions and the dead owner's call
    EXPECT_EQ(drain(), (Lines{"a.first 1", "b.first 2"}));

    schedule();
    // The cast makes this a null object pointer. It clears the ownerless calls just as the bare
    // nullptr does.
    clearTimeoutsOf(static_cast<HandleSupported*>(nullptr));
    EXPECT_EQ(drain(), (Lines{"a.first 1", "b.first 2"}));

    schedule();
    clearAllTimeouts();
    EXPECT_EQ(drain(), Lines{});
}

TEST_F(TimeoutTest, CallbackMayClearCallsAndNarrowerArgumentsArrive) {
    struct Clearer : HandleSupported {
        TimedOwner* other;
        explicit Clearer(TimedOwner* o) : other(o) {}
        // Removes a record from the queue while updateTimeouts is still running this callback, so
        // the scan must not rely on the queue being unchanged afterwards.
        void clear(int32_t) { clearTimeoutsOf(other); }
    } clearer(&b);
    setTimeout(&clearer, 0, &Clearer::clear);
    setTimeout(&b, 0, &TimedOwner::first, 1);
    // The argument is given as an integer and reaches the callback as a bool: 1 arrives as true
    // and 0 as false.
    setTimeout(&a, 0, &TimedOwner::flag, 1);
    setTimeout(&a, 0, &TimedOwner::flag, 0);
    for (int i = 0; i < 4; ++i) updateTimeouts();
    EXPECT_EQ(fired(), (Lines{"a.flag on", "a.flag off"}));
}

TEST_F(TimeoutTest, NullOwnerOrFunctionSchedulesNothing) {
    setTimeout(static_cast<TimedOwner*>(nullptr), 0, &TimedOwner::first);
    setTimeoutFunction(nullptr, 0, 1);
    addTimeout(nullptr);
    // One update is enough, since with no delay any record that had been queued would fire now.
    updateTimeouts();
    EXPECT_EQ(fired(), Lines{});
}
