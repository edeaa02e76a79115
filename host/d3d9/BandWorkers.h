#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace QV::host::d3d9 {

// Long-lived threads that share out numbered tasks: run(n, task) calls
// task(0) .. task(n - 1), each once, on the workers and on the calling
// thread, and returns when all have finished. start(n, task) hands the round
// to the workers alone and returns at once, so the caller can go on with
// other work; wait() then takes what is left of it and returns when all have
// finished. The threads are joined when the object goes. One caller at a
// time, and one round at a time: a round started is waited for before the
// next.
//
// No lock is shared: a round is handed out and its end told through atomics
// that the threads sleep on, so a thread that is put aside by the system
// while it holds nothing keeps no other from starting or finishing.
//
// A thread asleep takes tens of microseconds to wake (on a virtual machine,
// through the host), so a thread out of tasks first waits awake for a while,
// yielding: the caller for the last tasks of its round, and a worker for
// the next round when one is due soon: after a round started that another
// follows, and after any other when the one before it was followed at once
// (rounds coming back to back).
class BandWorkers {
public:
    // threads counts the caller: threads - 1 workers are started.
    explicit BandWorkers(int32_t threads);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    int32_t threads() const { return static_cast<int32_t>(workers_.size()) + 1; }
    void run(int32_t tasks, const std::function<void(int32_t)>& task);
    // task must stay alive until wait() returns. followed: another round
    // comes soon after this one (else only if rounds come back to back).
    void start(int32_t tasks, const std::function<void(int32_t)>& task, bool followed = true);
    // Returns at once when no round was started.
    void wait();
    // Whether every task of the round started has finished (wait() then
    // returns at once).
    bool idle() const { return open_ == 0 || finished_.load(std::memory_order_acquire) == open_; }
    // The calling thread's place: 1 .. threads() - 1 on a worker, 0 elsewhere.
    static int32_t currentThread();

private:
    // Hands the round out, waking up to helpers workers.
    void handOut(int32_t tasks, const std::function<void(int32_t)>& task, size_t helpers, bool followed);
    void workerLoop(int32_t index);
    // Wakes a sleeping worker for each of up to WAKES_PER_THREAD of the wakes still owed.
    void wakeMore();
    // Takes tasks of that round until none is left; task is only called
    // while its round is the current one.
    void drain(uint32_t round, int32_t tasks, const std::function<void(int32_t)>* task);

    // The round now handed out; workers sleep until it moves on.
    std::atomic<uint32_t> round_{0};
    std::atomic<bool> stop_{false};
    // The round in the high half and its task count in the low half, read
    // together; then its task, set before.
    std::atomic<uint64_t> roundTasks_{0};
    std::atomic<const std::function<void(int32_t)>*> task_{nullptr};
    // The round in the high half, the next task in the low half: a worker
    // that wakes late for a finished round can claim nothing of the next.
    std::atomic<uint64_t> next_{0};
    // Tasks of the round finished; the caller sleeps until all are.
    std::atomic<int32_t> finished_{0};
    // Sleeping workers still to be woken for the round handed out. A wake
    // costs the waker a system call that can take tens of microseconds (on
    // a virtual machine it goes through the host), so the caller wakes only
    // a few and each worker that joins the round wakes a few more.
    std::atomic<int32_t> toWake_{0};
    // Whether the round handed out is followed soon by another.
    std::atomic<bool> nextSoon_{false};
    // The round handed out and not waited for: its task count (0: none),
    // and whether another comes soon after it.
    int32_t open_ = 0;
    bool openFollowed_ = false;
    // The caller's: whether the last round waited for was one no other
    // follows, when it ended, and whether rounds come back to back.
    bool afterLast_ = true;
    std::chrono::steady_clock::time_point ended_{};
    bool runsBackToBack_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace QV::host::d3d9
