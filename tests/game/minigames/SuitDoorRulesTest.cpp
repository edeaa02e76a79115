/*
 * Checks the suit door's rules on plain data, with no puzzle running: where the suits must lie,
 * which buttons count, how a press turns tiles and which pins fit. The board tests start from
 * SuitBoard::finished, which lays out a variant's target; some then press buttons, and solved puts
 * the result to the rules. Places are (column, row) throughout, except that the nested suit
 * vectors are indexed row first. The finished layouts come from targetSuit itself, so separate
 * tests pin down its free cells and suit counts.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/minigames/SuitDoorRules.h"
#include "tests/game/minigames/BoardTiles.h"

// The tests sit in the rules' namespace, so its names need no qualifying.
namespace SuitDoorRules {

namespace {

// -1 is the story board and 1 to 4 are the replay boards, as the play cases further down name
// them.
constexpr int32_t kVariants[] = {-1, 1, 2, 3, 4};

// The free cell of each board.
std::pair<int32_t, int32_t> freeCell(int32_t variant) {
    // targetSuit gives null for the cell that must stay free, so the first null in reading order
    // is the answer.
    for (int32_t row = 0; row < kSize; ++row)
        for (int32_t column = 0; column < kSize; ++column)
            if (!targetSuit(variant, column, row)) return {column, row};
    // A place off the board, so a variant without a free cell fails the comparisons instead of
    // passing as some real cell.
    return {-1, -1};
}

// A board as the puzzle builds it from its art: a tile per cell named after
// the cell it starts on and its suit, found by trying the suits in order, the
// blank faded out, and all sixteen buttons.
struct SuitBoard : BoardTiles {
    // suits[row][column]; "" marks the cell of the blank.
    explicit SuitBoard(const std::vector<std::vector<std::string>>& suits) {
        for (int32_t row = 0; row < kSize; ++row)
            for (int32_t column = 0; column < kSize; ++column) {
                const std::string& suit = suits[row][column];
                // The blank still needs a suit in its name and gets diamonds, the suit kBlankTile
                // carries; what marks it here is alpha 0 against 1 for the rest.
                add(std::string(tileName(column, row, suit.empty() ? "diamonds" : suit.c_str()).view()),
                    suit.empty() ? 0.0f : 1.0f);
            }
        // Buttons sit where four cells meet, so a 5 by 5 board has 4 by 4 of them. Button (3, 3)
        // turns the block from (3, 3) to (4, 4), the last corner.
        for (int32_t row = 0; row < 4; ++row)
            for (int32_t column = 0; column < 4; ++column)
                addButton(board, {column, row}, [this](int32_t c, int32_t r) { return find("s", c, r, kSuits); });
    }
    // The variant's finished board with the blank on the cell given.
    static SuitBoard finished(int32_t variant, std::pair<int32_t, int32_t> blank) {
        std::vector<std::vector<std::string>> suits(kSize, std::vector<std::string>(kSize));
        for (int32_t row = 0; row < kSize; ++row)
            for (int32_t column = 0; column < kSize; ++column) {
                const char* suit = targetSuit(variant, column, row);
                // The free cell has no wanted suit, so spades fills it. That shows only when the
                // blank goes elsewhere: variant -1 with the blank on (0, 0) has spades on (2, 2)
                // and nothing visible on (0, 0).
                suits[row][column] = suit ? suit : "spades";
            }
        // The pair is (column, row) but the vectors are row first, hence second before first. This
        // must follow the loop, which would otherwise write a suit over the blank.
        suits[blank.second][blank.first] = "";
        return SuitBoard(suits);
    }
    void press(int32_t column, int32_t row, int times = 1) { pressAt(column, row, times); }
    bool solved(int32_t variant) const {
        return SuitDoorRules::solved(board, variant, [this](int32_t tile, const char* suit) { return shows(tile, suit); });
    }
};

TEST(SuitDoorRulesTest, ButtonNamesReadColumnThenRow) {
    // In "b3_1" the 3 is the column and the 1 the row; a different leading letter gives no place
    // at all.
    auto place = readButtonName("b3_1");
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->column, 3);
    EXPECT_EQ(place->row, 1);
    EXPECT_FALSE(readButtonName("c3_1").has_value());
    EXPECT_EQ(std::string(tileName(3, 3, "diamonds").view()), kBlankTile);
}

TEST(SuitDoorRulesTest, TheTestedButtonsCoverEveryCellButTheFreeOne) {
    for (int32_t variant : kVariants) {
        // Blocks of neighbouring buttons overlap, so a set is used to count a shared cell once.
        // Button (b.column, b.row) is the top-left cell of its 2 by 2 block.
        std::set<std::pair<int32_t, int32_t>> covered;
        for (const ButtonPlace& b : testedButtons(variant))
            for (int32_t dy = 0; dy <= 1; ++dy)
                for (int32_t dx = 0; dx <= 1; ++dx) covered.insert({b.column + dx, b.row + dy});
        // 5 * 5 - 1 = 24 cells, and the next check makes sure that the one left out is the free
        // cell.
        EXPECT_EQ(covered.size(), static_cast<size_t>(kSize * kSize - 1)) << variant;
        EXPECT_EQ(covered.count(freeCell(variant)), 0u) << variant;
    }
    // Written out by hand, so that a changed target table is noticed even if it still agrees with
    // the tested buttons.
    EXPECT_EQ(freeCell(-1), std::make_pair(2, 2));
    EXPECT_EQ(freeCell(1), std::make_pair(4, 4));
    EXPECT_EQ(freeCell(2), std::make_pair(2, 0));
    EXPECT_EQ(freeCell(3), std::make_pair(2, 2));
    EXPECT_EQ(freeCell(4), std::make_pair(2, 2));
}

// The board's 24 visible tiles are six of each suit; a target that asked for
// another mix could never be reached by turning them.
TEST(SuitDoorRulesTest, EveryTargetAsksForSixTilesOfEachSuit) {
    for (int32_t variant : kVariants) {
        for (const char* suit : kSuits) {
            int count = 0;
            for (int32_t row = 0; row < kSize; ++row)
                for (int32_t column = 0; column < kSize; ++column) {
                    const char* want = targetSuit(variant, column, row);
                    // The null of the free cell must be skipped before the string is built, since
                    // a std::string cannot be made from a null pointer.
                    if (want && std::string(want) == suit) ++count;
                }
            EXPECT_EQ(count, 6) << variant << " " << suit;
        }
    }
}

TEST(SuitDoorRulesTest, EachBoardIsReachedOnlyWithTheBlankOnItsFreeCell) {
    for (int32_t variant : kVariants) {
        EXPECT_TRUE(SuitBoard::finished(variant, freeCell(variant)).solved(variant)) << variant;
        for (int32_t row = 0; row < kSize; ++row)
            for (int32_t column = 0; column < kSize; ++column) {
                // The pair is (column, row) like freeCell's. The other 24 places must fail, even
                // though the remaining tiles lie as the target asks.
                if (std::make_pair(column, row) == freeCell(variant)) continue;
                EXPECT_FALSE(SuitBoard::finished(variant, {column, row}).solved(variant))
                    << variant << " blank on " << column << "," << row;
            }
    }
}

// Variants -1, 3 and 4 share the free cell (2, 2), so between those only the suits can tell the
// boards apart.
TEST(SuitDoorRulesTest, EachBoardOpensOnlyItsOwnVariant) {
    for (int32_t built : kVariants)
        for (int32_t tested : kVariants)
            EXPECT_EQ(SuitBoard::finished(built, freeCell(built)).solved(tested), built == tested)
                << built << " tested as " << tested;
}

TEST(SuitDoorRulesTest, APressTurnsItsBlockAQuarterClockwise) {
    SuitBoard door = SuitBoard::finished(-1, {2, 2});
    // Named by corner before the press: with button (1, 1) the block runs from (1, 1) to (2, 2),
    // and its bottom right is the blank here.
    const std::string tl = door.at(1, 1), tr = door.at(2, 1), br = door.at(2, 2), bl = door.at(1, 2);
    std::vector<CellBoard::Move> moves = door.board.moves(door.board.findButton(1, 1));
    ASSERT_EQ(moves.size(), 4u);
    // A move pairs a tile with the one whose place it takes: the top-left tile goes where the
    // top-right one is.
    EXPECT_EQ(door.nameOf(moves[0].first), tl);
    EXPECT_EQ(door.nameOf(moves[0].second), tr);
    door.press(1, 1);
    EXPECT_EQ(door.at(2, 1), tl);
    EXPECT_EQ(door.at(2, 2), tr);
    EXPECT_EQ(door.at(1, 2), br);
    EXPECT_EQ(door.at(1, 1), bl);
}

TEST(SuitDoorRulesTest, FourPressesOnAnyButtonRestoreTheBoard) {
    SuitBoard door = SuitBoard::finished(4, {2, 2});
    // Two presses first mix the board, so the later checks do not depend on a finished layout.
    door.press(0, 1);
    door.press(2, 2);
    const std::vector<std::string> before = door.all();
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column) {
            // A quarter turn repeated four times is a full circle. The same door serves all
            // sixteen buttons, and before stays valid because each round must end where it began.
            door.press(column, row, 4);
            EXPECT_EQ(door.all(), before) << column << "," << row;
        }
}

struct SuitPlayCase {
    const char* what;
    int32_t variant;
    std::vector<std::pair<int32_t, int32_t>> scramble;
    std::vector<std::pair<int32_t, int32_t>> undo;  // each press undone by three more
    bool solved;
};

TEST(SuitDoorRulesTest, CorrectSequencesSolveAndNearMissesDoNot) {
    // Undoing runs in reverse because blocks can overlap: buttons (1, 1) and (2, 2) share cell (2,
    // 2), so the wrong order leaves tiles astray. The short cases drop the last undo, which leaves
    // that button turned once.
    const std::vector<SuitPlayCase> cases{
        {"story board", -1, {{1, 1}, {2, 2}, {0, 3}}, {{0, 3}, {2, 2}, {1, 1}}, true},
        {"story board, one press short", -1, {{1, 1}, {2, 2}, {0, 3}}, {{0, 3}, {2, 2}}, false},
        {"story board, undone in the wrong order", -1, {{1, 1}, {2, 2}}, {{1, 1}, {2, 2}}, false},
        {"replay 1", 1, {{3, 3}, {2, 3}}, {{2, 3}, {3, 3}}, true},
        {"replay 1, one press short", 1, {{3, 3}, {2, 3}}, {{2, 3}}, false},
        {"replay 2", 2, {{1, 0}, {2, 1}}, {{2, 1}, {1, 0}}, true},
        {"replay 3", 3, {{2, 2}, {1, 1}, {3, 0}}, {{3, 0}, {1, 1}, {2, 2}}, true},
        {"replay 4", 4, {{0, 0}, {1, 2}}, {{1, 2}, {0, 0}}, true},
        {"replay 4, one press short", 4, {{0, 0}, {1, 2}}, {{1, 2}}, false},
    };
    for (const SuitPlayCase& c : cases) {
        SuitBoard door = SuitBoard::finished(c.variant, freeCell(c.variant));
        for (auto [column, row] : c.scramble) door.press(column, row);
        // Three more presses complete the four of a full circle, which cancels the single one from
        // the scramble.
        for (auto [column, row] : c.undo) door.press(column, row, 3);
        EXPECT_EQ(door.solved(c.variant), c.solved) << c.what;
    }
}

TEST(SuitDoorRulesTest, TheDoorOpensAtOnceOnTheReplayLocationOrWithEveryPinIn) {
    std::set<std::string> inserted;
    // Captures the set by reference, so pins inserted later are seen. Strings are compared by
    // content, not by pointer.
    auto isTrue = [&](const char* v) { return inserted.count(v) > 0; };
    EXPECT_TRUE(opensAtOnce(true, isTrue));
    EXPECT_FALSE(opensAtOnce(false, isTrue));
    for (const PuzzlePiece& pin : kPins) {
        // Asked before each insertion, so zero, one, two and three pins are all shown to be too
        // few.
        EXPECT_FALSE(opensAtOnce(false, isTrue)) << "before " << pin.item;
        inserted.insert(pin.variable);
    }
    EXPECT_TRUE(opensAtOnce(false, isTrue));
    EXPECT_TRUE(allPiecesIn(kPins, isTrue));
}

TEST(SuitDoorRulesTest, PinsAreTakenByExactItemAndShownOnTheirHalf) {
    struct Case {
        const char* item;
        const char* variable;
        const char* shown;
        const char* half;
    };
    const std::vector<Case> cases{{"SpadePin", "SUITDOOR_SPADE_INSERTED", "spade", "closed_down"},
                                  {"DiamondPin", "SUITDOOR_DIAMOND_INSERTED", "diamond", "closed_down"},
                                  {"ClubPin", "SUITDOOR_CLUB_INSERTED", "club", "closed_up"},
                                  {"HeartPin", "SUITDOOR_HEART_INSERTED", "heart", "closed_up"}};
    for (const Case& c : cases) {
        const PuzzlePiece* pin = pieceForItem(kPins, c.item);
        // Must stop the test on null, as the next lines read through the pointer.
        ASSERT_NE(pin, nullptr) << c.item;
        EXPECT_STREQ(pin->variable, c.variable);
        EXPECT_STREQ(pin->shown, c.shown);
        EXPECT_STREQ(pinHalf(*pin), c.half);
    }
    // One differs only in case, one is just the start of a name, one is empty and one is another
    // item; none may match.
    for (const char* wrong : {"spadepin", "Spade", "", "RedGem"}) EXPECT_EQ(pieceForItem(kPins, wrong), nullptr);
}

}  // namespace

}  // namespace SuitDoorRules
