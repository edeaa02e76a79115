/*
 * Hands textures from the code that queues them to loader threads through one shared queue guarded
 * by textureQueueLock. A task is counted as pending from queueing until its decode ends, so the
 * count can exceed the queue's length. Loaders loop over awaitTextureTask and completeTextureTask,
 * and the last completion wakes waitForTextureTasks. When no loader runs, the waiting thread
 * drains the queue itself.
 */
#include "engine/core/TextureLoading.h"

#include <cstdio>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "engine/core/TextureLoader.h"
#include "engine/core/TextureRecord.h"
#include "engine/core/TextureRegistry.h"

namespace QV {


bool queueTextureTask(TextureRecord* record) {
    // Only waiting records are compared; one already taken can be queued again, and its second
    // lazy load then does nothing.
    if (!record || services().textureTaskQueue.contains(record)) return false;
    char line[64];
    std::snprintf(line, sizeof line, "adding task %p", static_cast<void*>(record));
    debugLog(line);
    services().textureTaskQueue.push(record);
    ++services().pendingTextureTasks;
    services().textureTaskQueued.notify_one();
    return true;
}

namespace {

// The caller holds textureQueueLock.
TextureRecord* takeFirstTask() {
    if (services().textureTaskQueue.empty()) return nullptr;
    TextureRecord* record = services().textureTaskQueue[0];
    services().textureTaskQueue.removeAt(0);
    return record;
}

}  // namespace

TextureRecord* takeTextureTask() {
    std::lock_guard<std::mutex> lock(services().textureQueueLock);
    return takeFirstTask();
}

TextureRecord* awaitTextureTask(const std::atomic<bool>& running) {
    std::unique_lock<std::mutex> lock(services().textureQueueLock);
    services().textureTaskQueued.wait(lock,
                                      [&running] { return !running.load() || !services().textureTaskQueue.empty(); });
    // The flag is tested before the queue, so a stopped loader leaves waiting tasks where they
    // are.
    return running.load() ? takeFirstTask() : nullptr;
}

void completeTextureTask(TextureRecord* record, uint32_t threadId) {
    // Decoding happens without the lock, so other loaders can take tasks meanwhile.
    runLazyLoad(record);
    char line[96];
    // The id is printed as an address, which is how this line has always looked.
    std::snprintf(line, sizeof line, "thread %p completed task %p",
                  reinterpret_cast<void*>(static_cast<uintptr_t>(threadId)), static_cast<void*>(record));
    debugLog(line);
    std::lock_guard<std::mutex> lock(services().textureQueueLock);
    // After a discard during a decode the count goes from 0 to -1, hence the test for zero or
    // less.
    if (--services().pendingTextureTasks <= 0) services().textureTasksDone.notify_all();
}

void waitForTextureTasks() {
    {
        std::unique_lock<std::mutex> lock(services().textureQueueLock);
        services().textureTasksDone.wait(
            lock, [] { return services().pendingTextureTasks <= 0 || services().runningTextureLoaders.load() == 0; });
        // Leaving this block releases the lock, which takeTextureTask must acquire again.
        if (services().pendingTextureTasks <= 0) return;
    }
    // Nobody else will take them: decode here rather than wait forever.
    while (TextureRecord* record = takeTextureTask()) completeTextureTask(record, TextureLoader::currentThreadId());
}

void discardTextureTasks() {
    std::lock_guard<std::mutex> lock(services().textureQueueLock);
    services().textureTaskQueue.clear();
    services().pendingTextureTasks = 0;
}

}  // namespace QV
