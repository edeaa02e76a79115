#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "engine/core/Array.h"

namespace QV {

struct TextureRecord;

// The queue, its lock, its counts and its two signals are in `services()`.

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
