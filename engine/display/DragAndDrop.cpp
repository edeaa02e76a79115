/*
 * Lets a display object be picked up with the pointer and dropped on what lies beneath it.
 * setDraggable arms press and click listeners; a press makes the object follow the stage's mouse
 * moves, and a release or, after a click without real movement, a second click ends the drag in
 * performDrop. That call takes the listeners off, puts the object back and tells the receivers, so
 * armDrag must follow it wherever the object is to stay draggable. One static handle, shared by
 * all objects, names the one being dragged.
 */
#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/DragCursor.h"
#include "engine/display/PointerPosition.h"
#include "engine/display/Stage.h"

namespace QV {

Handle<DisplayObject> DisplayObject::dragged;

namespace {

constexpr float DEAD_ZONE = 5.0f;

void setDragCursorName(bool keep, const String& name) {
    if (services().dragCursor) services().dragCursor->setCursorName(keep, name);
}

// A dragged object must sit three levels below the root for the search to
// cover its whole layer; a shallower one searches from its highest ancestor.
DisplayObjectContainer* dropSearchRoot(DisplayObject* object) {
    DisplayObjectContainer* root = object->getParent();
    // Climbs at most two levels above the parent: for an object inside A, inside B, inside C,
    // inside D, the search starts at C.
    for (int level = 1; level < 3 && root && root->getParent(); ++level) root = root->getParent();
    return root;
}

bool hitAtPointer(DisplayObject* object, const Point& p) {
    return object->hitTestMode == 1 ? DisplayObject::hitTestPixels(object) : object->hitTestRect(p.x, p.y);
}

}  // namespace

void DisplayObject::setDraggable(bool on) {
    if (on) {
        // Until a press says otherwise, it started where it is armed.
        dragStart = {localMatrix.tx, localMatrix.ty};
        armDrag();
    } else {
        performDrop();
    }
}

// Unlike setDraggable, this leaves dragStart alone when it re-arms after a drop; the next press
// records a new one.
void DisplayObject::armDrag() {
    draggable = 1;
    debugLog("SETTING DRAG!!!!");
    addEventListener(EVENT_MOUSE_DOWN, this, &DisplayObject::onDragPress);
    addEventListener(EVENT_CLICK, this, &DisplayObject::onDragClick);
}

void DisplayObject::onDragPress(MouseEvent*) {
    if (ignoreNextClick) {
        ignoreNextClick = 0;
        return;
    }
    // This position is both the centre of the dead zone and the place performDrop returns the
    // object to.
    dragStart = {localMatrix.tx, localMatrix.ty};
    DisplayObjectContainer* stage = stageObject();
    if (stage) {
        NamedEvent grab("grab");
        stage->dispatchEvent(&grab);
    }
    addEventListener(EVENT_CLICK, this, &DisplayObject::onDragClick);
    if (dragged.get() == this) return;
    DisplayObjectContainer* container = getParent();
    if (!dragged.get() && container) {
        dragged = this;
        // The index must be read before addChild, which takes the object out and pushes it on top
        // of its siblings.
        dragOriginIndex = container->getChildIndex(this);
        container->addChild(this);
    }
    setDragCursorName(true, name);
    // No second press can restart the drag while it lasts; armDrag puts this listener back.
    removeEventListener(EVENT_MOUSE_DOWN, this, &DisplayObject::onDragPress);
    if (stage) stage->addEventListener(EVENT_MOUSE_MOVE, this, &DisplayObject::onDragMove);
    DropEvent start(EVENT_DRAG_START, nullptr, this);
    dispatchEvent(&start);
    // Keeps the grabbed point under the pointer. An object at (100, 100) pressed at (110, 110)
    // gets the offset (10, 10). It is taken after the start event, so a position changed by a
    // listener is already counted.
    const Point p = getPointerPosition();
    dragOffset = {p.x - localMatrix.tx, p.y - localMatrix.ty};
}

void DisplayObject::onDragMove(MouseEvent*) {
    const Point p = getPointerPosition();
    const Point wanted{p.x - dragOffset.x, p.y - dragOffset.y};
    // With the start at (100, 100) and the offset (10, 10), a pointer at (115, 110) wants (105,
    // 100), which is 5 away and still held; at (116, 110) the distance is 6 and the object moves.
    // Small jitters during a click therefore do not turn it into a press-drag.
    if (wanted.distanceTo(dragStart.x, dragStart.y) <= DEAD_ZONE) {
        removeEventListener(EVENT_MOUSE_UP, this, &DisplayObject::onDragRelease);
        return;
    }
    DisplayObjectContainer* stage = stageObject();
    if (!stickyDrag) {
        // A press-drag: the release drops, and does not count as a click.
        if (stage) stage->removeEventListener(EVENT_CLICK, this, &DisplayObject::onDragClick);
        removeEventListener(EVENT_CLICK, this, &DisplayObject::onDragClick);
        // This runs on each move past the dead zone, but the dispatcher keeps one entry per
        // identical listener, so the release is handled once.
        if (stage) stage->addEventListener(EVENT_MOUSE_UP, this, &DisplayObject::onDragRelease);
    }
    if (services().dragCursor && !services().dragCursor->getCursorName().equals(name)) {
        // Another part of the game took the cursor.
        performDrop();
        armDrag();
        stickyDrag = 0;
        return;
    }
    setX(wanted.x);
    setY(wanted.y);
    DropEvent move(EVENT_DRAG_MOVE, nullptr, this);
    dispatchEvent(&move);
}

void DisplayObject::onDragRelease(MouseEvent*) {
    performDrop();
    armDrag();
}

// The first click picks the object up so that it follows the pointer with no button held; the next
// click drops it.
void DisplayObject::onDragClick(MouseEvent*) {
    if (ignoreNextClick) {
        ignoreNextClick = 0;
        return;
    }
    if (stickyDrag) {
        performDrop();
        armDrag();
        stickyDrag = 0;
        return;
    }
    if (DisplayObjectContainer* stage = stageObject()) {
        stage->addEventListener(EVENT_MOUSE_MOVE, this, &DisplayObject::onDragMove);
        // In this mode letting the button go must not drop the object, so only the click listener
        // ends the drag.
        stage->removeEventListener(EVENT_MOUSE_UP, this, &DisplayObject::onDragRelease);
        stage->addEventListener(EVENT_CLICK, this, &DisplayObject::onDragClick);
    }
    stickyDrag = 1;
}

void DisplayObject::restoreDragStart() {
    setX(dragStart.x);
    setY(dragStart.y);
}

// The stage is reached through the object itself, so call this while the object is still on the
// stage.
void DisplayObject::stopDragListeners() {
    DisplayObjectContainer* stage = stageObject();
    if (!stage) return;
    stage->removeEventListener(EVENT_MOUSE_UP, this, &DisplayObject::onDragRelease);
    stage->removeEventListener(EVENT_CLICK, this, &DisplayObject::onDragClick);
    stage->removeEventListener(EVENT_MOUSE_MOVE, this, &DisplayObject::onDragMove);
}

void DisplayObject::performDrop() {
    draggable = 0;
    // Only the drag of this object ends; another object's drag goes on.
    if (dragged.get() == this) dragged.release();
    removeEventListener(EVENT_MOUSE_DOWN, this, &DisplayObject::onDragPress);
    removeEventListener(EVENT_MOUSE_UP, this, &DisplayObject::onDragRelease);
    stopDragListeners();
    if (!stickyDrag) removeEventListener(EVENT_CLICK, this, &DisplayObject::onDragClick);
    // The object is back at its start before any receiver is told, so a drop listener that places
    // it elsewhere has the last word here.
    restoreDragStart();

    if (DisplayObjectContainer* container = getParent()) {
        if (dragOriginIndex != 0) {
            // Undoes the raising done by the press. With A, B, C and B dragged, the index is 1 and
            // the list became A, C, B; addChildAt takes B out and inserts it at 1, giving A, B, C
            // again.
            container->addChildAt(this, dragOriginIndex);
            dragOriginIndex = 0;
        }
        Handle<DisplayObject> node(findDropTarget(this, dropSearchRoot(this)));
        const Point p = getPointerPosition();
        while (DisplayObject* receiver = node.get()) {
            DisplayObjectContainer* above = receiver->getParent();
            if (!above) break;  // the stage receives nothing
            if (receiver->mouseEnabled) {
                // Set before the click is sent: a receiver that is itself armed for dragging uses
                // the flag up in onDragClick instead of sticking to the pointer.
                receiver->ignoreNextClick = 1;
                MouseEvent click(EVENT_CLICK, receiver, static_cast<int32_t>(p.x), static_cast<int32_t>(p.y));
                receiver->dispatchEvent(&click);
                // The drop event goes to the dragged object's own listeners, with the receiver as
                // its target; the receiver itself gets only the click.
                DropEvent drop(EVENT_DROP, receiver, this);
                dispatchEvent(&drop);
            }
            // A listener may have moved the receiver; the walk goes on from where it is now.
            node = receiver->getParent() ? static_cast<DisplayObject*>(receiver->getParent()) : nullptr;
        }
    }
    setDragCursorName(false, String("NULL"));
}

DisplayObject* DisplayObject::findDropTarget(DisplayObject* skip, DisplayObjectContainer* container) {
    if (!container) return nullptr;
    const Point p = getPointerPosition();
    DisplayObject* best = nullptr;
    for (int32_t i = 0; i < container->children.count(); ++i) {
        DisplayObject* child = container->children[i].get();
        // Skipping a child here skips all it holds, so nothing inside a mouse-disabled or
        // draggable container can be hit.
        if (!child || child == skip || child->draggable || !child->mouseEnabled) continue;
        if (skip && child->asContainer() && child->isAncestorOf(skip)) {
            // Its rectangle still holds the dragged object where it was last
            // drawn, under the pointer: only what else it holds can be hit.
            if (DisplayObject* inner = findDropTarget(skip, child->asContainer())) best = topmostOf(best, inner);
            // The container itself is not returned, but performDrop's walk up from a hit inside it
            // still reaches it.
            continue;
        }
        if (!hitAtPointer(child, p)) continue;
        best = topmostOf(best, child);
        // Goes down into the current winner, so the deepest hit is preferred; when nothing inside
        // is hit, the container itself stays the result.
        if (DisplayObjectContainer* sub = best->asContainer())
            if (DisplayObject* inner = findDropTarget(skip, sub)) best = inner;
    }
    return best;
}

}  // namespace QV
