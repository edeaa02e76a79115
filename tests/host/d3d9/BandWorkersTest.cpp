#include "host/d3d9/BandWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace QV::host::d3d9 {
namespace {

TEST(BandWorkers, EveryTaskRunsOnceAndAllHaveFinishedWhenRunReturns) {
    for (int32_t threads : {1, 3, 8}) {
        BandWorkers workers(threads);
        EXPECT_EQ(workers.threads(), threads);
        std::vector<std::atomic<int32_t>> calls(64);
        for (int32_t round = 0; round < 300; ++round) {
            // Rounds of one task, of fewer tasks than threads and of many more.
            const int32_t tasks = round % 3 == 0 ? 1 : (round % 3 == 1 ? 2 : 64);
            for (auto& c : calls) c.store(0);
            workers.run(tasks, [&](int32_t i) { calls[i].fetch_add(1); });
            for (int32_t i = 0; i < 64; ++i) ASSERT_EQ(calls[i].load(), i < tasks ? 1 : 0) << threads << " " << round;
        }
        workers.run(0, [&](int32_t) { FAIL() << "no task to run"; });
    }
}

TEST(BandWorkers, EveryThreadIsWokenForARound) {
    // Each task waits until as many are running at once as there are
    // threads: a worker left asleep keeps the round from ending. A round
    // started is the workers' alone, so it has one task fewer.
    for (int32_t threads : {4, 8}) {
        for (const bool started : {false, true}) {
            BandWorkers workers(threads);
            const int32_t tasks = started ? threads - 1 : threads;
            std::mutex lock;
            std::set<std::thread::id> seen;
            std::atomic<int32_t> waiting{0};
            const std::function<void(int32_t)> task = [&](int32_t) {
                waiting.fetch_add(1);
                while (waiting.load() < tasks) std::this_thread::yield();
                std::lock_guard<std::mutex> guard(lock);
                seen.insert(std::this_thread::get_id());
            };
            if (started) {
                workers.start(tasks, task);
                while (!workers.idle()) std::this_thread::yield();
                workers.wait();
            } else {
                workers.run(tasks, task);
            }
            EXPECT_EQ(seen.size(), static_cast<size_t>(tasks)) << threads << " " << started;
            EXPECT_EQ(seen.count(std::this_thread::get_id()), started ? 0u : 1u) << threads << " " << started;
        }
    }
}

// Rounds that need every thread at once, run and started, coming back to
// back (the workers wait awake for them) and after pauses long enough for
// the workers to fall asleep: none is left out of a round either way.
TEST(BandWorkers, EveryThreadJoinsRoundsBackToBackAndAfterAPause) {
    for (int32_t threads : {4, 8}) {
        BandWorkers workers(threads);
        std::atomic<int32_t> waiting{0};
        const std::function<void(int32_t)> task = [&](int32_t) {
            waiting.fetch_add(1);
            while (waiting.load() < threads) std::this_thread::yield();
        };
        for (int32_t round = 0; round < 40; ++round) {
            if (round % 5 == 4) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            waiting.store(0);
            if (round % 2 == 0) {
                workers.run(threads, task);
            } else {
                workers.start(threads, task);
                workers.wait();
            }
            ASSERT_EQ(waiting.load(), threads) << threads << " " << round;
        }
    }
}

// Workers let go right after a round, many times over: each must see that
// it is told to stop, whatever it was doing when the round ended (waiting
// awake, or just woken for it and not yet back to sleep).
TEST(BandWorkers, WorkersLetGoRightAfterARoundAllStop) {
    std::atomic<int32_t> calls{0};
    const std::function<void(int32_t)> task = [&](int32_t) { calls.fetch_add(1); };
    for (int32_t i = 0; i < 200; ++i) {
        BandWorkers workers(8);
        workers.run(i % 2 ? 8 : 64, task);
        if (i % 3 == 0) {
            workers.start(8, task);
            workers.wait();
        }
    }
    EXPECT_EQ(calls.load(), 100 * 8 + 100 * 64 + 67 * 8);
}

// A round started runs on the workers while the caller goes on; wait takes
// what they have not, and returns with every task run once.
TEST(BandWorkers, ARoundStartedRunsBesideTheCallerAndIsAllDoneWhenWaitReturns) {
    for (int32_t threads : {2, 8}) {
        BandWorkers workers(threads);
        workers.wait();
        EXPECT_TRUE(workers.idle());
        std::vector<std::atomic<int32_t>> calls(64);
        std::atomic<bool> callerWent{false};
        std::atomic<int32_t> beforeCaller{0};
        const std::function<void(int32_t)> task = [&](int32_t i) {
            if (!callerWent.load()) beforeCaller.fetch_add(1);
            calls[i].fetch_add(1);
        };
        for (int32_t round = 0; round < 200; ++round) {
            const int32_t tasks = round % 2 ? 3 : 64;
            for (auto& c : calls) c.store(0);
            callerWent.store(false);
            beforeCaller.store(0);
            workers.start(tasks, task);
            // The first round is left to the workers alone.
            if (round == 0) {
                while (!workers.idle()) std::this_thread::yield();
                EXPECT_EQ(beforeCaller.load(), tasks);
            }
            callerWent.store(true);
            workers.wait();
            EXPECT_TRUE(workers.idle());
            for (int32_t i = 0; i < 64; ++i) ASSERT_EQ(calls[i].load(), i < tasks ? 1 : 0) << threads << " " << round;
        }
        // A round of the caller's own still runs whole after those.
        for (auto& c : calls) c.store(0);
        workers.run(64, [&](int32_t i) { calls[i].fetch_add(1); });
        for (int32_t i = 0; i < 64; ++i) ASSERT_EQ(calls[i].load(), 1);
    }
}

}  // namespace
}  // namespace QV::host::d3d9
