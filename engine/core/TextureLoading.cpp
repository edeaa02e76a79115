#include "engine/core/TextureLoading.h"

#include <cstdio>

#include "engine/core/DebugLog.h"
#include "engine/core/TextureLoader.h"
#include "engine/core/TextureRecord.h"
#include "engine/core/TextureRegistry.h"

namespace QV {

std::mutex textureQueueLock;
Array<TextureRecord*> textureTaskQueue;
int32_t pendingTextureTasks = 0;
std::atomic<int32_t> runningTextureLoaders{0};
std::condition_variable textureTaskQueued;
std::condition_variable textureTasksDone;

bool queueTextureTask(TextureRecord* record) {
    if (!record || textureTaskQueue.contains(record)) return false;
    char line[64];
    std::snprintf(line, sizeof line, "adding task %p", static_cast<void*>(record));
    debugLog(line);
    textureTaskQueue.push(record);
    ++pendingTextureTasks;
    textureTaskQueued.notify_one();
    return true;
}

namespace {

// The caller holds textureQueueLock.
TextureRecord* takeFirstTask() {
    if (textureTaskQueue.empty()) return nullptr;
    TextureRecord* record = textureTaskQueue[0];
    textureTaskQueue.removeAt(0);
    return record;
}

}  // namespace

TextureRecord* takeTextureTask() {
    std::lock_guard<std::mutex> lock(textureQueueLock);
    return takeFirstTask();
}

TextureRecord* awaitTextureTask(const std::atomic<bool>& running) {
    std::unique_lock<std::mutex> lock(textureQueueLock);
    textureTaskQueued.wait(lock, [&running] { return !running.load() || !textureTaskQueue.empty(); });
    return running.load() ? takeFirstTask() : nullptr;
}

void completeTextureTask(TextureRecord* record, uint32_t threadId) {
    runLazyLoad(record);
    char line[96];
    // The id is printed as an address, which is how this line has always looked.
    std::snprintf(line, sizeof line, "thread %p completed task %p",
                  reinterpret_cast<void*>(static_cast<uintptr_t>(threadId)), static_cast<void*>(record));
    debugLog(line);
    std::lock_guard<std::mutex> lock(textureQueueLock);
    if (--pendingTextureTasks <= 0) textureTasksDone.notify_all();
}

void waitForTextureTasks() {
    {
        std::unique_lock<std::mutex> lock(textureQueueLock);
        textureTasksDone.wait(lock, [] { return pendingTextureTasks <= 0 || runningTextureLoaders.load() == 0; });
        if (pendingTextureTasks <= 0) return;
    }
    // Nobody else will take them: decode here rather than wait forever.
    while (TextureRecord* record = takeTextureTask()) completeTextureTask(record, TextureLoader::currentThreadId());
}

void discardTextureTasks() {
    std::lock_guard<std::mutex> lock(textureQueueLock);
    textureTaskQueue.clear();
    pendingTextureTasks = 0;
}

}  // namespace QV
