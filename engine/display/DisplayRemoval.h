#pragma once

namespace QV {

class DisplayObject;

// What else goes when an object is taken off the display list.
struct Removal {
    // Its tweens stop now, so none runs or finishes after it has gone.
    bool killTweens = false;
    // A container's children are detached and queued now rather than when
    // the container is deleted.
    bool childrenNow = false;
};

// Takes the object off its parent and queues it for deletion after the
// frame; nothing for null.
void removeAndQueue(DisplayObject* object, Removal also = {});

// The same with its tweens and, for a container, its children at once: for
// panels that go while their own tweens and listeners may still be running.
void discardDisplay(DisplayObject* object);

}  // namespace QV
