#include "host/d3d9/BandWorkers.h"

#include <algorithm>

namespace QV::host::d3d9 {

BandWorkers::BandWorkers(int32_t threads) {
    for (int32_t i = 1; i < threads; ++i) workers_.emplace_back([this] { workerLoop(); });
}

BandWorkers::~BandWorkers() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void BandWorkers::run(int32_t tasks, const std::function<void(int32_t)>& task) {
    if (tasks <= 0) return;
    uint32_t round = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        round = ++round_;
        tasks_ = tasks;
        task_ = &task;
        finished_.store(0);
        next_.store(uint64_t{round} << 32);
    }
    // As many workers as there are tasks beyond the caller's first.
    const size_t helpers = std::min(workers_.size(), static_cast<size_t>(tasks - 1));
    if (helpers == workers_.size()) {
        wake_.notify_all();
    } else {
        for (size_t i = 0; i < helpers; ++i) wake_.notify_one();
    }
    drain(round, tasks, &task);
    std::unique_lock<std::mutex> guard(lock_);
    done_.wait(guard, [&] { return finished_.load() == tasks; });
}

void BandWorkers::drain(uint32_t round, int32_t tasks, const std::function<void(int32_t)>* task) {
    uint64_t claim = next_.load();
    for (;;) {
        if (static_cast<uint32_t>(claim >> 32) != round || static_cast<int32_t>(claim & 0xffffffffu) >= tasks) return;
        if (!next_.compare_exchange_weak(claim, claim + 1)) continue;
        (*task)(static_cast<int32_t>(claim & 0xffffffffu));
        if (finished_.fetch_add(1) + 1 == tasks) {
            std::lock_guard<std::mutex> guard(lock_);
            done_.notify_all();
        }
        claim = next_.load();
    }
}

void BandWorkers::workerLoop() {
    uint32_t seen = 0;
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        wake_.wait(guard, [&] { return stop_ || round_ != seen; });
        if (stop_) return;
        seen = round_;
        const uint32_t round = round_;
        const int32_t tasks = tasks_;
        const std::function<void(int32_t)>* task = task_;
        guard.unlock();
        drain(round, tasks, task);
        guard.lock();
    }
}

}  // namespace QV::host::d3d9
