#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/d3d9/FrameBands.h"

namespace QV::host::d3d9 {
namespace {

std::vector<int32_t> equalBands(int32_t bands, int32_t height) {
    std::vector<int32_t> edges;
    for (int32_t b = 0; b <= bands; ++b) edges.push_back(height * b / bands);
    return edges;
}

int32_t bandAt(const std::vector<int32_t>& edges, int32_t top) {
    return static_cast<int32_t>(std::upper_bound(edges.begin(), edges.end(), top) - edges.begin()) - 1;
}

// Entries let out one at a time while other threads draw and wait for more:
// each band draws every entry once, in order, one thread at a time.
TEST(FrameBands, EveryBandDrawsEveryEntryOnceInOrderAndAloneAsEntriesComeIn) {
    struct Case {
        int32_t bands, threads;
    };
    for (const Case c : {Case{1, 4}, Case{3, 8}, Case{24, 8}, Case{5, 1}}) {
        const std::string what = std::to_string(c.bands) + " bands, " + std::to_string(c.threads) + " threads";
        constexpr size_t ENTRIES = 3000, FIRST = 7;
        const std::vector<int32_t> edges = equalBands(c.bands, 768);
        FrameBands bands;
        bands.reset(edges, c.threads, FIRST);
        std::vector<std::vector<size_t>> drawn(static_cast<size_t>(c.bands));
        std::vector<std::atomic<int32_t>> inBand(static_cast<size_t>(c.bands));
        std::atomic<bool> together{false};
        const FrameBands::Draw draw = [&](size_t first, size_t end, int32_t top, int32_t bottom) {
            const size_t b = static_cast<size_t>(bandAt(edges, top));
            if (edges[b] != top || edges[b + 1] != bottom) together = true;
            if (inBand[b].fetch_add(1) != 0) together = true;
            for (size_t i = first; i < end; ++i) drawn[b].push_back(i);
            inBand[b].fetch_sub(1);
        };
        std::vector<std::thread> drawers;
        for (int32_t k = 1; k < c.threads; ++k) {
            drawers.emplace_back([&, k] { bands.drawSome(k, draw, std::chrono::hours(1)); });
        }
        for (size_t end = FIRST + 1; end <= ENTRIES; ++end) {
            bands.letOut(end);
            if (end % 97 == 0) bands.drawSome(0, draw, std::chrono::microseconds(0));
        }
        bands.close();
        bands.drawSome(0, draw, std::chrono::microseconds(0));
        for (std::thread& t : drawers) t.join();
        EXPECT_FALSE(together.load()) << what;
        EXPECT_EQ(bands.drawnByAll(), ENTRIES) << what;
        for (const std::vector<size_t>& band : drawn) {
            ASSERT_EQ(band.size(), ENTRIES - FIRST) << what;
            for (size_t i = 0; i < band.size(); ++i) ASSERT_EQ(band[i], FIRST + i) << what;
        }
    }
}

// A thread takes the bands of its own stretch of rows first, and the others'
// from the one above its own upwards; bands planned anew start where told.
TEST(FrameBands, AThreadTakesItsOwnStretchFirstThenTheOnesAbove) {
    const std::vector<int32_t> edges = equalBands(8, 800);
    // Four threads, two bands each.
    const std::vector<int32_t> orders[4] = {
        {0, 1, 7, 6, 5, 4, 3, 2}, {2, 3, 1, 0, 7, 6, 5, 4}, {4, 5, 3, 2, 1, 0, 7, 6}, {6, 7, 5, 4, 3, 2, 1, 0}};
    for (int32_t thread = 0; thread < 4; ++thread) {
        FrameBands bands;
        bands.reset(edges, 4, 2);
        bands.letOut(5);
        bands.close();
        std::vector<int32_t> order;
        bands.drawSome(
            thread,
            [&](size_t first, size_t end, int32_t top, int32_t) {
                EXPECT_EQ(first, 2u);
                EXPECT_EQ(end, 5u);
                order.push_back(bandAt(edges, top));
            },
            std::chrono::microseconds(0));
        EXPECT_EQ(order, orders[thread]) << "thread " << thread;
        EXPECT_EQ(bands.drawnByAll(), 5u);
    }
}

// Entries let out while a thread draws leave its bands at different places:
// it takes its own band furthest behind first, then the others' furthest
// behind, ties going as above.
TEST(FrameBands, AThreadTakesTheBandFurthestBehindOfItsOwnThenOfTheOthers) {
    const std::vector<int32_t> edges = equalBands(8, 800);
    FrameBands bands;
    bands.reset(edges, 4, 2);
    bands.letOut(4);
    struct Drawn {
        int32_t band;
        size_t first, end;
        bool operator==(const Drawn&) const = default;
    };
    std::vector<Drawn> drawn;
    bands.drawSome(
        0,
        [&](size_t first, size_t end, int32_t top, int32_t) {
            const int32_t band = bandAt(edges, top);
            drawn.push_back({band, first, end});
            // More comes in while the first of its own, and then the first of
            // the others', is drawn.
            if (drawn.size() == 1) bands.letOut(6);
            if (band == 7 && end == 6) bands.letOut(8);
        },
        std::chrono::microseconds(0));
    const std::vector<Drawn> expected = {{0, 2, 4}, {1, 2, 6}, {0, 4, 6}, {7, 2, 6}, {0, 6, 8}, {1, 6, 8},
                                         {6, 2, 8}, {5, 2, 8}, {4, 2, 8}, {3, 2, 8}, {2, 2, 8}, {7, 6, 8}};
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i], expected[i]) << "draw " << i << ": band " << drawn[i].band << ", entries " << drawn[i].first
                                         << " to " << drawn[i].end;
    }
    EXPECT_EQ(bands.drawnByAll(), 8u);
}

}  // namespace
}  // namespace QV::host::d3d9
