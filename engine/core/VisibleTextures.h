#pragma once

namespace QV {

class DisplayObject;

// Queues the undecoded textures of the object's visible subtree for the
// loader threads; the caller holds textureQueueLock. A container's visit ends
// at its first child that is invisible or nearly transparent: what lies after
// it is decoded when first drawn.
void queueTextures(DisplayObject* root);

}  // namespace QV
