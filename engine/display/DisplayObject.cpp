/*
 * Maintains a node's links and transform in the display tree and answers pointer and stacking
 * questions from them. Points are mapped by walking the parent chain through each localMatrix,
 * while the setters adjust the screen rectangle provisionally until the next render. Links are
 * handles that can yield null, so walks over them test each one. Destruction tells listeners while
 * the node is still attached, and detaches it afterwards.
 */
#include "engine/display/DisplayObject.h"

#include <cmath>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/PointerPosition.h"
#include "engine/display/Tween.h"

namespace QV {

int32_t DisplayObject::creationCount = 0;

DisplayObject::DisplayObject() : serial(creationCount++) {}

DisplayObject::~DisplayObject() {
    killTweensOf(this);
    // A drag in progress listens on the stage, which outlives this object.
    if (draggable || stickyDrag) stopDragListeners();
    // Derived parts are already destroyed here, so a virtual call made by a listener reaches this
    // class's version.
    Event destroyed(EVENT_DESTROYED);
    dispatchEvent(&destroyed);
    removeFromParent();
    // The remaining fields and handles go with the members.
}

void DisplayObject::setEnabled(bool enabled, bool notify) {
    mouseEnabled = enabled ? 1 : 0;
    // With notify set, the event goes out even when the state was the same before.
    if (!notify) return;
    Event event(enabled ? EVENT_ENABLED : EVENT_DISABLED);
    dispatchEvent(&event);
}

void DisplayObject::setAlpha(float value) { alpha = value; }

float DisplayObject::getWidth() { return screenRect.width; }

float DisplayObject::getHeight() { return screenRect.height; }

void DisplayObject::update(float) {
    Event enterFrame(EVENT_ENTER_FRAME, this);
    dispatchEvent(&enterFrame);
}

void DisplayObject::setX(float x) {
    if (lockX) return;
    localMatrix.tx = x;
    // At x 100 and width 40 the left edge becomes 80.
    screenRect.x = x - getWidth() * 0.5f;
}

void DisplayObject::setY(float y) {
    if (lockY) return;
    localMatrix.ty = y;
    screenRect.y = y - getHeight() * 0.5f;
}

void DisplayObject::setPosition(float x, float y) {
    setX(x);
    setY(y);
}

Point DisplayObject::localToGlobal(const Point& point) const {
    Point p = point;
    // Starts with this object's own matrix and includes the root's, so the result lies in the
    // space outside the root.
    for (const DisplayObject* o = this; o; o = o->getParent()) p = o->localMatrix.transformPoint(p);
    return p;
}

Point DisplayObject::globalToLocal(const Point& stagePoint) const {
    std::vector<const DisplayObject*> chain;
    for (const DisplayObject* o = this; o; o = o->getParent()) chain.push_back(o);
    Point p = stagePoint;
    // The chain was gathered from the object upwards and is undone from the root down, since the
    // outermost transform was applied last.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Matrix inverse;
        Matrix::invert(inverse, (*it)->localMatrix);
        p = inverse.transformPoint(p);
    }
    return p;
}

void DisplayObject::setBounds(float x, float y, float width, float height) {
    if (!clipRect) clipRect = std::make_unique<Rect>();
    *clipRect = {x, y, width, height};
}

void DisplayObject::setMask(DisplayObject* newMask) {
    // Cut the old link first, even when the same mask is set again: otherwise this object would
    // turn up below as the one being masked and lose the mask just assigned.
    if (DisplayObject* old = mask.get()) old->maskedObject.release();
    mask = newMask;
    if (!newMask) return;
    // A mask masks one object at most: take it away from the one it masks.
    if (DisplayObject* other = newMask->maskedObject.get()) other->setMask(nullptr);
    // Written last, because setMask(nullptr) on the previous owner clears this very field.
    newMask->maskedObject = this;
}

