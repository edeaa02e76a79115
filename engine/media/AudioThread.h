#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace QV {

class OpenALManager;

// Runs the audio manager's streaming update while the window is alive (the
// runtime's flag, handed in by whoever starts the thread), each time the
// manager says a pass is due (a buffer to refill, a sound at its
// end), and sleeps in between: a call that changes what plays wakes it to
// look again. It never sleeps longer than longestWait. It must be stopped
// (which joins it) before the manager is shut down: a thread left joinable
// at exit ends the process.
class AudioThread {
public:
    static constexpr std::chrono::milliseconds kLongestWait{1000};
    // While the window is gone no pass runs; the thread looks again this often.
    static constexpr std::chrono::milliseconds kWindowlessWait{50};

    AudioThread(OpenALManager& manager, const std::atomic<bool>& windowAlive,
                std::chrono::milliseconds longestWait = kLongestWait);
    // Stops the thread if that was not done yet.
    ~AudioThread();
    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;

    // Wakes the thread, lets an update in progress finish and joins it. Safe to call again.
    void stop();
    // How many times the thread has woken, whether or not it updated.
    int32_t wakeCount() const { return wakes.load(); }
    // How many streaming passes it has run.
    int32_t updateCount() const { return updates.load(); }

private:
    void run();
    // Until the manager's next pass is due, within the longest wait.
    std::chrono::milliseconds nextWait();
    // From the manager: what plays has changed.
    void scheduleChanged();

    OpenALManager& manager;
    const std::atomic<bool>& windowAlive;
    std::chrono::milliseconds longestWait;
    std::mutex waitLock;
    std::condition_variable wakeUp;
    bool stopRequested = false;
    bool changed = false;
    std::atomic<int32_t> wakes{0};
    std::atomic<int32_t> updates{0};
    std::thread thread;
};

}  // namespace QV
