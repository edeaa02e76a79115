#include "engine/media/AudioThread.h"

#include "engine/core/System.h"
#include "engine/media/OpenALManager.h"

namespace QV {

AudioThread::AudioThread(OpenALManager& manager, std::chrono::milliseconds period)
    : manager(manager), period(period), thread(&AudioThread::run, this) {}

AudioThread::~AudioThread() { stop(); }

void AudioThread::stop() {
    {
        std::lock_guard<std::mutex> guard(waitLock);
        stopRequested = true;
    }
    wakeUp.notify_all();
    if (thread.joinable()) thread.join();
}

void AudioThread::run() {
    std::unique_lock<std::mutex> guard(waitLock);
    while (!stopRequested) {
        if (wakeUp.wait_for(guard, period, [this] { return stopRequested; })) break;
        guard.unlock();
        if (windowAlive) manager.update();
        wakes.fetch_add(1);
        guard.lock();
    }
}

}  // namespace QV
