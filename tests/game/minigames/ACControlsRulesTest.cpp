/*
 * Checks the rules of the pipe panel without any display: how tiles are named, which kind each box
 * needs, and how swaps change what counts as right. Tiles are known by name and boxes by number
 * from 1 to 25, and a box is right when its tile's kind, the first two letters of the name, is the
 * one the solution lists. Most panel tests start from the solved layout and scramble it by swaps,
 * so each expected result follows from the swaps alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/minigames/ACControlsRules.h"

// The tests sit in the rules' namespace, so its names need no qualifying.
namespace ACControlsRules {

namespace {

// Copies the text into a standard string, which the tests can compare, print on failure and look
// up in a set.
std::string str(const QV::String& s) { return std::string(s.view()); }

// One search: the box asked for, the tile names the art holds, and the name that must come back.
struct TileNameCase {
    int32_t box;
    std::set<std::string> inArt;
    const char* expect;
};

TEST(ACControlsRulesTest, TileNamesTryThePipeKindsInOrderThenFixed) {
    // With several kinds present, the earliest in the search order wins whatever else the art
    // holds: "se_3" beats "we_3", and "ns_7" beats "ws_7". Names must match exactly, so "ns_30"
    // does not serve box 3 and the result falls back to "fixed_3", even though the art has no such
    // tile.
    const std::vector<TileNameCase> cases{
        {3, {"ns_3"}, "ns_3"},
        {3, {"we_3", "se_3"}, "se_3"},
        {3, {"we_3", "wn_3", "ne_3"}, "ne_3"},
        {7, {"ws_7", "ns_7"}, "ns_7"},
        {3, {}, "fixed_3"},
        {3, {"ns_30", "ns_", "NS_3"}, "fixed_3"},
        {25, {"we_25"}, "we_25"},
    };
    for (const TileNameCase& c : cases) {
        // The rule never sees the art itself; it asks this callback about one candidate name at a
        // time.
        QV::String name = findTileName(c.box, [&](const QV::String& n) { return c.inArt.count(str(n)) > 0; });
        EXPECT_EQ(str(name), c.expect) << c.box;
    }
}

// A fixed tile needs at least one character after the lower-case "fixed". Its kind reads as "fi",
// which is no pipe kind, so it can never make a circuit box right.
TEST(ACControlsRulesTest, FixedTilesAndKindsAreReadFromTheName) {
    EXPECT_TRUE(isFixedTile("fixed_2"));
    EXPECT_TRUE(isFixedTile("fixed_25"));
    EXPECT_TRUE(isFixedTile("fixedX"));
    EXPECT_FALSE(isFixedTile("fixed"));
    EXPECT_FALSE(isFixedTile("ns_1"));
    EXPECT_FALSE(isFixedTile("Fixed_1"));
    EXPECT_EQ(str(tileKind("wn_14")), "wn");
    EXPECT_EQ(str(tileKind("fixed_2")), "fi");
    EXPECT_EQ(str(boxName(17)), "box_17");
}

using Swaps = std::vector<std::pair<const char*, const char*>>;

// A panel that starts solved: every circuit box holds a tile of its kind
// named after that box; the seven free boxes hold fixed and spare tiles.
struct Panel {
    Panel() {
        // Box 3 needs "ns" and so gets "ns_3". The number records only where the tile began; it
        // stays in the name when the tile moves.
        for (const BoxKind& need : kSolution) boxes.place(need.box, QV::String(need.kind).concat("_").concatInt(need.box));
        for (int32_t box : {2, 5, 9}) boxes.place(box, QV::String("fixed_").concatInt(box));
        boxes.place(10, "ne_10");
        boxes.place(11, "ws_11");
        boxes.place(21, "ns_21");
        boxes.place(23, "se_23");
    }
    // The results of the swaps are dropped here, so a misspelt tile name would pass unnoticed and
    // simply move nothing.
    void apply(const Swaps& pairs) {
        for (const auto& [a, b] : pairs) boxes.swap(a, b);
    }
    Boxes boxes;
};

class ACControlsBoxesTest : public testing::Test {
protected:
    Panel panel;
    // A reference into the panel, so it has to be declared after it.
    Boxes& boxes = panel.boxes;
    void apply(const Swaps& pairs) { panel.apply(pairs); }
};

TEST_F(ACControlsBoxesTest, TheSolvedPanelHasEveryCircuitBoxRightInCheckingOrder) {
    EXPECT_TRUE(boxes.solved());
    std::vector<int32_t> expect;
    for (const BoxKind& need : kSolution) expect.push_back(need.box);
    EXPECT_EQ(boxes.rightBoxes(), expect);
    EXPECT_EQ(expect.front(), 3);
    EXPECT_EQ(expect.back(), 22);
}

// The boxes lie row by row, five to a row. Each pipe of the finished circuit
// meets a matching pipe in the box beside it, or leads into one of the seven
// free boxes (the fixed pieces), or is the inlet at the top of box 3.
TEST(ACControlsRulesTest, TheCircuitJoinsUpPipeByPipe) {
    std::map<int32_t, std::string> kinds;
    for (const BoxKind& need : kSolution) kinds[need.box] = need.kind;
    // The map keeps one entry per box, so equal sizes prove that the solution names no box twice.
    ASSERT_EQ(kinds.size(), kSolution.size());
    const std::set<int32_t> freeBoxes{2, 5, 9, 10, 11, 21, 23};
    // Each box has to be either in the circuit or free, never both and never neither. The lookup
    // of a neighbour below relies on this.
    for (int32_t box = 1; box <= kBoxCount; ++box) EXPECT_NE(kinds.count(box) > 0, freeBoxes.count(box) > 0) << box;
    auto opposite = [](char side) { return side == 'n' ? 's' : side == 's' ? 'n' : side == 'e' ? 'w' : 'e'; };
    for (const auto& [box, kind] : kinds) {
        int32_t row = (box - 1) / 5, column = (box - 1) % 5;
        for (char side : kind) {
            // Rows grow downwards, so "s" adds one to the row and "n" takes one away. From box 3,
            // at row 0 and column 2, "s" leads to row 1, column 2, which is box 8; its kind "wn"
            // has the "n" that must meet it.
            int32_t r = row + (side == 's') - (side == 'n'), c = column + (side == 'e') - (side == 'w');
            if (r < 0 || r > 4 || c < 0 || c > 4) {
                EXPECT_TRUE(box == 3 && side == 'n') << box << " " << side << " leads off the panel";
                continue;
            }
            int32_t next = r * 5 + c + 1;
            if (freeBoxes.count(next)) continue;
            EXPECT_NE(kinds[next].find(opposite(side)), std::string::npos) << box << " " << side << " to " << next;
        }
    }
}

TEST_F(ACControlsBoxesTest, SwapsExchangeTheBoxesOfTwoTiles) {
    EXPECT_TRUE(boxes.swap("ns_3", "wn_8"));
    EXPECT_EQ(str(boxes.tileIn(3)), "wn_8");
    EXPECT_EQ(str(boxes.tileIn(8)), "ns_3");
    EXPECT_FALSE(boxes.solved());
    // Neither box is right now, and both drop out of the locked list.
    std::vector<int32_t> right = boxes.rightBoxes();
    EXPECT_EQ(std::count(right.begin(), right.end(), 3), 0);
    EXPECT_EQ(std::count(right.begin(), right.end(), 8), 0);
    // Box 3 now holds "wn" and box 8 holds "ns", so exactly two boxes fall out and the rest keep
    // their places.
    EXPECT_EQ(right.size(), kSolution.size() - 2);
}

TEST_F(ACControlsBoxesTest, ATileWithItselfOrAnUnknownNameMovesNothing) {
    // The tiles are moved away from their starting boxes first, so a refused swap that wrongly
    // reset the panel would show.
    boxes.swap("ns_3", "wn_8");
    for (auto [a, b] : Swaps{{"wn_8", "wn_8"}, {"wn_8", "ghost"}, {"ghost", "ns_3"}, {"", ""}}) {
        EXPECT_FALSE(boxes.swap(a, b)) << a << " " << b;
        EXPECT_EQ(str(boxes.tileIn(3)), "wn_8");
        EXPECT_EQ(str(boxes.tileIn(8)), "ns_3");
    }
    // The boxes run from 1 to 25, so 0 and 26 are the nearest numbers outside and must read as
    // empty.
    EXPECT_EQ(str(boxes.tileIn(0)), "");
    EXPECT_EQ(str(boxes.tileIn(26)), "");
}

TEST_F(ACControlsBoxesTest, TilesOfOneKindAreInterchangeable) {
    // Boxes 12 and 13 both need "we"; so do 17, 18 and 22.
    apply({{"we_12", "we_13"}, {"we_17", "we_22"}, {"ns_3", "ns_6"}});
    EXPECT_EQ(str(boxes.tileIn(12)), "we_13");
    EXPECT_TRUE(boxes.solved());
}

TEST_F(ACControlsBoxesTest, ASwapIntoItsBoxCountsAtOnceWhileOthersAreWrong) {
    // The two pairs touch four different boxes, 3, 8, 1 and 7, so four are wrong. Swapping the
    // first pair back mends two of them without waiting for the others.
    apply({{"ns_3", "wn_8"}, {"se_1", "ne_7"}});
    EXPECT_EQ(boxes.rightBoxes().size(), kSolution.size() - 4);
    boxes.swap("ns_3", "wn_8");  // box 3 and box 8 right again; 1 and 7 still wrong
    std::vector<int32_t> right = boxes.rightBoxes();
    EXPECT_EQ(right.front(), 3);
    EXPECT_EQ(right[1], 8);
    EXPECT_EQ(std::count(right.begin(), right.end(), 1), 0);
    EXPECT_FALSE(boxes.solved());
}

// A game in two parts: swaps that spoil the solved panel, then the player's swaps, with the result
// expected at the end.
struct PlayCase {
    const char* what;
    Swaps scramble;
    Swaps play;
    bool solved;
};

TEST(ACControlsRulesTest, CorrectSequencesSolveAndNearMissesDoNot) {
    // Swapping the same two tiles again undoes the swap, and pairs that share no tile can be
    // undone in any order. Only circuit boxes are judged: "ne_10" can stand in for "ne_7", but
    // "wn_25" traded for "ne_10" leaves box 25 with the wrong kind.
    const std::vector<PlayCase> cases{
        {"undone in reverse", {{"ns_3", "wn_8"}, {"se_4", "ws_19"}, {"ne_24", "we_17"}},
         {{"ne_24", "we_17"}, {"se_4", "ws_19"}, {"ns_3", "wn_8"}}, true},
        {"undone in another order", {{"ns_3", "wn_8"}, {"se_4", "ws_19"}}, {{"se_4", "ws_19"}, {"wn_8", "ns_3"}}, true},
        {"last swap missing", {{"ns_3", "wn_8"}, {"se_4", "ws_19"}}, {{"se_4", "ws_19"}}, false},
        {"a spare of the right kind fills a box", {{"ne_7", "ne_10"}}, {}, true},
        {"a wrong kind in a free box does not matter", {{"ns_21", "ws_11"}}, {}, true},
        {"a fixed tile brought into the circuit", {{"fixed_2", "ns_6"}}, {}, false},
        {"one box short", {{"wn_25", "ne_10"}}, {}, false},
    };
    for (const PlayCase& c : cases) {
        // A new solved panel for each case keeps one scramble from leaking into the next.
        Panel panel;
        panel.apply(c.scramble);
        panel.apply(c.play);
        EXPECT_EQ(panel.boxes.solved(), c.solved) << c.what;
    }
}

}  // namespace

}  // namespace ACControlsRules
