/*
 * Plays a door puzzle through simulated clicks and checks what is shown, heard and stored. The
 * fixture writes the art and a location whose win action sets DOOR_OPEN, after which a test sets
 * session variables, starts the puzzle and acts on it. Inserted gems are kept in session
 * variables, so a test can open the puzzle half filled or ready for play. The waits are part of
 * the checks: they mark moments inside or after a turn, the fade of the end picture and the
 * delayed win.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/minigames/AuctionRoomDoor.h"
#include "game/script/MinigameEntity.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "tests/support/session/PuzzleKit.h"

namespace {

using QV::test::Lines;
using QV::test::PuzzlePart;
using QV::test::text;
using AuctionRoomDoorRules::kGems;

constexpr const char* kAuctionRoomDoorArt = "data/swf/minigames/20_PUZ_AuctionRoomDoor.qvf";

// The gems stand in a triangle. A row further down starts 45 to the left and positions are 90
// apart, so a gem lies midway between the two below it: (2, 1) is at x 480 - 90 + 90 = 480, while
// (3, 1) and (3, 2) are at 435 and 525.
float cellX(int32_t row, int32_t position) { return 480.0f - static_cast<float>(row) * 45.0f + position * 90.0f; }
float cellY(int32_t row) { return 60.0f + static_cast<float>(row) * 80.0f; }

// Three turns from the door's pattern: buttons (3, 1), (3, 2) and (2, 2), in
// that order, bring it back.
std::vector<PuzzlePart> scrambledGems() {
    // After those three turns the rows read: red; red red; pink red orange; blue blue yellow
    // yellow; blue blue green yellow yellow.
    const std::vector<std::string> names{"gem_0_0_red",    "gem_1_0_red",   "gem_1_1_red",    "gem_2_0_pink",
                                         "gem_2_1_red",    "gem_2_2_yellow", "gem_3_0_blue",  "gem_3_1_orange",
                                         "gem_3_2_yellow", "gem_3_3_yellow", "gem_4_0_blue",  "gem_4_1_blue",
                                         "gem_4_2_blue",   "gem_4_3_green",  "gem_4_4_yellow"};
    std::vector<PuzzlePart> gems;
    for (const std::string& name : names) {
        // Row and position are single characters of the name: in gem_3_2_yellow, index 4 is '3'
        // and index 6 is '2'. A longer number or another prefix would shift them.
        int32_t row = name[4] - '0', position = name[6] - '0';
        gems.push_back({name, cellX(row, position), cellY(row), 30, 30});
    }
    return gems;
}

// A button sits below its gem and between the two gems of the next row, so four rows of buttons
// serve five rows of gems. Its top is 45 below the cell's, past the 30 high gem and short of the
// next row at 80.
std::vector<PuzzlePart> triangleButtons() {
    std::vector<PuzzlePart> buttons;
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t position = 0; position <= row; ++position)
            buttons.push_back(PuzzlePart("b_" + std::to_string(row) + "_" + std::to_string(position),
                                         cellX(row, position) + 5, cellY(row) + 45, 20, 20, {}, {"default", "over"})
                                  .asBitmaps());
    return buttons;
}

class AuctionRoomDoorTest : public QV::test::PuzzleKit {
protected:
    AuctionRoomDoorTest() {
        writePuzzleArt(kAuctionRoomDoorArt, {{"Slots", 300, 20, 400, 440},
                                             PuzzlePart("Gems", 0, 0, 0, 0).holding(scrambledGems()),
                                             PuzzlePart("Buttons", 0, 0, 0, 0).holding(triangleButtons()),
                                             {"puzzle_end", 0, 0, 200, 100}});
        writePuzzleLocation("AUCTION_ROOM_DOOR", R"(<session id="DOOR_OPEN"/>)");
    }
    // Called before startPuzzle, this opens the door with its slots already filled.
    void allGemsIn() {
        for (const PuzzlePiece& gem : kGems) setVariable(gem.variable, "true");
    }
    bool won() { return text(getVariable("DOOR_OPEN")) == "true"; }
    QV::DisplayObject* gem(const std::string& name) { return puzzlePart("Gems/" + name); }
    // Waits out the turn, because a click during one is ignored. Tests that look into the middle
    // of a turn click the button themselves.
    void press(int32_t row, int32_t position) {
        click("b_" + std::to_string(row) + "_" + std::to_string(position));
        wait(600);
    }
};

TEST_F(AuctionRoomDoorTest, GemsInsertedEarlierAreInPlaceAndTheButtonsLive) {
    setVariable("AUCTION_DOOR_RED_INSERTED", "true");
    ASSERT_TRUE(startPuzzle());
    EXPECT_TRUE(gem("gem_1_0_red")->visible);
    EXPECT_FALSE(gem("gem_4_0_blue")->visible);
    EXPECT_TRUE(puzzlePart("Slots")->visible);
    EXPECT_FALSE(puzzlePart("Buttons")->mouseEnabled);
    EXPECT_FALSE(puzzlePart("puzzle_end")->visible);
    moveTo("Slots");
    EXPECT_EQ(cursorNames().back(), "spyglass");
    QV::String key;
    gameSession().currentMinigame->getHintKey(key);
    EXPECT_EQ(text(key), "PUZ_AUCTION_ROOMT_DOOR_DEFAULT");
    host()->tearDown();
    expectClosed();

    // The session variables outlast the closed puzzle, so the next opening reads them afresh.
    allGemsIn();
    ASSERT_TRUE(startPuzzle());
    EXPECT_FALSE(puzzlePart("Slots")->visible);
    EXPECT_TRUE(puzzlePart("Buttons")->mouseEnabled);
    EXPECT_TRUE(puzzlePart("b_2_1")->mouseEnabled);
    EXPECT_TRUE(host()->skipMeterStarted);
    wait(1000);
    EXPECT_EQ(hintText(), "PUZ_AUCTION_ROOM_DOOR_HINT");
}

TEST_F(AuctionRoomDoorTest, AWrongItemWarnsAndTheFourthGemStartsPlay) {
    ASSERT_TRUE(startPuzzle());
    hold("GoldChip");
    click("Slots");
    EXPECT_EQ(shownMessage(), "MG_SUITDOOR_MISSING_PIECES");
    EXPECT_EQ(game->hud->itemCount("GoldChip"), 1);
    run("<a><closeMessage/></a>");
    wait(500);

    clearRecords();
    hold("OrangeGem");
    click("Slots");
    EXPECT_TRUE(gem("gem_3_1_orange")->visible);
    EXPECT_EQ(text(getVariable("AUCTION_DOOR_ORANGE_INSERTED")), "true");
    EXPECT_EQ(game->hud->itemCount("OrangeGem"), 0);
    EXPECT_EQ(sounds(), (Lines{"Sound data//audio//SFX//CH1//sfx_piece.ogg", "sfx data/audio/SFX/LX/sfx_button_click.ogg"}));
    // Orange is in already, so these two make three gems; the slots must stay until the fourth.
    for (const char* item : {"BlueGem", "RedGem"}) {
        hold(item);
        click("Slots");
    }
    EXPECT_TRUE(puzzlePart("Slots")->visible);
    hold("YellowGem");
    click("Slots");
    EXPECT_FALSE(puzzlePart("Slots")->visible);
    EXPECT_TRUE(puzzlePart("b_0_0")->mouseEnabled);
}

TEST_F(AuctionRoomDoorTest, AButtonTurnsItsThreeGemsAndThreeTurnsBringThemBack) {
    allGemsIn();
    ASSERT_TRUE(startPuzzle());
    // A turn moves these objects and leaves their names alone, so the pointers follow the gems,
    // not the cells they started in.
    QV::DisplayObject* top = gem("gem_2_1_red");
    QV::DisplayObject* left = gem("gem_3_1_orange");
    QV::DisplayObject* right = gem("gem_3_2_yellow");
    clearRecords();
    click("b_2_1");
    click("b_0_0");  // during the turn
    wait(600);
    EXPECT_EQ(sounds(), (Lines{"Sound data//audio//SFX//CH1//sfx_suit_pieces.ogg"}));
    // The top gem goes to the lower right, that one to the lower left, that one to the top.
    EXPECT_FLOAT_EQ(top->localMatrix.tx, cellX(3, 2));
    EXPECT_FLOAT_EQ(right->localMatrix.tx, cellX(3, 1));
    EXPECT_FLOAT_EQ(left->localMatrix.tx, cellX(2, 1));
    EXPECT_FLOAT_EQ(left->localMatrix.ty, cellY(2));
    // Had the click during the turn counted, b_0_0 would have carried this gem down to row 1.
    EXPECT_FLOAT_EQ(gem("gem_0_0_red")->localMatrix.ty, cellY(0));
    press(2, 1);
    press(2, 1);
    EXPECT_FLOAT_EQ(top->localMatrix.tx, cellX(2, 1));
    EXPECT_FLOAT_EQ(left->localMatrix.tx, cellX(3, 1));
    EXPECT_FLOAT_EQ(right->localMatrix.tx, cellX(3, 2));
    EXPECT_FALSE(won());
}

TEST_F(AuctionRoomDoorTest, ThePatternOpensTheDoorAfterTheEndPicture) {
    allGemsIn();
    ASSERT_TRUE(startPuzzle());
    press(3, 1);
    press(3, 2);
    // A near miss: one turn short.
    wait(3000);
    EXPECT_FALSE(won());
    EXPECT_FALSE(puzzlePart("puzzle_end")->visible);

    clearRecords();
    click("b_2_2");
    // Counted from the last click: at 500 the picture is shown but still transparent, at 1200 the
    // win sound has played, at 1900 the picture is opaque, and by 2400 the win action has run.
    wait(500);
    EXPECT_TRUE(puzzlePart("puzzle_end")->visible);
    EXPECT_EQ(puzzlePart("puzzle_end")->alpha, 0.0f);
    wait(700);
    EXPECT_EQ(sounds(), (Lines{"Sound data//audio//SFX//CH1//sfx_suit_pieces.ogg",
                               "SOUND data//audio//SFX//CH1//sfx_suit_door_win.ogg"}));
    EXPECT_FALSE(won());
    wait(700);
    EXPECT_EQ(puzzlePart("puzzle_end")->alpha, 1.0f);
    EXPECT_FALSE(won()) << "a second after the picture";
    wait(500);
    EXPECT_TRUE(won());
    expectClosed();
}

TEST_F(AuctionRoomDoorTest, TheSkipWinsAtOnce) {
    allGemsIn();
    ASSERT_TRUE(startPuzzle());
    // Called directly, without the skip meter; the win is checked with no wait, so neither the
    // picture nor its delay may come first.
    gameSession().currentMinigame->skip();
    EXPECT_TRUE(won());
    expectClosed();
}

}  // namespace
