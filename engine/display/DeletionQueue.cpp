/*
 * Holds doomed display objects by handle between deleteLater and flushDeletions, so an entry whose
 * object is already gone is skipped.
 */
#include "engine/display/DeletionQueue.h"

#include "engine/display/DisplayObject.h"

namespace QV {

namespace {
DeletionPurges purgeHooks;
}

Array<Handle<DisplayObject>>& deletionQueue() {
    static Array<Handle<DisplayObject>> queue;
    return queue;
}

void setDeletionPurges(const DeletionPurges& purges) { purgeHooks = purges; }

const DeletionPurges& deletionPurges() { return purgeHooks; }

void deleteLater(DisplayObject* object) {
    if (!object) return;
    Handle<DisplayObject> handle(object);
    if (deletionQueue().contains(handle)) return;
    // Queued before the event goes out: a listener that calls deleteLater again finds the entry
    // and returns instead of recursing.
    deletionQueue().push(handle);
    Event removed(EVENT_REMOVED, object);
    object->dispatchEvent(&removed);
}

void flushDeletions() {
    Array<Handle<DisplayObject>>& queue = deletionQueue();
    if (queue.empty()) return;
    while (!queue.empty()) {
        Handle<DisplayObject> first = queue[0];
        // Taken out before the delete, because the destructor may change the queue.
        queue.removeAt(0);
        if (DisplayObject* object = first.get()) delete object;
    }
    if (purgeHooks.unusedTextures) purgeHooks.unusedTextures();
    if (purgeHooks.unusedLibraries) purgeHooks.unusedLibraries();
}

}  // namespace QV
