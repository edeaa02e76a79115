#include "host/d3d9/BandWorkers.h"

#include <algorithm>
#include <chrono>

namespace QV::host::d3d9 {

namespace {
// Each thread that joins a round wakes this many more: eight threads are all
// awake after three steps, and the caller makes only two of the calls.
constexpr int32_t WAKES_PER_THREAD = 2;
// How long a thread waits awake before it sleeps. It yields as it waits, so
// that on a busy processor the others run (and a virtual machine's host,
// which may take a loop of pauses for a thread waiting on a lock, does not
// put it aside).
constexpr std::chrono::microseconds AWAKE_WAIT{200};
// The calling thread's place among the threads.
thread_local int32_t threadPlace = 0;
}  // namespace

BandWorkers::BandWorkers(int32_t threads) {
    for (int32_t i = 1; i < threads; ++i) workers_.emplace_back([this, i] { workerLoop(i); });
}

int32_t BandWorkers::currentThread() { return threadPlace; }

BandWorkers::~BandWorkers() {
    stop_.store(true);
    round_.fetch_add(1);
    round_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void BandWorkers::run(int32_t tasks, const std::function<void(int32_t)>& task) {
    if (tasks <= 0) return;
    // As many workers as there are tasks beyond the caller's first.
    handOut(tasks, task, static_cast<size_t>(tasks - 1), false);
    wait();
}

void BandWorkers::start(int32_t tasks, const std::function<void(int32_t)>& task, bool followed) {
    if (tasks <= 0) return;
    handOut(tasks, task, static_cast<size_t>(tasks), followed);
}

void BandWorkers::handOut(int32_t tasks, const std::function<void(int32_t)>& task, size_t helpers, bool followed) {
    // The gap after a round that no other follows tells whether rounds come
    // back to back; so does a long one after any round.
    const auto gap = std::chrono::steady_clock::now() - ended_;
    if (afterLast_ || gap >= AWAKE_WAIT) runsBackToBack_ = gap < AWAKE_WAIT;
    afterLast_ = false;
    nextSoon_.store(followed || runsBackToBack_, std::memory_order_relaxed);
    const uint32_t round = round_.load(std::memory_order_relaxed) + 1;
    task_.store(&task, std::memory_order_relaxed);
    roundTasks_.store(uint64_t{round} << 32 | static_cast<uint32_t>(tasks), std::memory_order_release);
    finished_.store(0, std::memory_order_relaxed);
    // Released after the count is reset: a claim of this round sees it reset.
    next_.store(uint64_t{round} << 32, std::memory_order_release);
    round_.store(round, std::memory_order_release);
    open_ = tasks;
    openFollowed_ = followed;
    toWake_.store(static_cast<int32_t>(std::min(workers_.size(), helpers)), std::memory_order_relaxed);
    wakeMore();
}

void BandWorkers::wakeMore() {
    for (int32_t i = 0; i < WAKES_PER_THREAD; ++i) {
        int32_t left = toWake_.load(std::memory_order_relaxed);
        do {
            if (left <= 0) return;
        } while (!toWake_.compare_exchange_weak(left, left - 1, std::memory_order_relaxed));
        // The round is stored before this: a worker still on its way to
        // sleep sees it and joins without a wake, and wakes others in turn.
        round_.notify_one();
    }
}

void BandWorkers::wait() {
    const int32_t tasks = open_;
    if (tasks == 0) return;
    open_ = 0;
    drain(round_.load(std::memory_order_relaxed), tasks, task_.load(std::memory_order_relaxed));
    const auto until = std::chrono::steady_clock::now() + AWAKE_WAIT;
    while (finished_.load(std::memory_order_acquire) != tasks && std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
    }
    for (int32_t done = finished_.load(std::memory_order_acquire); done != tasks;
         done = finished_.load(std::memory_order_acquire)) {
        finished_.wait(done, std::memory_order_acquire);
    }
    ended_ = std::chrono::steady_clock::now();
    afterLast_ = !openFollowed_;
}

void BandWorkers::drain(uint32_t round, int32_t tasks, const std::function<void(int32_t)>* task) {
    uint64_t claim = next_.load(std::memory_order_acquire);
    for (;;) {
        if (static_cast<uint32_t>(claim >> 32) != round || static_cast<int32_t>(claim & 0xffffffffu) >= tasks) return;
        if (!next_.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel)) continue;
        (*task)(static_cast<int32_t>(claim & 0xffffffffu));
        if (finished_.fetch_add(1, std::memory_order_acq_rel) + 1 == tasks) finished_.notify_one();
        claim = next_.load(std::memory_order_acquire);
    }
}

void BandWorkers::workerLoop(int32_t index) {
    threadPlace = index;
    uint32_t seen = 0;
    for (;;) {
        round_.wait(seen, std::memory_order_acquire);
        // The round is read before the stop: the stop is stored before the
        // round moves on to tell it, so a worker that reads that round sees
        // the stop, and one that reads an earlier round wakes for that one.
        seen = round_.load(std::memory_order_acquire);
        if (stop_.load()) return;
        wakeMore();
        // A round read here may already be over, a later one's task set: all
        // of its tasks are claimed by then, so drain takes nothing.
        const uint64_t roundTasks = roundTasks_.load(std::memory_order_acquire);
        const std::function<void(int32_t)>* task = task_.load(std::memory_order_acquire);
        const bool nextSoon = nextSoon_.load(std::memory_order_relaxed);
        drain(static_cast<uint32_t>(roundTasks >> 32), static_cast<int32_t>(roundTasks & 0xffffffffu), task);
        if (nextSoon) {
            const auto until = std::chrono::steady_clock::now() + AWAKE_WAIT;
            while (round_.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < until) {
                std::this_thread::yield();
            }
        }
    }
}

}  // namespace QV::host::d3d9
