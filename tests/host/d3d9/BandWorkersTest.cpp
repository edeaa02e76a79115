#include "host/d3d9/BandWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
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

TEST(BandWorkers, TasksRunOnTheWorkersBesideTheCaller) {
    BandWorkers workers(4);
    std::mutex lock;
    std::set<std::thread::id> seen;
    std::atomic<int32_t> waiting{0};
    // Each of the first four tasks waits until four are running at once.
    workers.run(4, [&](int32_t) {
        waiting.fetch_add(1);
        while (waiting.load() < 4) std::this_thread::yield();
        std::lock_guard<std::mutex> guard(lock);
        seen.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen.count(std::this_thread::get_id()));
}

}  // namespace
}  // namespace QV::host::d3d9
