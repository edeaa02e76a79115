/*
 * Chains null-tolerant lookups so that a caller can go several steps into a display tree and test
 * only the final result. The child lookups build on one another, each narrowing the kind of object
 * the previous one found.
 */
#include "engine/display/ChildLookup.h"

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"

namespace QV {

DisplayObjectContainer* containerOf(DisplayObject* object) { return object ? object->asContainer() : nullptr; }

Timeline* timelineOf(DisplayObject* object) {
    Sprite* sprite = object ? object->asSprite() : nullptr;
    return sprite ? sprite->timeline.get() : nullptr;
}

DisplayObject* childOf(DisplayObject* parent, const String& name) {
    DisplayObjectContainer* container = containerOf(parent);
    return container ? container->getChildByName(name, true) : nullptr;
}

DisplayObjectContainer* childContainer(DisplayObject* parent, const String& name) {
    return containerOf(childOf(parent, name));
}

Sprite* childSprite(DisplayObject* parent, const String& name) {
    // Gives null for a plain container and passes on a null result, so neither needs a test.
    return dynamic_cast<Sprite*>(childContainer(parent, name));
}

}  // namespace QV
