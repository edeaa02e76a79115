/*
 * Measures distances between points and shifts a container's origin to its first child.
 */
#include "game/windows/WindowGeometry.h"

#include <cmath>

#include "engine/display/DisplayObjectContainer.h"

float pointDistance(const QV::Point& a, const QV::Point& b) {
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

void centreOnFirstChild(QV::DisplayObjectContainer* container) {
    QV::DisplayObject* first = container ? container->getChildAt(0) : nullptr;
    if (!first) return;
    // The child's position is relative to the container: the container moves
    // by it, wherever the container stands.
    if (!container->lockX) container->setX(container->localMatrix.tx + first->localMatrix.tx);
    // Both container moves come before the loop, which sets the first child's own position to 0.
    // Container x 100 with first child x 30: the container goes to 130 and the child to 0, so the
    // child stays in place.
    if (!container->lockY) container->setY(container->localMatrix.ty + first->localMatrix.ty);
    for (int32_t i = 0; i < container->children.count(); ++i) {
        QV::DisplayObject* child = container->children[i].get();
        if (!child) continue;
        if (!child->lockX) child->setX(0.0f);
        if (!child->lockY) child->setY(0.0f);
    }
}
