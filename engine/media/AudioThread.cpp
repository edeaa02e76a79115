#include "engine/media/AudioThread.h"

#include <algorithm>

#include "engine/core/EngineServices.h"
#include "engine/core/System.h"
#include "engine/media/OpenALManager.h"

namespace QV {

AudioThread::AudioThread(OpenALManager& manager, std::chrono::milliseconds longestWait)
    : manager(manager), longestWait(longestWait) {
    manager.setScheduleHook([this] { scheduleChanged(); });
    thread = std::thread(&AudioThread::run, this);
}

AudioThread::~AudioThread() { stop(); }

void AudioThread::stop() {
    // Once the hook is gone no manager call can reach this thread any more.
    manager.setScheduleHook(nullptr);
    {
        std::lock_guard<std::mutex> guard(waitLock);
        stopRequested = true;
    }
    wakeUp.notify_all();
    if (thread.joinable()) thread.join();
}

void AudioThread::scheduleChanged() {
    {
        std::lock_guard<std::mutex> guard(waitLock);
        changed = true;
    }
    wakeUp.notify_all();
}

std::chrono::milliseconds AudioThread::nextWait() {
    if (!services().windowAlive) return std::min(kWindowlessWait, longestWait);
    return std::min(manager.untilUpdateDue().value_or(longestWait), longestWait);
}

void AudioThread::run() {
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> guard(waitLock);
    Clock::time_point due = Clock::time_point::max();
    bool passDue = false;
    while (!stopRequested) {
        // Asked with the wait lock free: the manager's hook takes it under the manager's lock.
        guard.unlock();
        if (passDue && services().windowAlive) {
            manager.update();
            updates.fetch_add(1);
        }
        // A change only ever brings the pass closer, so a stream of calls cannot put it off.
        const Clock::time_point next = Clock::now() + nextWait();
        due = passDue ? next : std::min(due, next);
        guard.lock();
        // A change that came while the wait was worked out is not missed: the flag stays set.
        const bool changedNow = wakeUp.wait_until(guard, due, [this] { return stopRequested || changed; });
        if (stopRequested) break;
        wakes.fetch_add(1);
        changed = false;
        passDue = !changedNow || Clock::now() >= due;
    }
}

}  // namespace QV
