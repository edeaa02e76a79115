/*
 * Exercises a graph whose vertices are points packed into 32-bit keys, each mapped to the list of
 * its neighbours. The tests first pin down the packing, then build edges and read them back
 * through neighbours and hasEdge, then remove them. Two different notions of equality run through
 * this: a vertex is found by its truncated key, while the entries in a neighbour list are compared
 * as exact floats. Lookups can themselves add vertices, so tests that need to know whether a
 * vertex exists look in the map directly. The last test covers a separate graph type that owns its
 * nodes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/display/AdjacencyList.h"
#include "engine/display/PointGraph.h"

using namespace QV;

namespace {

// Copies the points into float pairs, which have an equality operator and can be compared with a
// literal list. The comparison is exact and depends on the order of insertion.
std::vector<std::pair<float, float>> listed(const Array<Point>& list) {
    std::vector<std::pair<float, float>> out;
    for (const Point& p : list) out.emplace_back(p.x, p.y);
    return out;
}

using Pairs = std::vector<std::pair<float, float>>;

}  // namespace

TEST(AdjacencyListTest, PackedKeyPutsWholeYHighAndLowBitsOfXLow) {
    struct Case {
        Point p;
        uint32_t key;
    };
    // Each coordinate is truncated to an integer, then y goes in the upper 16 bits and x in the
    // lower 16. So 10.9 and 20.7 become 10 (0x000A) and 20 (0x0014), giving 0x0014000A. A negative
    // x must be masked to 16 bits, or its sign bits would overwrite y: -1 with y 0 gives
    // 0x0000FFFF.
    const Case cases[] = {
        {{10.0f, 20.0f}, 0x0014000Au},   {{10.9f, 20.7f}, 0x0014000Au}, {{-1.0f, 0.0f}, 0x0000FFFFu},
        {{0.0f, -1.0f}, 0xFFFF0000u},    {{-3.0f, -2.0f}, 0xFFFEFFFDu}, {{5.0f, 40000.0f}, 0x9C400005u},
        {{70000.0f, 1.0f}, 0x00011170u},  // x beyond 16 bits keeps its low bits only
    };
    for (const Case& c : cases) EXPECT_EQ(static_cast<uint32_t>(c.p.packedKey()), c.key) << c.p.x << ", " << c.p.y;
}

TEST(AdjacencyListTest, EdgesAreUndirectedAndAddedOnce) {
    AdjacencyList graph;
    graph.addEdge({10, 20}, {30, 20});
    graph.addEdge({10, 20}, {30, 20});
    graph.addEdge({30, 20}, {10, 20});
    graph.addEdge({10, 20}, {10, 40});
    EXPECT_EQ(listed(graph.neighbours({10, 20})), (Pairs{{30, 20}, {10, 40}}));
    EXPECT_EQ(listed(graph.neighbours({30, 20})), (Pairs{{10, 20}}));
    EXPECT_TRUE(graph.hasEdge({10, 20}, {30, 20}));
    EXPECT_TRUE(graph.hasEdge({30, 20}, {10, 20}));
    EXPECT_FALSE(graph.hasEdge({30, 20}, {10, 40}));
}

TEST(AdjacencyListTest, VerticesTruncateWhileNeighbourListsCompareExactly) {
    AdjacencyList graph;
    // The fractional x is lost in the key but kept in the list of (30, 20). Asking from (10, 20)
    // therefore finds the vertex, while asking from (30, 20) for exactly x = 10 finds just 10.4
    // and fails.
    graph.addEdge({10.4f, 20}, {30, 20});
    EXPECT_TRUE(graph.hasEdge({10, 20}, {30, 20}));
    EXPECT_FALSE(graph.hasEdge({30, 20}, {10, 20}));
    EXPECT_TRUE(graph.hasEdge({30, 20}, {10.4f, 20}));
}

TEST(AdjacencyListTest, NegativeAndLargeCoordinatesAreVerticesOfTheirOwn) {
    // Points whose keys would collide or overflow in a signed shift.
    const Point left{-5, -7}, right{-5, 7}, far{3, 40000}, farther{3, 65535}, wide{65000, 2};
    AdjacencyList graph;
    graph.addEdge(left, right);
    graph.addEdge(right, far);
    graph.addEdge(far, farther);
    graph.addEdge(farther, wide);
    EXPECT_EQ(listed(graph.neighbours(left)), (Pairs{{-5, 7}}));
    EXPECT_EQ(listed(graph.neighbours(right)), (Pairs{{-5, -7}, {3, 40000}}));
    EXPECT_EQ(listed(graph.neighbours(far)), (Pairs{{-5, 7}, {3, 65535}}));
    EXPECT_EQ(listed(graph.neighbours(farther)), (Pairs{{3, 40000}, {65000, 2}}));
    EXPECT_EQ(listed(graph.neighbours(wide)), (Pairs{{3, 65535}}));
    EXPECT_EQ(graph.vertices.size(), 5u);
    // The map orders vertices by their signed keys: a y of 32768 and more
    // sets the sign bit and sorts before negative ones.
    std::vector<int32_t> order;
    for (const auto& [key, list] : graph.vertices) order.push_back(key);
    // As keys, y = 40000 gives 0x9C400003, the most negative, then y = -7 gives 0xFFF9FFFB and y =
    // 65535 gives 0xFFFF0003. The positive keys follow, with y = 2 before y = 7.
    EXPECT_EQ(order, (std::vector<int32_t>{far.packedKey(), left.packedKey(), farther.packedKey(), wide.packedKey(),
                                           right.packedKey()}));
}

TEST(AdjacencyListTest, CoordinatesBeyondTheIntegerRangeStillMakeAKey) {
    AdjacencyList graph;
    graph.addEdge({1e20f, -1e20f}, {0, 0});
    graph.addEdge({NAN, 0}, {1, 1});
    EXPECT_TRUE(graph.hasEdge({0, 0}, {1e20f, -1e20f}));
    EXPECT_EQ(graph.neighbours({0, 0}).count(), 2);  // NaN reads as (0, 0)
}

TEST(AdjacencyListTest, RemovingEdgesAndVertices) {
    AdjacencyList graph;
    graph.addEdge({1, 1}, {2, 2});
    graph.addEdge({1, 1}, {3, 3});
    // The list comes back by reference, so this push changes the graph itself and bypasses the
    // duplicate check in addEdge.
    graph.neighbours({1, 1}).push({2, 2});  // a second copy: both copies go
    // The ends are given in the opposite order to addEdge; both directions still have to go.
    graph.removeEdge({2, 2}, {1, 1});
    EXPECT_EQ(listed(graph.neighbours({1, 1})), (Pairs{{3, 3}}));
    EXPECT_TRUE(graph.neighbours({2, 2}).empty());
    graph.removeEdge({7, 7}, {8, 8});  // absent: nothing happens

    graph.removeVertex({1, 1});
    // Looks in the map directly, because neighbours would create the vertex again and hide the
    // removal.
    EXPECT_EQ(graph.vertices.count(Point{1, 1}.packedKey()), 0u);
    EXPECT_EQ(listed(graph.neighbours({3, 3})), (Pairs{{1, 1}}));  // dangling, as documented
}

TEST(AdjacencyListTest, LookupsMakeEmptyVertices) {
    AdjacencyList graph;
    // Just the first point is looked up as a vertex, so (4, 4) comes into being and (5, 5) does
    // not.
    EXPECT_FALSE(graph.hasEdge({4, 4}, {5, 5}));
    EXPECT_EQ(graph.vertices.count(Point{4, 4}.packedKey()), 1u);
    EXPECT_EQ(graph.vertices.count(Point{5, 5}.packedKey()), 0u);
    EXPECT_TRUE(graph.neighbours({6, 6}).empty());
    EXPECT_EQ(graph.vertices.size(), 2u);
}

namespace {
// Tracks how many nodes are alive through an int held by the test, which must outlive the graph
// that deletes them.
struct CountedNode : PointGraphNode {
    explicit CountedNode(int* alive) : alive(alive) { ++*alive; }
    ~CountedNode() override { --*alive; }
    int* alive;
};
}  // namespace

TEST(AdjacencyListTest, PointGraphOwnsItsNodes) {
    int alive = 0;
    {
        PointGraph graph;
        EXPECT_EQ(graph.counter, 0);
        EXPECT_TRUE(graph.points.empty());
        graph.nodes.push(std::make_unique<CountedNode>(&alive));
        graph.nodes.push(std::make_unique<CountedNode>(&alive));
        graph.clearOwned();
        EXPECT_EQ(alive, 0);
        EXPECT_TRUE(graph.nodes.empty());
        // Left in the graph on purpose, so that the end of the scope shows the destructor freeing
        // what clearOwned did not.
        graph.nodes.push(std::make_unique<CountedNode>(&alive));
    }
    EXPECT_EQ(alive, 0);
}
