/*
 * Stores each undirected edge as two entries, one in each end's neighbour list. Access to a list
 * goes through neighbours, so even hasEdge can add an empty vertex to the map.
 */
#include "engine/display/AdjacencyList.h"

#include <algorithm>

namespace QV {

bool PointList::contains(const Array<Point>& list, float x, float y) {
    return std::any_of(list.begin(), list.end(), [&](const Point& p) { return p.x == x && p.y == y; });
}

void PointList::removeAll(Array<Point>& list, float x, float y) {
    // Backwards, so a removal shifts only entries already checked.
    for (int32_t i = list.count() - 1; i >= 0; --i)
        if (list[i].x == x && list[i].y == y) list.removeAt(i);
}

Array<Point>& AdjacencyList::neighbours(const Point& p) { return vertices[p.packedKey()]; }

void AdjacencyList::addEdge(const Point& a, const Point& b) {
    Array<Point>& ofA = neighbours(a);
    // Each direction is tested alone, so an edge left in only one list is completed without a
    // duplicate.
    if (!PointList::contains(ofA, b.x, b.y)) ofA.push(b);
    Array<Point>& ofB = neighbours(b);
    if (!PointList::contains(ofB, a.x, a.y)) ofB.push(a);
}

bool AdjacencyList::hasEdge(const Point& a, const Point& b) { return PointList::contains(neighbours(a), b.x, b.y); }

void AdjacencyList::removeEdge(const Point& a, const Point& b) {
    PointList::removeAll(neighbours(a), b.x, b.y);
    PointList::removeAll(neighbours(b), a.x, a.y);
}

void AdjacencyList::removeVertex(const Point& p) { vertices.erase(p.packedKey()); }

}  // namespace QV
