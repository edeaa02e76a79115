#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/minigames/AuctionRoomDoorRules.h"
#include "tests/game/minigames/BoardTiles.h"

// The tests sit in the rules' namespace, so its names need no qualifying.
namespace AuctionRoomDoorRules {

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The finished door, row by row.
const Rows kFinished{{"red"},
                     {"red", "red"},
                     {"pink", "red", "orange"},
                     {"blue", "blue", "yellow", "yellow"},
                     {"blue", "blue", "green", "yellow", "yellow"}};

// A door built as the puzzle builds it from its art: each gem named after the
// cell it starts in, found by trying the colours in order, and every button
// of the triangle, rows 0 to 3.
struct Door : BoardTiles {
    explicit Door(const Rows& colours, const std::set<std::string>& missing = {}) {
        for (int32_t r = 0; r < 5; ++r)
            for (int32_t c = 0; c <= r; ++c) {
                std::string name(gemName(r, c, colours[r][c].c_str()).view());
                if (!missing.count(name)) add(name);
            }
        for (int32_t r = 0; r < 4; ++r)
            for (int32_t c = 0; c <= r; ++c)
                addButton(board, {r, c}, [this](int32_t row, int32_t position) { return findGem(row, position); });
    }
    int32_t findGem(int32_t row, int32_t position) const { return find("gem_", row, position, kColours); }
    void press(int32_t row, int32_t position, int times = 1) { pressAt(position, row, times); }
    bool solved() const {
        return AuctionRoomDoorRules::solved(board, [this](int32_t gem, const char* colour) { return shows(gem, colour); });
    }
    std::string at(int32_t row, int32_t position) const { return BoardTiles::at(position, row); }
};

TEST(AuctionRoomDoorRulesTest, ButtonNamesReadRowThenPosition) {
    auto place = readButtonName("b_3_1");
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->row, 3);
    EXPECT_EQ(place->position, 1);
    EXPECT_FALSE(readButtonName("b3_1").has_value());
    EXPECT_EQ(std::string(gemName(4, 0, "blue").view()), "gem_4_0_blue");
}

TEST(AuctionRoomDoorRulesTest, APressTurnsTopToLowerRightToLowerLeftToTop) {
    Door door(kFinished);
    door.press(1, 0);  // cells (1,0) top, (2,0) lower left, (2,1) lower right
    EXPECT_EQ(door.at(2, 1), "gem_1_0_red");
    EXPECT_EQ(door.at(2, 0), "gem_2_1_red");
    EXPECT_EQ(door.at(1, 0), "gem_2_0_pink");
    // The neighbour above shares (1, 0): it now sees the pink gem.
    EXPECT_EQ(door.board.tileThrough(0, 0, 0, 1), door.findGem(2, 0));
}

TEST(AuctionRoomDoorRulesTest, ThreePressesOnAnyButtonRestoreTheDoor) {
    Door door(kFinished);
    door.press(2, 1);
    door.press(3, 2);
    const std::vector<std::string> before = door.all();
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c <= r; ++c) {
            door.press(r, c, 3);
            EXPECT_EQ(door.all(), before) << r << "," << c;
        }
}

TEST(AuctionRoomDoorRulesTest, OnePressFromTheFinishedDoorBreaksItUnlessItTurnsOneColour) {
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c <= r; ++c) {
            Door door(kFinished);
            ASSERT_TRUE(door.solved());
            door.press(r, c);
            // The red, blue and yellow corners turn three gems of one colour.
            bool oneColour = (r == 0 && c == 0) || (r == 3 && c == 0) || (r == 3 && c == 3);
            EXPECT_EQ(door.solved(), oneColour) << r << "," << c;
        }
}

struct AuctionPlayCase {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> presses;
    bool solved;
};

// The art's door is the finished one scrambled by three presses; each press
// is undone by two more on the same button.
TEST(AuctionRoomDoorRulesTest, CorrectSequencesSolveAndNearMissesDoNot) {
    const std::vector<std::pair<int32_t, int32_t>> scramble{{1, 0}, {2, 1}, {3, 1}};
    const std::vector<AuctionPlayCase> cases{
        {"undone in reverse", {{3, 1}, {3, 1}, {2, 1}, {2, 1}, {1, 0}, {1, 0}}, true},
        {"undone, then a spin of the red corner", {{3, 1}, {3, 1}, {2, 1}, {2, 1}, {1, 0}, {1, 0}, {0, 0}}, true},
        {"last press missing", {{3, 1}, {3, 1}, {2, 1}, {2, 1}, {1, 0}}, false},
        {"undone in the wrong order", {{1, 0}, {1, 0}, {2, 1}, {2, 1}, {3, 1}, {3, 1}}, false},
        {"nothing pressed", {}, false},
    };
    for (const AuctionPlayCase& c : cases) {
        Door door(kFinished);
        for (auto [r, p] : scramble) door.press(r, p);
        for (auto [r, p] : c.presses) door.press(r, p);
        EXPECT_EQ(door.solved(), c.solved) << c.what;
    }
}

TEST(AuctionRoomDoorRulesTest, AnyGemOfTheRightColourWillDo) {
    // The three corners each turned once: their gems traded places, still the pattern.
    Door door(kFinished);
    door.press(0, 0);
    door.press(3, 0);
    door.press(3, 3);
    EXPECT_NE(door.at(0, 0), "gem_0_0_red");
    EXPECT_TRUE(door.solved());
}

TEST(AuctionRoomDoorRulesTest, AFadedOrMissingGemNeverMatches) {
    Door faded(kFinished);
    faded.alphas[static_cast<size_t>(faded.findGem(4, 2))] = 0.5f;
    EXPECT_FALSE(faded.solved());
    Door missing(kFinished, {"gem_2_2_orange"});
    EXPECT_EQ(missing.at(2, 2), "");
    EXPECT_FALSE(missing.solved());
    // A colour not in the try list leaves its cell empty too.
    Rows odd = kFinished;
    odd[4][2] = "violet";
    EXPECT_FALSE(Door(odd).solved());
}

TEST(AuctionRoomDoorRulesTest, GemsAreTakenByExactItemAndRestoredFromTheirVariables) {
    const PuzzlePiece* red = pieceForItem(kGems, "RedGem");
    ASSERT_NE(red, nullptr);
    EXPECT_STREQ(red->variable, "AUCTION_DOOR_RED_INSERTED");
    EXPECT_STREQ(red->shown, "gem_1_0_red");
    EXPECT_STREQ(pieceForItem(kGems, "BlueGem")->shown, "gem_4_0_blue");
    EXPECT_STREQ(pieceForItem(kGems, "YellowGem")->shown, "gem_3_2_yellow");
    EXPECT_STREQ(pieceForItem(kGems, "OrangeGem")->shown, "gem_3_1_orange");
    for (const char* wrong : {"redgem", "RedGem ", "", "PinkGem"}) EXPECT_EQ(pieceForItem(kGems, wrong), nullptr);
    EXPECT_EQ(pieceForItem(kGems, nullptr), nullptr);

    std::set<std::string> inserted{"AUCTION_DOOR_BLUE_INSERTED", "AUCTION_DOOR_YELLOW_INSERTED",
                                   "AUCTION_DOOR_ORANGE_INSERTED"};
    auto isTrue = [&](const char* v) { return inserted.count(v) > 0; };
    EXPECT_FALSE(allPiecesIn(kGems, isTrue));
    inserted.insert("AUCTION_DOOR_RED_INSERTED");
    EXPECT_TRUE(allPiecesIn(kGems, isTrue));
}

}  // namespace

}  // namespace AuctionRoomDoorRules
