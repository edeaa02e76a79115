/*
 * Checks the chip puzzle in two layers: the rules alone, as squares, drops and sight lines on a
 * board object, and then the whole table driven by pointer, clicks and frames. Board 0 is the
 * story and boards 1 to 4 are replays. The story runs through saved variables: payment, the solved
 * board, a dialogue, a first roll, a second dialogue, the loaded dice, a second roll and a last
 * dialogue before the prize. Tests enter that chain midway by setting the variables before opening
 * the table. A replay board skips the dialogues and wins as soon as it is solved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/display/PointerPosition.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/Main.h"
#include "game/minigames/CrapsRules.h"
#include "game/minigames/CrapsTable.h"
#include "game/script/MinigameEntity.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "tests/support/session/PuzzleKit.h"
#include "tests/support/session/PuzzleState.h"
#include "tests/support/session/WindowKit.h"

using namespace CrapsRules;
using QV::test::Lines;
using QV::test::PuzzleState;
using QV::test::text;
using QV::test::WindowPart;

namespace {

// Rules

TEST(CrapsRulesTest, SquareNamesReadBackOnlyOnTheBoard) {
    EXPECT_EQ(squareName({3, 7}), "box_3_7");
    struct Case {
        const char* name;
        std::optional<Square> square;
    };
    // Row and column must each be a single digit from 1 to 8 after a lower-case box, with an
    // underscore between them; anything else gives no square rather than a clamped one.
    const Case cases[] = {{"box_3_7", Square{3, 7}}, {"box_8_1", Square{8, 1}}, {"box_0_1", std::nullopt},
                          {"box_9_1", std::nullopt}, {"box_1_9", std::nullopt}, {"box_1_", std::nullopt},
                          {"box_12_1", std::nullopt}, {"Box_1_1", std::nullopt}, {"squares", std::nullopt},
                          {"box_1-1", std::nullopt}, {"", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(readSquare(c.name), c.square) << c.name;
}

// Every target arrangement and its black chips place eight chips no two of
// which share a row, a column or a diagonal.
TEST(CrapsRulesTest, EachBoardsChipsAndTargetsFormEightQueens) {
    for (int32_t b = 0; b <= 4; ++b) {
        std::vector<Square> all;
        for (const Square& s : blackSquares(b)) all.push_back(s);
        for (const Square& s : targetSquares(b)) all.push_back(s);
        ASSERT_EQ(all.size(), 8u);
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j) {
                const Square &p = all[i], &q = all[j];
                EXPECT_NE(p.row, q.row) << b;
                EXPECT_NE(p.column, q.column) << b;
                // Two squares share a diagonal when their row and column distances are equal, so
                // 2_2 and 5_5, three apart both ways, would fail here.
                EXPECT_NE(std::abs(p.row - q.row), std::abs(p.column - q.column)) << b;
            }
    }
}

TEST(CrapsRulesTest, ChipsDropOnlyOnEmptySquaresAndMoveOnFromThere) {
    CrapsBoard story(0);
    EXPECT_EQ(story.at({8, 1}), "black_1");
    EXPECT_EQ(story.at({6, 8}), "black_4");
    struct Drop {
        const char* chip;
        const char* target;
        bool taken;
    };
    // The rows run in order on one board and build on each other: white_1 lands on 5_5, which is
    // why white_2 and then white_1 itself are refused there, and its later move to 4_4 must empty
    // 5_5 again.
    const Drop drops[] = {{"white_1", "box_8_1", false},  // a black chip
                          {"white_1", "box_5_5", true},
                          {"white_2", "box_5_5", false},  // another white chip
                          {"white_1", "box_5_5", false},  // its own square
                          {"white_1", "squares", false},
                          {"white_1", "box_4_4", true},
                          {"", "box_1_1", false}};
    for (const Drop& d : drops) EXPECT_EQ(story.drop(d.chip, d.target), d.taken) << d.chip << " on " << d.target;
    EXPECT_EQ(story.at({5, 5}), "");
    EXPECT_EQ(story.at({4, 4}), "white_1");
    EXPECT_EQ(story.find("white_1"), (Square{4, 4}));
    EXPECT_EQ(story.find("white_2"), std::nullopt);
}

TEST(CrapsRulesTest, AnyWhiteChipOnEachTargetSolves) {
    CrapsBoard story(0);
    // The chips are dropped in a shuffled order because only the set of occupied targets matters,
    // not which white chip stands on which. The board must stay unsolved until the fourth drop.
    const char* order[] = {"white_3", "white_1", "white_4", "white_2"};
    std::array<Square, kChips> targets = targetSquares(0);
    for (size_t i = 0; i < targets.size(); ++i) {
        EXPECT_FALSE(story.solved());
        ASSERT_TRUE(story.drop(order[i], squareName(targets[i])));
    }
    EXPECT_TRUE(story.solved());
    // The story's answer is no replay's.
    CrapsBoard replay(1);
    for (size_t i = 0; i < targets.size(); ++i)
        if (replay.at(targets[i]).empty()) replay.drop(order[i], squareName(targets[i]));
    EXPECT_FALSE(replay.solved());
}

TEST(CrapsRulesTest, TheLinesFromAHoveredSquareEndAtTheFirstChipButNotAtTheDraggedOne) {
    CrapsBoard story(0);
    ASSERT_TRUE(story.drop("white_1", "box_4_4"));
    ASSERT_TRUE(story.drop("white_2", "box_4_7"));
    // The sight is taken from 4_2 while white_1 is in hand, so its square 4_4 counts as empty and
    // the line to the right runs on until white_2 on 4_7.
    Sight sight = story.sight({4, 2}, "white_1");
    std::set<std::string> lit;
    for (const Square& s : sight.lit) lit.insert(squareName(s));
    EXPECT_EQ(squareName(sight.lit.front()), "box_4_2");
    // Right: past white_1 (the dragged chip) up to white_2.
    for (const char* s : {"box_4_3", "box_4_4", "box_4_5", "box_4_6", "box_4_1"}) EXPECT_TRUE(lit.count(s)) << s;
    EXPECT_FALSE(lit.count("box_4_7"));
    // The diagonals and the rest of the column run to the border.
    for (const char* s : {"box_3_3", "box_2_4", "box_1_5", "box_3_1", "box_5_1", "box_5_3", "box_6_4", "box_7_5",
                          "box_8_6"})
        EXPECT_TRUE(lit.count(s)) << s;
    // Up: 3_2 and then black_3 on 2_2; down to 8_2.
    EXPECT_TRUE(lit.count("box_3_2"));
    EXPECT_FALSE(lit.count("box_2_2"));
    EXPECT_TRUE(lit.count("box_8_2"));
    // The order in which blockers are found is not part of the contract, so they are sorted before
    // comparing. The dragged white_1 must not be among them.
    std::vector<std::string> blockers = sight.blockers;
    std::sort(blockers.begin(), blockers.end());
    EXPECT_EQ(blockers, (std::vector<std::string>{"black_3", "white_2"}));
    // Row 0 is off the board, so hovering there lights nothing.
    EXPECT_TRUE(story.sight({0, 4}, "white_1").lit.empty());
}

// The puzzle

constexpr const char* kCrapsTableArt = "data/swf/minigames/06_PUZ_Craps.qvf";
constexpr const char* kDice = "Sound data//audio//SFX//CH1//sfx_dice.ogg";
// The dialogue sections in the order they run: 176 once the board is solved, 362 after the first
// roll and 393 after the second.
constexpr int32_t kStorySections[] = {176, 362, 393};

QV::test::QvfWriter crapsArt() {
    std::vector<WindowPart> boxes;
    for (int32_t row = 1; row <= 8; ++row)
        for (int32_t column = 1; column <= 8; ++column)
            boxes.push_back(WindowPart(squareName({row, column}), 50.0f * (column - 1), 50.0f * (row - 1), 40));
    std::vector<WindowPart> parts{WindowPart("squares", 100, 40, 4).holding(boxes),
                                  WindowPart("key", 700, 40),
                                  WindowPart("Anim_DiceRoll_1", 700, 120).animated(30),
                                  WindowPart("Anim_DiceRoll_2", 760, 120).animated(30),
                                  WindowPart("chips", 700, 200)};
    for (int32_t n = 1; n <= 4; ++n)
        parts.push_back(WindowPart("white_" + std::to_string(n), 560, 40.0f + 60.0f * (n - 1), 36).bitmapFace());
    for (int32_t n = 1; n <= 4; ++n) parts.push_back(WindowPart("black_" + std::to_string(n), 900, 40.0f + 60.0f * (n - 1), 30));
    std::vector<WindowPart> versions;
    for (int32_t v = 1; v <= 4; ++v) {
        std::vector<WindowPart> blacks;
        for (int32_t n = 1; n <= 4; ++n) blacks.push_back(WindowPart("black_" + std::to_string(n), 950, 40.0f * n, 20));
        versions.push_back(WindowPart("version_" + std::to_string(v), 0, 0, 4).holding(blacks));
    }
    parts.push_back(WindowPart("chip_versions", 0, 0, 4).holding(versions));
    return QV::test::windowArt(parts);
}

class CrapsTableTest : public QV::test::PuzzleKit {
protected:
    CrapsTableTest() { writeArt(kCrapsTableArt, crapsArt()); }
    // Opens the table under the given source name, whose ending picks the board: CRAPS_TABLE is
    // the story and CRAPS_TABLE_3 is replay 3. Variables that describe earlier progress must be
    // set before this call. The sounds of the opening are cleared, so a test counts only what
    // comes later. The result is null when the current minigame is not this table, hence the
    // ASSERT_TRUE around the calls.
    CrapsTable* open(const std::string& src = "CRAPS_TABLE", const std::string& window = "") {
        writePuzzleLocation(src, R"(<session id="CRAPS_PRIZE"/>)", R"(<session id="CRAPS_LEFT"/>)", window,
                            std::vector<int32_t>(std::begin(kStorySections), std::end(kStorySections)));
        startPuzzle();
        clearRecords();
        return table();
    }
    CrapsTable* table() { return dynamic_cast<CrapsTable*>(gameSession().currentMinigame); }
    void frames(int32_t count, uint32_t ms = 33) {
        for (int32_t i = 0; i < count; ++i) frame(ms);
    }
    // Looks only at the part's own visible flag, not at its parents, and a part that does not
    // exist counts as not shown.
    bool shown(const std::string& path) { return puzzlePart(path) && puzzlePart(path)->visible; }
    // Chips and squares have different parents, so their positions can be compared only after
    // conversion to global coordinates.
    QV::Point origin(const std::string& path) { return puzzlePart(path)->localToGlobal({0, 0}); }
    // Presses on the chip and moves it over the square, without letting go.
    void carry(const std::string& chip, const std::string& square) {
        press(chip);
        QV::DisplayObject* target = find("squares/" + square);
        QV::Point from = QV::getPointerPosition();
        const QV::Rect& r = target->screenRect;
        // Moves in quarters of the way from the press point to the square's centre, with a frame
        // after each step, so the table sees a drag in progress and not one jump. The caller must
        // release the pointer itself.
        for (int i = 1; i <= 4; ++i) {
            float f = static_cast<float>(i) / 4;
            driver->movePointer(from.x + (r.x + r.width / 2 - from.x) * f, from.y + (r.y + r.height / 2 - from.y) * f);
            frame();
        }
    }
    // Does the full drag and then waits, so that the chip has come to rest before its position or
    // the board is read. It does not report a refused drop; the caller has to check for that.
    void place(const std::string& chip, const std::string& square) {
        drag(chip, "squares/" + square);
        wait(300);
    }
    float alpha(const std::string& square) { return puzzlePart("squares/" + square)->alpha; }
    // Red means that the green and blue channels are multiplied by zero while the red one is kept
    // whole.
    bool red(const std::string& path) {
        const float* c = puzzlePart(path)->colorMultiplier;
        return c[0] == 1.0f && c[1] == 0.0f && c[2] == 0.0f;
    }
    // Five is the exact price, so the hand must hold no gold chips beforehand, or the table
    // refuses.
    void payChips() {
        hold("GoldChip", 5);
        click("chips");
        wait(300);
    }
    void solveStory() {
        std::array<Square, kChips> targets = targetSquares(0);
        // Chip numbers start at 1 and targets at 0, so white_1 goes to targets[0]. The fourth drop
        // completes the board and starts the story's sequence.
        for (int32_t n = 1; n <= 4; ++n) place("white_" + std::to_string(n), squareName(targets[static_cast<size_t>(n - 1)]));
    }
    uint32_t diceFrame(const char* name) {
        auto* dice = dynamic_cast<QV::Sprite*>(puzzlePart(name));
        // 99 lies outside the 30-frame clip, so a missing or wrongly typed part fails the
        // comparison with frame 28 instead of crashing.
        return dice ? dice->timeline.get()->currentFrame : 99;
    }
};

TEST_F(CrapsTableTest, FiveGoldChipsAndNoOtherNumberPayTheTable) {
    ASSERT_TRUE(open());
    EXPECT_FALSE(shown("white_1"));
    EXPECT_FALSE(shown("chips"));
    EXPECT_FALSE(table()->isReady());
    // The click area exists while the table waits for an item. It goes away once payment is taken
    // and returns after the first roll, when the loaded dice are due.
    ASSERT_TRUE(PuzzleState::tableClickArea(*table()));

    auto dropChips = [this] {
        while (game->hud->itemCount("GoldChip") > 0) game->hud->removeItem("GoldChip", false);
    };
    // One too few and one too many: both are refused with the same message, and no chip is taken
    // from the hand.
    for (int32_t copies : {4, 6}) {
        dropChips();
        hold("GoldChip", copies);
        click("chips");
        EXPECT_EQ(shownMessage(), "PUZ_CRAPS_NEED_CHIPS") << copies;
        EXPECT_EQ(game->hud->itemCount("GoldChip"), copies);
        // The message is closed by script before the next round, so that the following click
        // reaches the table and a repeated message is really a new one.
        run("<a><closeMessage/></a>");
        wait(300);
    }
    dropChips();
    // An item from a later stage does not count as payment.
    hold("LoadedDice");
    click("chips");
    EXPECT_EQ(shownMessage(), "PUZ_CRAPS_NEED_CHIPS");
    run("<a><closeMessage/></a>");
    wait(300);

    clearRecords();
    payChips();
    EXPECT_EQ(game->hud->itemCount("GoldChip"), 0);
    EXPECT_EQ(text(getVariable("CH1_CRAPS_CHIPS_INSERTED")), "true");
    EXPECT_EQ(sounds(), (Lines{"Sound data//audio//SFX//CH1//sfx_coinsdropped.ogg"}));
    EXPECT_EQ(PuzzleState::tableClickArea(*table()), nullptr);
    EXPECT_TRUE(shown("chips"));
    EXPECT_TRUE(shown("white_4"));
    EXPECT_TRUE(host()->skipMeterStarted);
    wait(1200);
    EXPECT_EQ(hintText(), "PUZ_CRAPS_HINT");

    click("key");
    EXPECT_EQ(shownMessage(), "PUZ_CRAPS_CANNOT_TAKE_KEY");
}

TEST_F(CrapsTableTest, AReopenedPaidTableTakesTheChipsStillHeldAndStartsWithTheChipsAtHome) {
    setVariable("CH1_CRAPS_CHIPS_INSERTED", "true");
    ASSERT_TRUE(open());
    host()->leave();
    expectClosed();
    // Two chips would be refused as payment, but this table is already paid. Reopening takes
    // whatever is left without a click or a count.
    hold("GoldChip", 2);
    ASSERT_TRUE(startPuzzle());
    EXPECT_EQ(game->hud->itemCount("GoldChip"), 0);
    EXPECT_TRUE(shown("white_1"));
    EXPECT_TRUE(host()->skipMeterStarted);
    EXPECT_FLOAT_EQ(puzzlePart("white_2")->localMatrix.tx, 560.0f);
}

TEST_F(CrapsTableTest, ADraggedChipLightsItsLinesAndLandsOnlyOnEmptySquares) {
    setVariable("CH1_CRAPS_CHIPS_INSERTED", "true");
    ASSERT_TRUE(open());
    // From 2_3 the row is open to the right up to 2_8 and the column down to 8_3. To the left
    // black_3 on 2_2 ends the line at once, and so does black_2 on 1_4 along the diagonal.
    carry("white_1", "box_2_3");
    EXPECT_EQ(sounds(), (Lines{"Sound data//audio//SFX//CH1//sfx_chippickup.ogg"}));
    EXPECT_EQ(alpha("box_2_3"), 1.0f);
    EXPECT_EQ(alpha("box_2_4"), 1.0f);
    EXPECT_EQ(alpha("box_2_8"), 1.0f);
    EXPECT_EQ(alpha("box_8_3"), 1.0f);
    EXPECT_EQ(alpha("box_2_2"), 0.0f) << "black_3 stands there";
    EXPECT_EQ(alpha("box_1_4"), 0.0f) << "black_2 stands there";
    EXPECT_EQ(alpha("box_5_4"), 0.0f) << "off its lines";
    EXPECT_TRUE(red("black_3"));
    EXPECT_TRUE(red("black_2"));
    EXPECT_FALSE(red("black_1"));
    // Onto the next square: the old lines go out, the new ones light.
    QV::DisplayObject* next = find("squares/box_5_5");
    // Twenty in from the corner is the middle of a 40-wide square. The chip is still held, so this
    // tests moving the lines from one hovered square to another.
    driver->movePointer(next->screenRect.x + 20, next->screenRect.y + 20);
    frame();
    EXPECT_EQ(alpha("box_2_4"), 0.0f);
    // This square was lit before through row 2 and is lit now through the diagonal 4_6, 3_7, 2_8,
    // so clearing the old lines must not put out a square that the new ones share.
    EXPECT_EQ(alpha("box_2_8"), 1.0f) << "on the new square's diagonal";
    EXPECT_EQ(alpha("box_1_5"), 1.0f);
    EXPECT_FALSE(red("black_2"));
    EXPECT_TRUE(red("black_3"));
    driver->release();
    frame();
    wait(300);
    EXPECT_EQ(PuzzleState::board(*table()).at({5, 5}), "white_1");
    QV::Point chip = origin("white_1"), square = origin("squares/box_5_5");
    EXPECT_FLOAT_EQ(chip.x, square.x);
    EXPECT_FLOAT_EQ(chip.y, square.y);
    EXPECT_EQ(sounds().back(), "Sound data//audio//SFX//CH1//sfx_chipplace.ogg");

    // Refused: a black chip, another white chip; the chip stays where it was.
    place("white_2", "box_8_1");
    EXPECT_FLOAT_EQ(puzzlePart("white_2")->localMatrix.tx, 560.0f);
    place("white_2", "box_5_5");
    EXPECT_EQ(PuzzleState::board(*table()).at({5, 5}), "white_1");
    EXPECT_FLOAT_EQ(puzzlePart("white_2")->localMatrix.tx, 560.0f);
    // With white_1 carried, its own old square does not end a line.
    carry("white_1", "box_5_3");
    EXPECT_EQ(alpha("box_5_6"), 1.0f);
    driver->release();
    frame();
    wait(300);
    EXPECT_EQ(PuzzleState::board(*table()).at({5, 5}), "");
    EXPECT_EQ(PuzzleState::board(*table()).at({5, 3}), "white_1");
    // After the drop the whole column is dark again, including the square the chip now stands on.
    for (int32_t r = 1; r <= 8; ++r) EXPECT_EQ(alpha("box_" + std::to_string(r) + "_3"), 0.0f);
}

TEST_F(CrapsTableTest, TheSolvedStoryTableRollsTheDiceBetweenItsDialoguesAndWinsAfterTheThird) {
    ASSERT_TRUE(open());
    payChips();
    solveStory();
    EXPECT_EQ(text(getVariable("CH1_PUZ_CRAPS_SOLVED")), "true");
    // Solving ends play before the prize is won: the table is no longer ready and the chips take
    // no more input, so the answer cannot be disturbed during the dialogues.
    EXPECT_FALSE(table()->isReady());
    EXPECT_EQ(sectionsRun(), (std::vector<int32_t>{176}));
    EXPECT_FALSE(puzzlePart("white_1")->mouseEnabled);
    frames(5);
    EXPECT_EQ(sectionsRun(), (std::vector<int32_t>{176})) << "the dialogue runs once";

    clearRecords();
    // Setting the variable stands for the player finishing the dialogue. The table notices it on
    // its next frame and starts the roll, with input locked until the dice rest.
    setVariable("DIALOG_1_AFTER_PUZZLE_FINISHED", "true");
    frame();
    EXPECT_TRUE(shown("Anim_DiceRoll_1"));
    EXPECT_EQ(game->inputLockDepth, 1);
    // Short frames: a frame of the roll spans several; its sound plays once.
    frames(40, 10);
    Lines played = sounds();
    EXPECT_EQ(std::count(played.begin(), played.end(), std::string(kDice)), 1);
    frames(30);
    EXPECT_EQ(diceFrame("Anim_DiceRoll_1"), 28u);
    EXPECT_EQ(game->inputLockDepth, 0);
    // Section 176 is still listed because clearing the records empties the sounds but not the
    // sections run, so this list covers the whole test.
    EXPECT_EQ(sectionsRun(), (std::vector<int32_t>{176, 362}));
    ASSERT_TRUE(PuzzleState::tableClickArea(*table()));

    // The same click area now asks for the loaded dice. A gold chip, right for the first payment,
    // gets a message of its own here.
    hold("GoldChip");
    click("chips");
    EXPECT_EQ(shownMessage(), "PUZ_CRAPS_NEED_DICE");
    run("<a><closeMessage/></a>");
    wait(300);
    hold("LoadedDice");
    click("chips");
    EXPECT_EQ(game->hud->itemCount("LoadedDice"), 0);
    EXPECT_EQ(text(getVariable("CH1_CRAPS_DICE_INSERTED")), "true");
    EXPECT_TRUE(shown("Anim_DiceRoll_2"));
    EXPECT_EQ(game->inputLockDepth, 1);
    frames(30);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(sectionsRun(), (std::vector<int32_t>{176, 362, 393}));
    // The second roll alone does not win; the prize waits until the third dialogue is marked
    // finished.
    EXPECT_EQ(text(getVariable("CRAPS_PRIZE")), "false");
    setVariable("DIALOG_3_AFTER_PUZZLE_FINISHED", "true");
    frame();
    EXPECT_EQ(text(getVariable("CRAPS_PRIZE")), "true");
    expectClosed();
}

// Slow frames carry each roll five frames at a time, over its sound frame
// and, round the clip's end, over its resting frame: both rolls still end.
TEST_F(CrapsTableTest, SlowFramesStillEndBothRolls) {
    // The first dialogue is marked both started and finished, so the table neither runs section
    // 176 again nor waits, and the first roll begins on opening.
    for (const char* v : {"CH1_CRAPS_CHIPS_INSERTED", "CH1_PUZ_CRAPS_SOLVED", "DIALOG_1_AFTER_PUZZLE_STARTED",
                          "DIALOG_1_AFTER_PUZZLE_FINISHED"})
        setVariable(v, "true");
    ASSERT_TRUE(open());
    ASSERT_EQ(game->inputLockDepth, 1);
    // Eight frames of five clip frames each make 40, more than the 30 of the clip, so the roll has
    // to end even though no step need land on its resting frame.
    frames(8, 200);
    Lines played = sounds();
    EXPECT_EQ(std::count(played.begin(), played.end(), std::string(kDice)), 1);
    EXPECT_EQ(diceFrame("Anim_DiceRoll_1"), 28u);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(sectionsRun(), (std::vector<int32_t>{362}));

    // Emptying the sounds lets the count below apply to the second roll alone.
    clearRecords();
    hold("LoadedDice");
    click("chips");
    ASSERT_EQ(game->inputLockDepth, 1);
    frames(8, 200);
    played = sounds();
    EXPECT_EQ(std::count(played.begin(), played.end(), std::string(kDice)), 1);
    EXPECT_EQ(diceFrame("Anim_DiceRoll_2"), 28u);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(sectionsRun(), (std::vector<int32_t>{362, 393}));
}

// Reopened after the first roll but before its dialogue: the dice lie at
// rest, the dialogue follows and the roll's sound is not played again.
TEST_F(CrapsTableTest, ReopenedAfterTheFirstRollTheDialogueFollowsWithoutTheSound) {
    for (const char* v : {"CH1_CRAPS_CHIPS_INSERTED", "CH1_PUZ_CRAPS_SOLVED", "DIALOG_1_AFTER_PUZZLE_STARTED",
                          "DIALOG_1_AFTER_PUZZLE_FINISHED", "CRAPS_DICE_1_ROLLED"})
        setVariable(v, "true");
    ASSERT_TRUE(open());
    frames(2);
    // Only 362 runs: the first dialogue is already marked started, and the recorded roll leads
    // straight to the second.
    EXPECT_EQ(sectionsRun(), (std::vector<int32_t>{362}));
    Lines played = sounds();
    EXPECT_EQ(std::count(played.begin(), played.end(), std::string(kDice)), 0);
    EXPECT_EQ(game->inputLockDepth, 0);
}

TEST_F(CrapsTableTest, ReopenedAfterTheLoadedDiceAClickOnTheTableWins) {
    // The third dialogue is marked started but not finished, the state left when the table is
    // closed during it. It is not run again, so without the click below nothing would bring the
    // win.
    for (const char* v : {"CH1_CRAPS_CHIPS_INSERTED", "CH1_PUZ_CRAPS_SOLVED", "DIALOG_1_AFTER_PUZZLE_STARTED",
                          "DIALOG_1_AFTER_PUZZLE_FINISHED", "CRAPS_DICE_1_ROLLED", "DIALOG_2_AFTER_PUZZLE_STARTED",
                          "CH1_CRAPS_DICE_INSERTED", "DIALOG_3_AFTER_PUZZLE_STARTED"})
        setVariable(v, "true");
    ASSERT_TRUE(open());
    EXPECT_EQ(diceFrame("Anim_DiceRoll_1"), 28u);
    EXPECT_FALSE(shown("Anim_DiceRoll_2")) << "the second roll is not played again";
    // Reopening a solved story table puts the white chips on the answer, white_2 on the second
    // target, 4_3.
    QV::Point chip = origin("white_2"), square = origin("squares/box_4_3");
    EXPECT_FLOAT_EQ(chip.x, square.x);
    frames(5);
    EXPECT_TRUE(sectionsRun().empty());
    // Holding an item matters here: earlier in the story a gold chip on this area brought up a
    // message, and now the win must come first and leave none.
    hold("GoldChip");
    click("chips");
    EXPECT_EQ(text(getVariable("CRAPS_PRIZE")), "true");
    EXPECT_EQ(shownMessage(), "") << "the win ends the click";
    expectClosed();
}

TEST_F(CrapsTableTest, AReplayBoardEndsTheMomentItIsSolved) {
    setVariable("CH1_CRAPS_CHIPS_INSERTED", "true");
    ASSERT_TRUE(open("CRAPS_TABLE_3"));
    EXPECT_EQ(PuzzleState::variant(*table()), 3);
    // A replay hides the story's key and its black chips and shows just the version part that
    // matches its number.
    EXPECT_FALSE(shown("key"));
    EXPECT_FALSE(shown("black_1"));
    EXPECT_TRUE(shown("chip_versions/version_3"));
    EXPECT_FALSE(shown("chip_versions/version_1"));
    // The replay's own black chips end the lines and turn red.
    carry("white_1", "box_6_4");
    EXPECT_EQ(alpha("box_6_3"), 1.0f);
    EXPECT_EQ(alpha("box_6_1"), 0.0f);
    EXPECT_TRUE(red("version_3/black_1"));
    driver->release();
    frame();
    wait(300);
    // The saves so far are dropped so that the check below counts only those made from here on, up
    // to the solved board.
    saves = 0;
    std::array<Square, kChips> targets = targetSquares(3);
    // Three of four targets must not win. White_1 is moved on from wherever the earlier carry left
    // it.
    for (int32_t n = 1; n <= 3; ++n) place("white_" + std::to_string(n), squareName(targets[static_cast<size_t>(n - 1)]));
    EXPECT_EQ(text(getVariable("CRAPS_PRIZE")), "false");
    place("white_4", squareName(targets[3]));
    EXPECT_EQ(text(getVariable("puz_2play_3_completed")), "true");
    // A replay records its completion under its own number and leaves the story's variable
    // untouched, so it cannot advance the dialogues.
    EXPECT_EQ(text(getVariable("CH1_PUZ_CRAPS_SOLVED")), "false");
    EXPECT_GE(saves, 1);
    EXPECT_EQ(text(getVariable("CRAPS_PRIZE")), "true");
    expectClosed();
}

TEST_F(CrapsTableTest, SkippingTheStoryBoardShowsTheAnswerAndTheDialoguesFollow) {
    setVariable("CH1_CRAPS_CHIPS_INSERTED", "true");
    ASSERT_TRUE(open());
    // The skip button works only after its meter has run, which this long wait covers.
    wait(151000);
    click("skip_btn");
    EXPECT_EQ(text(getVariable("CH1_PUZ_CRAPS_SOLVED")), "true");
    frame();
    EXPECT_EQ(sectionsRun(), (std::vector<int32_t>{176}));
    QV::Point chip = origin("white_4"), square = origin("squares/box_7_5");
    EXPECT_FLOAT_EQ(chip.x, square.x);
    EXPECT_FLOAT_EQ(chip.y, square.y);
    // Skipping replaces the puzzle but not the story: the first dialogue has started, and the
    // prize still waits for the rest of the chain.
    EXPECT_EQ(text(getVariable("CRAPS_PRIZE")), "false");
}

// On a profile that finished the story table, a replay board is paid and
// ready: its skip meter runs, its hint is the board's, and Skip solves it.
TEST_F(CrapsTableTest, AReplayBoardAfterTheStoryTableIsReadyAndSkippable) {
    setVariable("CH1_CRAPS_CHIPS_INSERTED", "true");
    // With the story marked solved, a table that read this variable on a replay would count itself
    // finished and be neither ready nor skippable.
    setVariable("CH1_PUZ_CRAPS_SOLVED", "true");
    ASSERT_TRUE(open("CRAPS_TABLE_2"));
    EXPECT_TRUE(shown("white_1"));
    EXPECT_TRUE(host()->skipMeterStarted);
    wait(1200);
    EXPECT_EQ(hintText(), "PUZ_CRAPS_HINT");
    wait(151000);
    click("skip_btn");
    EXPECT_EQ(text(getVariable("puz_2play_2_completed")), "true");
    EXPECT_EQ(text(getVariable("CRAPS_PRIZE")), "true");
    expectClosed();
}

TEST_F(CrapsTableTest, AReplaySkipSolvesItsOwnBoardAndLeavesTheStoryAlone) {
    setVariable("CH1_CRAPS_CHIPS_INSERTED", "true");
    ASSERT_TRUE(open("CRAPS_TABLE_1"));
    // Calling skip directly avoids the wait for the meter, so only its effect on the board and the
    // variables is tested.
    table()->skip();
    EXPECT_EQ(text(getVariable("puz_2play_1_completed")), "true");
    EXPECT_EQ(text(getVariable("CH1_PUZ_CRAPS_SOLVED")), "false");
    EXPECT_EQ(text(getVariable("CRAPS_PRIZE")), "true");
    // Extra frames give a dialogue the chance to start if the skip wrongly took the story's path.
    frames(3);
    EXPECT_TRUE(sectionsRun().empty());
    expectClosed();
}

TEST_F(CrapsTableTest, InTheMiniScreenAChipLandsOnItsSquare) {
    setVariable("CH1_CRAPS_CHIPS_INSERTED", "true");
    ASSERT_TRUE(open("CRAPS_TABLE", "true"));
    // The puzzle drawn away from the stage's corner.
    gameSession().currentMinigame->setPosition(40, 30);
    frame();
    place("white_1", "box_3_3");
    ASSERT_EQ(PuzzleState::board(*table()).at({3, 3}), "white_1");
    frame();
    QV::Point chip = origin("white_1"), square = origin("squares/box_3_3");
    EXPECT_FLOAT_EQ(chip.x, square.x);
    EXPECT_FLOAT_EQ(chip.y, square.y);
}

// A quit closes the first dialogue to save (its close marks it finished):
// the dropped game's table, on the stage's frames until it is deleted,
// rolls no dice that the save does not hold.
TEST_F(CrapsTableTest, AfterAQuitTheDroppedTableRollsNoDice) {
    ASSERT_TRUE(open());
    payChips();
    solveStory();
    frames(2);
    // No frame runs between this and the quit, so the dropped table first meets the finished
    // dialogue when its game is already gone.
    setVariable("DIALOG_1_AFTER_PUZZLE_FINISHED", "true");
    endGame();
    frames(3);
    EXPECT_EQ(text(getVariable("CRAPS_DICE_1_ROLLED")), "false");
}

TEST_F(CrapsTableTest, ClosedMidRollNothingStaysLockedOrListening) {
    for (const char* v : {"CH1_CRAPS_CHIPS_INSERTED", "CH1_PUZ_CRAPS_SOLVED", "DIALOG_1_AFTER_PUZZLE_STARTED",
                          "DIALOG_1_AFTER_PUZZLE_FINISHED"})
        setVariable(v, "true");
    ASSERT_TRUE(open());
    frames(2);
    ASSERT_EQ(game->inputLockDepth, 1);
    host()->leave();
    // Forty frames of 33 ms outlast the roll, so a listener left on the clip would have had time
    // to run section 362 and mark the second dialogue started.
    frames(40);
    EXPECT_TRUE(sectionsRun().empty());
    EXPECT_EQ(text(getVariable("DIALOG_2_AFTER_PUZZLE_STARTED")), "false");
    expectClosed();
}

}  // namespace
