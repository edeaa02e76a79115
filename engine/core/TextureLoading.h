#pragma once

#include <cstdint>
#include <mutex>

namespace QV {

class DisplayObject;

// Guards the queue of textures waiting for the loader threads and the count
// of queued tasks not yet completed.
extern std::mutex textureQueueLock;
extern int32_t pendingTextureTasks;

// Queues the undecoded textures of the object's visible subtree; the caller
// holds textureQueueLock.
void queueTextures(DisplayObject* root);

}  // namespace QV
