/*
 * Spreads a list of jobs over threads that draw the next index from one shared atomic counter, the
 * calling thread among them.
 */
#include "tools/ParallelJobs.h"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <thread>

namespace QV::sample {

bool runJobs(const std::vector<std::function<void()>>& jobs, unsigned threads) {
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    const auto work = [&] {
        for (size_t job = next++; job < jobs.size(); job = next++) {
            try {
                jobs[job]();
            } catch (const std::exception& e) {
                std::cerr << "a part of the data failed: " << e.what() << "\n";
                ok = false;
            }
        }
    };
    std::vector<std::thread> workers;
    // Zero threads counts as one, and the loop below starts at 1 because the caller is a worker
    // too.
    const size_t count = std::min<size_t>(std::max(threads, 1u), jobs.size());
    for (size_t i = 1; i < count; ++i) workers.emplace_back(work);
    work();
    for (std::thread& worker : workers) worker.join();
    return ok;
}

}  // namespace QV::sample
