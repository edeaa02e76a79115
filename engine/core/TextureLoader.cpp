#include "engine/core/TextureLoader.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <mutex>
#include <system_error>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "engine/core/TextureLoading.h"

namespace QV {

TextureLoader::~TextureLoader() { stop(); }

uint32_t TextureLoader::currentThreadId() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

void TextureLoader::threadEntry(TextureLoader* loader) {
    loader->threadId.store(currentThreadId());
    loader->run(loader->runArgument);
}

void TextureLoader::run(int32_t) {
    // Asleep until a task is queued or the loader is told to stop.
    while (TextureRecord* record = awaitTextureTask(running)) completeTextureTask(record, threadId.load());
}

bool TextureLoader::start() {
    if (thread.joinable()) return true;
    running.store(true);
    try {
        thread = std::thread(&TextureLoader::threadEntry, this);
    } catch (const std::system_error&) {
        debugLog("ERROR: could not start a texture-loading thread");
        return false;
    }
    std::lock_guard<std::mutex> lock(services().textureQueueLock);
    ++services().runningTextureLoaders;
    return true;
}

void TextureLoader::stop() {
    {
        // Under the lock, so that a loader about to sleep sees the flag or the signal.
        std::lock_guard<std::mutex> lock(services().textureQueueLock);
        running.store(false);
    }
    services().textureTaskQueued.notify_all();
    if (!thread.joinable()) return;
    thread.join();
    std::lock_guard<std::mutex> lock(services().textureQueueLock);
    --services().runningTextureLoaders;
    services().textureTasksDone.notify_all();
}

}  // namespace QV
