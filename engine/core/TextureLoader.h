#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "engine/core/Threaded.h"

namespace QV {

// One texture-loading thread: takes queued textures one at a time and runs
// their lazy decode; between them it sleeps until a texture is queued.
class TextureLoader : public Threaded {
public:
    TextureLoader() = default;
    // Stops and joins a thread still running: a joinable thread left behind ends the process.
    ~TextureLoader() override;
    TextureLoader(const TextureLoader&) = delete;
    TextureLoader& operator=(const TextureLoader&) = delete;

    // The loop; returns after the pass in which the running flag is found clear.
    void run(int32_t argument) override;

    // Starts the thread, also again after a stop; false (logged) when it cannot be made.
    bool start();
    // Clears the running flag and waits for the thread; a decode under way is
    // finished first, and queued ones are left.
    void stop();
    bool isStarted() const { return thread.joinable(); }
    // The system's id of the calling thread.
    static uint32_t currentThreadId();

    // The system's id of the thread, once it runs.
    std::atomic<uint32_t> threadId{0};
    int32_t runArgument = 0;
    std::atomic<bool> running{true};

private:
    static void threadEntry(TextureLoader* loader);

    std::thread thread;
};

}  // namespace QV
