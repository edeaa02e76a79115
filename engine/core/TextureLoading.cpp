#include "engine/core/TextureLoading.h"

namespace QV {

std::mutex textureQueueLock;
int32_t pendingTextureTasks = 0;

// Nothing is decoded lazily until the image loader and its threads exist.
void queueTextures(DisplayObject*) {}

}  // namespace QV
