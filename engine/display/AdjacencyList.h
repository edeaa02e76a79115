#pragma once

#include <cstdint>
#include <map>

#include "engine/core/Array.h"
#include "engine/display/Geometry.h"

namespace QV {

// The base of the engine's graphs; it holds nothing itself.
class Edge {
public:
    virtual ~Edge() = default;
};

// Exact scans of a list of points (float equality of x and of y).
namespace PointList {
bool contains(const Array<Point>& list, float x, float y);
void removeAll(Array<Point>& list, float x, float y);
}  // namespace PointList

// An undirected graph over 2D points. Vertices are told apart by their
// packed whole coordinates, so (10.4, 20) and (10, 20) are one vertex, while
// a neighbour list compares its points exactly. Lists keep the order in
// which their edges were added. Unknown vertices are made on lookup.
class AdjacencyList : public Edge {
public:
    virtual Array<Point>& neighbours(const Point& p);
    // Records each point as the other's neighbour once.
    virtual void addEdge(const Point& a, const Point& b);
    // Whether b is in a's list.
    virtual bool hasEdge(const Point& a, const Point& b);
    // Every copy of each point leaves the other's list.
    virtual void removeEdge(const Point& a, const Point& b);
    // Forgets the vertex and its list; other lists keep their references to it.
    virtual void removeVertex(const Point& p);

    // Vertices in the signed order of their keys.
    std::map<int32_t, Array<Point>> vertices;
};

}  // namespace QV
