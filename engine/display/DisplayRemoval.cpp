/*
 * Takes objects off the display list and leaves their deletion to the queue; discardDisplay is
 * removeAndQueue with both options on.
 */
#include "engine/display/DisplayRemoval.h"

#include "engine/display/DeletionQueue.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Tween.h"

namespace QV {

void removeAndQueue(DisplayObject* object, Removal also) {
    if (!object) return;
    if (also.killTweens) killTweensOf(object);
    // An object that is no container yields null here and takes the plain path below.
    DisplayObjectContainer* container = also.childrenNow ? object->asContainer() : nullptr;
    if (container) {
        container->removeAndDeleteLater();
        return;
    }
    object->removeFromParent();
    deleteLater(object);
}

void discardDisplay(DisplayObject* object) { removeAndQueue(object, {.killTweens = true, .childrenNow = true}); }

}  // namespace QV
