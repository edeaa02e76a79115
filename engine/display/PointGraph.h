#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Array.h"
#include "engine/display/AdjacencyList.h"

// A node a puzzle keeps in its graph; puzzles add their bookkeeping by deriving.
struct PointGraphNode {
    virtual ~PointGraphNode() = default;
    QV::Point point;
};

// A puzzle's graph: the nodes it owns, their adjacency, a counter and a list
// of points, all empty when built.
class PointGraph {
public:
    PointGraph() = default;
    ~PointGraph() = default;
    PointGraph(const PointGraph&) = delete;
    PointGraph& operator=(const PointGraph&) = delete;

    // Deletes every owned node and empties their list.
    void clearOwned() { nodes.clear(); }

    QV::Array<std::unique_ptr<PointGraphNode>> nodes;
    QV::AdjacencyList edges;
    int32_t counter = 0;
    QV::Array<QV::Point> points;
};
