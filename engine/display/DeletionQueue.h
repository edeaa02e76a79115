#pragma once

#include "engine/core/Array.h"
#include "engine/core/Handle.h"

namespace QV {

class DisplayObject;

// Queues a display object for deletion after the frame is drawn and tells
// its listeners (event 7) so they can let go of it first. Queued once.
void deleteLater(DisplayObject* object);

// Deletes everything queued, including what destructors queue meanwhile,
// then frees unused textures and then unused symbol libraries. A frame that
// deleted nothing frees nothing.
void flushDeletions();

Array<Handle<DisplayObject>>& deletionQueue();

// What a non-empty flush frees afterwards, in this order. Installed by the
// image loader and the symbol library.
struct DeletionPurges {
    void (*unusedTextures)() = nullptr;
    void (*unusedLibraries)() = nullptr;
};
void setDeletionPurges(const DeletionPurges& purges);
// The purges in force, so one installer can keep the other's.
const DeletionPurges& deletionPurges();

}  // namespace QV
