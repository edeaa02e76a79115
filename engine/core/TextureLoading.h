#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "engine/core/Array.h"

namespace QV {

struct TextureRecord;

// Guards the queue of textures waiting for the loader threads and the count
// of queued tasks not yet completed.
extern std::mutex textureQueueLock;
// Records whose lazy loader still has to run, first in, first out; each at most once.
extern Array<TextureRecord*> textureTaskQueue;
extern int32_t pendingTextureTasks;
// Loader threads started and not yet stopped; changed under textureQueueLock.
extern std::atomic<int32_t> runningTextureLoaders;
// Signalled under textureQueueLock when a task is queued and when a loader is
// told to stop, so that idle loaders sleep until there is something to do.
extern std::condition_variable textureTaskQueued;
// Signalled under textureQueueLock when the last pending task is completed and
// when a loader stops, for the main thread's wait.
extern std::condition_variable textureTasksDone;

// Appends the record unless it is already queued; the caller holds
// textureQueueLock. False when it was queued already.
bool queueTextureTask(TextureRecord* record);
// The first queued record, taken off the queue, or null. Takes the lock.
TextureRecord* takeTextureTask();
// A loader's wait: the first queued record, taken off the queue, once there is
// one; null once running is found clear. Takes the lock.
TextureRecord* awaitTextureTask(const std::atomic<bool>& running);
// Runs the record's lazy load and counts the task as completed, failed or not.
void completeTextureTask(TextureRecord* record, uint32_t threadId);

// The main thread's wait until every queued task is completed. Without a
// running loader thread the caller does the queued tasks itself, so the wait
// always ends.
void waitForTextureTasks();

// Forgets the queued tasks that no thread will run any more (shutdown).
void discardTextureTasks();

}  // namespace QV
