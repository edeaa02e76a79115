#pragma once

#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/DisplayObject.h"

namespace QV {

// A display object with children. Index 0 is drawn first, so a higher index
// lies above a lower one. Its destruction queues its children for deletion.
class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer() = default;
    ~DisplayObjectContainer() override;
    // Updates each child, then sends event 3 when there is at least one child.
    void update(float elapsedMs) override;
    DisplayObjectContainer* asContainer() override { return this; }

    // Places the child by depth: after the last child of equal depth, else
    // after the first child with the greatest smaller depth, else at index 0.
    // A child that already had a parent loses its depth and goes on top.
    // This container, or one that holds it, is refused (logged): the tree
    // would have a loop.
    void addChild(DisplayObject* child);
    // Inserts before the index, ignoring depth; refused as addChild.
    void addChildAt(DisplayObject* child, int32_t index);
    // Sends event 7 on the child and drops it from the list.
    void removeChild(DisplayObject* child);
    // Null when the index is out of range or the child is gone.
    DisplayObject* getChildAt(int32_t index) const;
    // Index of the first entry that reads the child, or -1.
    int32_t getChildIndex(const DisplayObject* child) const;
    // Direct children only, first in index order. Without caseSensitive both
    // names are compared in ASCII lower case.
    DisplayObject* getChildByName(const String& childName, bool caseSensitive) const;
    // Not recursive; sends no events.
    void setChildrenEnabled(bool value);
    // Detaches and queues this container, then each of its children.
    void removeAndDeleteLater();
    // Debug listing of the node and its container descendants.
    static void dumpTree(DisplayObjectContainer* node, int32_t level);

    Array<Handle<DisplayObject>> children;

private:
    void detachAndQueueChildren();
    // True, and logged, when the child is this container or one of its ancestors.
    bool refusesLoop(const DisplayObject* child) const;
};

}  // namespace QV