void DisplayObject::setHitTestMode(int32_t mode) {
    hitTestMode = mode;
    // Objects that are not containers end the recursion.
    if (DisplayObjectContainer* container = asContainer())
        for (const Handle<DisplayObject>& child : container->children)
            if (DisplayObject* c = child.get()) c->setHitTestMode(mode);
}

void DisplayObject::addRenderFlag(int32_t flag) {
    if (!renderFlags.contains(flag)) renderFlags.push(flag);
}

bool DisplayObject::hasRenderFlag(int32_t flag) const { return renderFlags.contains(flag); }

void DisplayObject::removeRenderFlag(int32_t flag) { renderFlags.remove(flag); }

DisplayObjectContainer* DisplayObject::getParent() const { return parent.get(); }

// Strict: an object is not its own ancestor, and null has none.
bool DisplayObject::isAncestorOf(const DisplayObject* object) const {
    for (const DisplayObject* o = object ? object->getParent() : nullptr; o; o = o->getParent())
        if (o == this) return true;
    return false;
}

void DisplayObject::removeFromParent() {
    DisplayObjectContainer* container = parent.get();
    // Makes a repeated call harmless, and lets the destructor call this for an object without a
    // parent.
    if (!container) return;
    container->removeChild(this);
    depth = 0;
    parent.release();
}

bool DisplayObject::hitTestRect(float px, float py) const { return screenRect.contains(px, py); }

namespace {

bool bitmapHitAtPointer(DisplayObject* bitmap) {
    Point p = bitmap->globalToLocal(getPointerPosition());
    // A matrix of scale 0 cannot be inverted and yields no usable point.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    // Keeps the promise that hitTestPixel gets no negative coordinates.
    if (p.x < 0.0f || p.y < 0.0f) return false;
    return bitmap->hitTestPixel(p.x, p.y);
}

}  // namespace

bool DisplayObject::hitTestPixels(DisplayObject* object) {
    // A hidden or disabled container rules out its whole branch, whatever its children show.
    if (!object || !object->visible || !object->mouseEnabled) return false;
    if (object->isBitmap()) return bitmapHitAtPointer(object);
    DisplayObjectContainer* container = object->asContainer();
    if (!container) return false;
    for (const Handle<DisplayObject>& handle : container->children) {
        DisplayObject* child = handle.get();
        if (!child) continue;
        // Bitmap children count even when hidden or disabled themselves.
        if (child->isBitmap() && bitmapHitAtPointer(child)) return true;
        // Descends into child containers; a child that is neither container nor bitmap answers
        // false.
        if (hitTestPixels(child)) return true;
    }
    return false;
}

namespace {

// The object must have a parent; topmostOf calls this only after finding a shared one.
int32_t indexInParent(DisplayObject* object) { return object->getParent()->getChildIndex(object); }

}  // namespace

// A descendant counts as above its ancestor, and among siblings the higher index is above. With a
// under child 2 and b under child 5 of the same container, the answer is b.
DisplayObject* DisplayObject::topmostOf(DisplayObject* a, DisplayObject* b) {
    if (!a) return b;
    if (!b || b == a) return a;
    if (b->isAncestorOf(a)) return a;
    if (a->isAncestorOf(b)) return b;
    // The first pair of ancestors-or-selves that share a parent decides.
    for (DisplayObject* pa = a; pa; pa = pa->getParent()) {
        DisplayObjectContainer* shared = pa->getParent();
        // The root was reached without a shared parent: the two lie in separate trees and a is
        // returned.
        if (!shared) break;
        // For each step up from a, the whole chain of b is searched, so the first match is at
        // their nearest common container.
        for (DisplayObject* pb = b; pb; pb = pb->getParent()) {
            if (pb->getParent() != shared) continue;
            int32_t ia = indexInParent(pa), ib = indexInParent(pb);
            if (ib < ia) return a;
            if (ia < ib) return b;
            return a;
        }
    }
    return a;
}

}  // namespace QV
