#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/minigames/SuitDoor.h"
#include "game/script/MinigameEntity.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "tests/support/session/PuzzleKit.h"

namespace {

using QV::test::Lines;
using QV::test::PuzzlePart;
using QV::test::text;
using SuitDoorRules::kPins;

constexpr const char* kSuitDoorArt = "data/swf/minigames/03_PUZ_SuitDoor.qvf";
// The sound checks compare whole recorded lines in order, so these must match to the letter,
// including the case of the first word.
const std::string kRotate = "Sound data//audio//SFX//CH1//sfx_suit_pieces.ogg";
const std::string kWin = "SOUND data//audio//SFX//CH1//sfx_suit_door_win.ogg";

// Tiles are 60 wide on a pitch of 70, which leaves a gap of 10: column 0 starts at 300 and column
// 4 at 580.
float cellX(int32_t column) { return 300.0f + static_cast<float>(column) * 70.0f; }
float boardRowY(int32_t row) { return 100.0f + static_cast<float>(row) * 70.0f; }

// The story's pattern with the block of button b2_2 turned half round: two
// more turns of it solve the board, and the blank starts on (3, 3).
std::vector<PuzzlePart> storyTiles() {
    // Clockwise, the blank goes from (3, 3) to (2, 3) and then to its free cell (2, 2). The entry
    // for (2, 2) is needed, as targetSuit returns null there and null cannot be joined to the
    // name.
    const std::map<std::pair<int32_t, int32_t>, const char*> turned{
        {{2, 2}, "spades"}, {{3, 2}, "spades"}, {{2, 3}, "hearts"}, {{3, 3}, "diamonds"}};
    std::vector<PuzzlePart> tiles;
    for (int32_t row = 0; row < 5; ++row) {
        for (int32_t column = 0; column < 5; ++column) {
            auto t = turned.find({column, row});
            const char* suit = t != turned.end() ? t->second : SuitDoorRules::targetSuit(-1, column, row);
            std::string name = "s" + std::to_string(column) + "_" + std::to_string(row) + "_" + suit;
            tiles.push_back({name, cellX(column), boardRowY(row), 60, 60});
        }
    }
    return tiles;
}

std::vector<PuzzlePart> rotationButtons() {
    std::vector<PuzzlePart> buttons;
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            buttons.push_back(PuzzlePart("b" + std::to_string(column) + "_" + std::to_string(row), cellX(column) + 55,
                                         boardRowY(row) + 55, 20, 20, {}, {"up", "over"})
                                  .asBitmaps()
                                  .withoutFace());
    return buttons;
}

class SuitDoorTest : public QV::test::PuzzleKit {
protected:
    SuitDoorTest() {
        // The closed halves meet at y 270 and together span 280 to 660 by 80 to 460, which covers
        // the whole board at 300 to 640 by 100 to 440.
        writePuzzleArt(kSuitDoorArt, {{"clue", 700, 40, 100, 100},
                                      PuzzlePart("clue_versions", 700, 200, 0, 0)
                                          .holding({{"version_1", 0, 0, 50, 50},
                                                    {"version_2", 0, 0, 50, 50},
                                                    {"version_3", 0, 0, 50, 50},
                                                    {"version_4", 0, 0, 50, 50}}),
                                      PuzzlePart("squares_0", 0, 0, 0, 0).holding(storyTiles()),
                                      PuzzlePart("buttons_0", 0, 0, 0, 0).holding(rotationButtons()),
                                      PuzzlePart("closed_up", 280, 80, 380, 190)
                                          .holding({{"heart", 100, 100, 30, 30}, {"club", 200, 100, 30, 30}}),
                                      PuzzlePart("closed_down", 280, 270, 380, 190)
                                          .holding({{"diamond", 100, 50, 30, 30}, {"spade", 200, 50, 30, 30}}),
                                      {"puzzle_end", 0, 0, 200, 100}});
        // The section that the knock test expects to find in sectionsRun.
        plainSections = {105};
    }
    // The key picks the board: plain SUITDOOR is the story's, and a suffix such as _3 picks a
    // replay. A failed ASSERT here only leaves this helper; the calling test goes on.
    void open(const std::string& key = "SUITDOOR") {
        writePuzzleLocation(key, R"(<session id="DOOR_OPEN"/>)");
        ASSERT_TRUE(startPuzzle());
    }
    // Call this before the puzzle starts, so that the door finds the pins in and opens at once.
    void allPinsIn() {
        for (const PuzzlePiece& pin : kPins) setVariable(pin.variable, "true");
    }
    bool won() { return text(getVariable("DOOR_OPEN")) == "true"; }
    // Reads the part's own flag, so a hidden parent does not show up here.
    bool shown(const std::string& path) { return puzzlePart(path)->visible != 0; }
    float y(const std::string& path) { return puzzlePart(path)->localMatrix.ty; }
    // Hides the kit's own press, and waits long enough for the turn to end so that the next click
    // is not ignored.
    void press(const std::string& button) {
        click(button);
        wait(600);
    }
};

TEST_F(SuitDoorTest, PinsPutInEarlierAreShownAndAllFourOpenTheDoorAtOnce) {
    setVariable("SUITDOOR_HEART_INSERTED", "true");
    open();
    EXPECT_TRUE(shown("closed_up/heart"));
    EXPECT_FALSE(shown("closed_up/club"));
    EXPECT_FALSE(shown("closed_down/spade"));
    EXPECT_FLOAT_EQ(y("closed_up"), 80.0f);
    // The blank is in the art like the other tiles and is merely faded out.
    EXPECT_EQ(puzzlePart("squares_0/s3_3_diamonds")->alpha, 0.0f);
    EXPECT_TRUE(shown("clue"));
    EXPECT_FALSE(shown("clue_versions"));
    EXPECT_FALSE(host()->skipMeterStarted);
    host()->tearDown();
    expectClosed();

    // The location is already written, so startPuzzle alone opens the door a second time.
    allPinsIn();
    ASSERT_TRUE(startPuzzle());
    // Read with no wait after the start, so the halves must have been placed open directly: 80 -
    // 262 = -182 and 270 + 264 = 534.
    EXPECT_FLOAT_EQ(y("closed_up"), 80.0f - 262.0f);
    EXPECT_FLOAT_EQ(y("closed_down"), 270.0f + 264.0f);
    EXPECT_TRUE(host()->skipMeterStarted);
    wait(1000);
    EXPECT_EQ(hintText(), "PUZ_SUIT_DOOR_HINT");
}

TEST_F(SuitDoorTest, AReplayBoardShowsItsOwnClue) {
    // The replay number selects both the holder, shown in place of the story's clue, and the one
    // version visible within it.
    open("SUITDOOR_3");
    EXPECT_FALSE(shown("clue"));
    EXPECT_TRUE(shown("clue_versions"));
    EXPECT_TRUE(shown("clue_versions/version_3"));
    EXPECT_FALSE(shown("clue_versions/version_1"));
}

TEST_F(SuitDoorTest, EveryKnockRunsTheDoorsSectionAndTheLastPinSlidesTheDoorOpen) {
    open();
    hold("GoldChip");
    click("closed_up");
    EXPECT_EQ(shownMessage(), "MG_SUITDOOR_MISSING_PIECES");
    // An item that is not a pin stays with the player, though the knock still runs the section.
    EXPECT_EQ(game->hud->itemCount("GoldChip"), 1);
    EXPECT_EQ(sectionsRun(), (std::vector<int32_t>{105}));
    run("<a><closeMessage/></a>");
    wait(500);

    // All three are used on the upper half, although the spade and the diamond then appear on the
    // lower one: where the click lands does not choose the place.
    for (const char* item : {"SpadePin", "DiamondPin", "ClubPin"}) {
        hold(item);
        click("closed_up");
    }
    EXPECT_TRUE(shown("closed_down/spade"));
    EXPECT_TRUE(shown("closed_up/club"));
    EXPECT_EQ(game->hud->itemCount("ClubPin"), 0);
    // One knock with the chip and three with pins.
    EXPECT_EQ(sectionsRun().size(), 4u);
    clearRecords();
    hold("HeartPin");
    click("closed_up");
    EXPECT_EQ(sounds(), (Lines{"Sound data//audio//SFX//CH1//sfx_piece.ogg",
                               "SOUND data//audio//SFX//CH1//sfx_suit_door_slide.ogg"}));
    wait(600);
    EXPECT_FLOAT_EQ(y("closed_up"), 80.0f - 262.0f);
    EXPECT_FLOAT_EQ(y("closed_down"), 270.0f + 264.0f);
    // The open door takes no more knocks.
    click("s0_0_clubs");
    // Four knocks before and one with the heart pin; the click on the tile adds none. The count
    // carries on past clearRecords.
    EXPECT_EQ(sectionsRun().size(), 5u);
}

TEST_F(SuitDoorTest, FourTurnsOfAButtonRestoreItsBlockAndAClickDuringATurnDoesNothing) {
    allPinsIn();
    open();
    QV::DisplayObject* topLeft = puzzlePart("squares_0/s0_0_clubs");
    QV::DisplayObject* topRight = puzzlePart("squares_0/s1_0_clubs");
    QV::DisplayObject* bottomRight = puzzlePart("squares_0/s1_1_clubs");
    QV::DisplayObject* bottomLeft = puzzlePart("squares_0/s0_1_clubs");
    clearRecords();
    click("b0_0");
    // Comes while the first block is still turning. Button b1_1 would move the tile on (2, 2), so
    // that tile staying put, and a single rotation sound, show that the click was dropped.
    click("b1_1");
    wait(600);
    EXPECT_EQ(sounds(), (Lines{kRotate}));
    // For each tile the one coordinate that a clockwise step changes is checked: right, down,
    // left, then up.
    EXPECT_FLOAT_EQ(topLeft->localMatrix.tx, cellX(1));
    EXPECT_FLOAT_EQ(topRight->localMatrix.ty, boardRowY(1));
    EXPECT_FLOAT_EQ(bottomRight->localMatrix.tx, cellX(0));
    EXPECT_FLOAT_EQ(bottomLeft->localMatrix.ty, boardRowY(0));
    EXPECT_FLOAT_EQ(puzzlePart("squares_0/s2_2_spades")->localMatrix.tx, cellX(2));
    // With the first click these make four turns.
    for (int i = 0; i < 3; ++i) press("b0_0");
    EXPECT_FLOAT_EQ(topLeft->localMatrix.tx, cellX(0));
    EXPECT_FLOAT_EQ(topLeft->localMatrix.ty, boardRowY(0));
    EXPECT_FLOAT_EQ(bottomRight->localMatrix.tx, cellX(1));
    EXPECT_FALSE(won());
}

TEST_F(SuitDoorTest, AQuickClickTurnsAKnobInEitherTimingAndAgainWithoutLeavingIt) {
    // The knob's only look is its "up" and "over": the press that hides them
    // must leave it something the release can land on.
    allPinsIn();
    open();
    QV::DisplayObject* topLeft = puzzlePart("squares_0/s0_0_clubs");
    // The knob's top-left tile goes round clockwise: to (1, 0), then (1, 1).
    struct Timing {
        const char* what;
        bool sameFrame;
        int32_t column, row;
    } timings[] = {{"press and release in one frame", true, 1, 0}, {"one frame apart", false, 1, 1}};
    // Both cases play on the same door without a reset, so the second expects the tile one step
    // further round.
    for (const Timing& t : timings) {
        clearRecords();
        if (t.sameFrame) {
            click("b0_0");
        } else {
            // The kit's press only puts the pointer down; the fixture's own press would be a whole
            // click with a wait.
            QV::test::SessionKit::press("b0_0");
            frame();
            release("b0_0");
        }
        wait(600);
        EXPECT_EQ(sounds(), (Lines{kRotate})) << t.what;
        EXPECT_FLOAT_EQ(topLeft->localMatrix.tx, cellX(t.column)) << t.what;
        EXPECT_FLOAT_EQ(topLeft->localMatrix.ty, boardRowY(t.row)) << t.what;
    }
    // The pointer never left the knob: its face is back for the next click.
    EXPECT_TRUE(shown("buttons_0/b0_0/up"));
    EXPECT_EQ(puzzlePart("buttons_0/b0_0/up")->alpha, 1.0f);
}

TEST_F(SuitDoorTest, ThePatternWinsThroughTheEndPictureAndSavesWithoutAReplayMark) {
    allPinsIn();
    open();
    press("b2_2");
    // A near miss: the blank stands on (3, 2), one turn short.
    wait(2000);
    EXPECT_FALSE(won());
    // An unfinished pattern must leave the input free, even after a long wait.
    EXPECT_EQ(game->inputLockDepth, 0);

    clearRecords();
    int savesBefore = saves;
    // A plain click, so the waits below count from here: at 1100 the win has sounded and the input
    // is locked, at 1500 the end picture is fully in but nothing is won, and by 2600 the win is
    // saved.
    click("b2_2");
    wait(1100);
    EXPECT_EQ(sounds(), (Lines{kRotate, kWin}));
    EXPECT_EQ(game->inputLockDepth, 1);
    wait(400);
    EXPECT_EQ(puzzlePart("puzzle_end")->alpha, 1.0f);
    EXPECT_FALSE(won());
    wait(1100);
    EXPECT_TRUE(won());
    EXPECT_GT(saves, savesBefore);
    for (int v = 1; v <= 4; ++v)
        EXPECT_EQ(text(getVariable(("puz_1play_" + std::to_string(v) + "_completed").c_str())), "false");
    expectClosed();
}

TEST_F(SuitDoorTest, ASkippedReplayBoardShowsTheEndPictureMarksItsReplayAndGivesBackOnlyItsOwnLock) {
    allPinsIn();
    open("SUITDOOR_2");
    // Something else holds the input already: the door takes a level of its own.
    GameHold lock = game->takeHold(HoldKind::inputLock);
    gameSession().currentMinigame->skip();
    // One level is the test's and one the door's. Skipping locks at once, but the win waits for
    // the end picture.
    EXPECT_EQ(game->inputLockDepth, 2);
    EXPECT_FALSE(won());
    wait(1500);
    EXPECT_TRUE(won());
    EXPECT_EQ(text(getVariable("puz_1play_2_completed")), "true");
    EXPECT_EQ(text(getVariable("puz_1play_1_completed")), "false");
    // The door has given back its level and left the test's, which is released next, before the
    // closing check.
    EXPECT_EQ(game->inputLockDepth, 1);
    lock.release();
    expectClosed();
}

}  // namespace
