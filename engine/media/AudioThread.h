#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace QV {

class OpenALManager;

// Runs the audio manager's streaming update every period while the window is
// alive. It must be stopped (which joins it) before the manager is shut down:
// a thread left joinable at exit ends the process.
class AudioThread {
public:
    static constexpr std::chrono::milliseconds kPeriod{50};

    explicit AudioThread(OpenALManager& manager, std::chrono::milliseconds period = kPeriod);
    // Stops the thread if that was not done yet.
    ~AudioThread();
    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;

    // Wakes the thread, lets an update in progress finish and joins it. Safe to call again.
    void stop();
    // How many times the thread has woken, whether or not it updated.
    int32_t wakeCount() const { return wakes.load(); }

private:
    void run();

    OpenALManager& manager;
    std::chrono::milliseconds period;
    std::mutex waitLock;
    std::condition_variable wakeUp;
    bool stopRequested = false;
    std::atomic<int32_t> wakes{0};
    std::thread thread;
};

}  // namespace QV
