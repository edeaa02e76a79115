#include "engine/core/TextureLoading.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/core/DebugLog.h"
#include "engine/core/TextureLoader.h"
#include "engine/core/TextureRecord.h"
#include "engine/core/TextureRegistry.h"
#include "engine/display/Bitmap.h"
#include "engine/display/DisplayObjectContainer.h"

namespace QV {

std::mutex textureQueueLock;
Array<TextureRecord*> textureTaskQueue;
int32_t pendingTextureTasks = 0;
std::atomic<int32_t> runningTextureLoaders{0};

namespace {

constexpr float MIN_QUEUED_ALPHA = 0.01f;

void queueChildren(DisplayObjectContainer* container) {
    for (int32_t i = 0; i < container->children.count(); ++i) {
        DisplayObject* child = container->children[i].get();
        if (!child) continue;
        if (!child->visible || child->alpha < MIN_QUEUED_ALPHA) return;
        if (DisplayObjectContainer* sub = child->asContainer()) {
            queueChildren(sub);
        } else if (auto* bitmap = dynamic_cast<Bitmap*>(child)) {
            TextureRecord* record = getTextureRecord(bitmap->textureId);
            if (record && record->lazyLoader.load()) queueTextureTask(record);
        }
    }
}

}  // namespace

void queueTextures(DisplayObject* root) {
    if (DisplayObjectContainer* container = root ? root->asContainer() : nullptr) queueChildren(container);
}

bool queueTextureTask(TextureRecord* record) {
    if (!record || textureTaskQueue.contains(record)) return false;
    char line[64];
    std::snprintf(line, sizeof line, "adding task %p", static_cast<void*>(record));
    debugLog(line);
    textureTaskQueue.push(record);
    ++pendingTextureTasks;
    return true;
}

TextureRecord* takeTextureTask() {
    std::lock_guard<std::mutex> lock(textureQueueLock);
    if (textureTaskQueue.empty()) return nullptr;
    TextureRecord* record = textureTaskQueue[0];
    textureTaskQueue.removeAt(0);
    return record;
}

void completeTextureTask(TextureRecord* record, uint32_t threadId) {
    runLazyLoad(record);
    char line[96];
    // The id is printed as an address, which is how this line has always looked.
    std::snprintf(line, sizeof line, "thread %p completed task %p",
                  reinterpret_cast<void*>(static_cast<uintptr_t>(threadId)), static_cast<void*>(record));
    debugLog(line);
    std::lock_guard<std::mutex> lock(textureQueueLock);
    --pendingTextureTasks;
}

void waitForTextureTasks() {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(textureQueueLock);
            if (pendingTextureTasks <= 0) return;
        }
        if (runningTextureLoaders.load() == 0) {
            // Nobody else will take them: decode here rather than wait forever.
            while (TextureRecord* record = takeTextureTask())
                completeTextureTask(record, TextureLoader::currentThreadId());
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void discardTextureTasks() {
    std::lock_guard<std::mutex> lock(textureQueueLock);
    textureTaskQueue.clear();
    pendingTextureTasks = 0;
}

}  // namespace QV
