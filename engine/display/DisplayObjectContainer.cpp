/*
 * Keeps a display object's ordered child list and the operations that add, find, update and remove
 * its entries. The list holds handles, so an entry can read as null once its child has gone, and
 * the loops here allow for that. Both ways of adding go through refusesLoop and then take the
 * child from its old parent, which keeps the tree free of loops. Destruction and
 * removeAndDeleteLater share detachAndQueueChildren, which hands children to the deletion queue
 * instead of deleting them on the spot.
 */
#include "engine/display/DisplayObjectContainer.h"

#include "engine/core/DebugLog.h"
#include "engine/display/DeletionQueue.h"

namespace QV {

DisplayObjectContainer::~DisplayObjectContainer() { detachAndQueueChildren(); }

void DisplayObjectContainer::detachAndQueueChildren() {
    while (!children.empty()) {
        Handle<DisplayObject> first = children[0];
        if (DisplayObject* child = first.get()) {
            child->removeFromParent();
            deleteLater(child);
        }
        // A dead entry, or one that was not detached, would stall the loop.
        if (!children.empty() && children[0] == first) children.removeAt(0);
    }
    children.clear();
}

// Walks by index and reads the count afresh each time, because a child's update may add or remove
// children.
void DisplayObjectContainer::update(float elapsedMs) {
    int32_t i = 0;
    while (i < children.count()) {
        Handle<DisplayObject> handle = children[i];
        if (DisplayObject* child = handle.get()) child->update(elapsedMs);
        // A child that removed itself has let the next one move into its index.
        // Most children stay where they were, so the list is searched only
        // when the child is not found at its index.
        if ((i < children.count() && children[i] == handle) || children.contains(handle)) ++i;
    }
    // Checked after the loop, so a container whose children all left during their updates sends no
    // event.
    if (children.empty()) return;
    Event enterFrame(EVENT_ENTER_FRAME, this);
    dispatchEvent(&enterFrame);
}

bool DisplayObjectContainer::refusesLoop(const DisplayObject* child) const {
    for (const DisplayObject* node = this; node; node = node->getParent()) {
        if (node != child) continue;
        debugLog(String("A display object cannot be added inside itself: '").concat(child->name).concat("'").c_str());
        return true;
    }
    return false;
}

void DisplayObjectContainer::addChild(DisplayObject* child) {
    if (!child || refusesLoop(child)) return;
    // This must come before d is read: a child that is being moved then counts as depth 0 and is
    // pushed on top, while a new child keeps its depth.
    if (child->getParent()) child->depth = 0;
    // As unsigned, a negative depth counts as larger than any non-negative one.
    uint32_t d = static_cast<uint32_t>(child->depth);
    child->removeFromParent();
    child->parent = this;
    if (d == 0 || children.empty()) {
        children.push(child);
        return;
    }
    uint32_t best = 0;
    int32_t index = 0;
    // With depths 1, 3, 5 and a new depth 4, index becomes 1, then 2, and 5 is passed over, so the
    // child goes between 3 and 5. Children of depth 0 never move the index, since best starts at
    // 0.
    for (int32_t i = 0; i < children.count(); ++i) {
        DisplayObject* other = children[i].get();
        if (!other) continue;
        uint32_t e = static_cast<uint32_t>(other->depth);
        if (e == d) {
            best = d;
            index = i + 1;
        } else if (e < d && best < e) {
            best = e;
            index = i + 1;
        }
    }
    children.insertAt(index, child);
}

void DisplayObjectContainer::addChildAt(DisplayObject* child, int32_t index) {
    if (!child || refusesLoop(child)) return;
    // The child leaves its parent first, so for a move within this container the index counts the
    // list without it.
    child->removeFromParent();
    children.insertAt(index, child);
    child->parent = this;
}

void DisplayObjectContainer::removeChild(DisplayObject* child) {
    if (!child) return;
    // Sent before the entry is dropped, so listeners still find a child of this container in its
    // list.
    Event removed(EVENT_REMOVED, child);
    child->dispatchEvent(&removed);
    children.remove(child);
    // Only our own child forgets its parent; another container's child keeps it.
    if (child->getParent() == this) child->parent.release();
}

DisplayObject* DisplayObjectContainer::getChildAt(int32_t index) const {
    if (index < 0 || index >= children.count()) return nullptr;
    return children[index].get();
}

int32_t DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    if (!child) return -1;
    for (int32_t i = 0; i < children.count(); ++i)
        if (children[i].get() == child) return i;
    return -1;
}

DisplayObject* DisplayObjectContainer::getChildByName(const String& childName, bool caseSensitive) const {
    String wanted = caseSensitive ? childName : childName.toLowerCase();
    for (const Handle<DisplayObject>& handle : children) {
        DisplayObject* child = handle.get();
        if (!child) continue;
        if (caseSensitive ? child->name == wanted : child->name.toLowerCase() == wanted) return child;
    }
    return nullptr;
}

void DisplayObjectContainer::setChildrenEnabled(bool value) {
    // By index: an override of setEnabled may change the list.
    for (int32_t i = 0; i < children.count(); ++i)
        if (DisplayObject* child = children[i].get()) child->setEnabled(value, false);
}

void DisplayObjectContainer::removeAndDeleteLater() {
    removeFromParent();
    // Queueing only defers the deletion, so this container can still hand over its children
    // afterwards.
    deleteLater(this);
    detachAndQueueChildren();
}

void DisplayObjectContainer::dumpTree(DisplayObjectContainer* node, int32_t level) {
    if (!node) return;
    String line;
    // Level 2 gives "|---|---+ " before the name.
    for (int32_t i = 0; i < level; ++i) line.append("|---");
    line.append("+ ");
    line.append(node->name);
    line.append(" ");
    line.appendInt(node->depth);
    debugLog(line.c_str());
    for (const Handle<DisplayObject>& handle : node->children)
        if (DisplayObject* child = handle.get())
            if (DisplayObjectContainer* sub = child->asContainer()) dumpTree(sub, level + 1);
}

}  // namespace QV
