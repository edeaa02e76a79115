/*
 * Checks a cage puzzle in which cells of a 6 by 6 grid are filled until the runs in its rows and
 * columns match given clues. The rules come first as plain functions: choosing a variant, reading
 * runs, judging a filling and placing clues. The puzzle is then played on art built here, three
 * boards to a cage, with a skull animation between boards and falling chains before the win. The
 * story cage asks for four roses first, while the numbered replays start at once and mark
 * themselves completed. Input is disabled while skulls or chains move, so the tests advance frames
 * before they go on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/Main.h"
#include "game/minigames/Cage.h"
#include "game/minigames/CageRules.h"
#include "game/script/MinigameEntity.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "tests/support/session/PuzzleKit.h"
#include "tests/support/session/PuzzleState.h"
#include "tests/support/session/WindowKit.h"

using namespace CageRules;
using QV::test::Lines;
using QV::test::PuzzleState;
using QV::test::text;
using QV::test::WindowPart;

namespace {

// Rules

TEST(CageRulesTest, TheVariantComesFromTheKey) {
    // The key must match exactly: a suffix from 1 to 4 picks a replay. Another number, lower case
    // or a trailing space falls back to variant 0, the story cage.
    struct Case {
        const char* key;
        int32_t variant;
    };
    const Case cases[] = {{"ALTER_CAGE", 0},   {"ALTER_CAGE_1", 1}, {"ALTER_CAGE_4", 4},
                          {"ALTER_CAGE_5", 0}, {"alter_cage_2", 0}, {"ALTER_CAGE_2 ", 0}};
    for (const Case& c : cases) EXPECT_EQ(variantOf(c.key), c.variant) << c.key;
}

TEST(CageRulesTest, RunsAreReadAlongRowsAndColumns) {
    Grid story = pattern(0, 0);
    // Runs are lengths of filled cells in a row, read from the left or the top. Column 5 is filled
    // in rows 0, 1 and 4, which gives 2 and 1; row 5 is empty and has no runs.
    struct Case {
        int32_t line;
        std::vector<int32_t> row;
        std::vector<int32_t> column;
    };
    // --X--X / XXXXXX / --XX-- / XXXX-- / ---XXX / ------
    const Case cases[] = {{0, {1, 1}, {1, 1}}, {1, {6}, {1, 1}}, {2, {2}, {4}},
                          {3, {4}, {4}},       {4, {3}, {1, 1}}, {5, {}, {2, 1}}};
    for (const Case& c : cases) {
        EXPECT_EQ(rowRuns(story, c.line), c.row) << "row " << c.line;
        EXPECT_EQ(columnRuns(story, c.line), c.column) << "column " << c.line;
    }
    EXPECT_EQ(rowRuns(pattern(1, 0), 0), (std::vector<int32_t>{1, 1, 1}));
    // A line outside 0 to 5 has no runs, and a variant or board out of range gives an empty grid,
    // so neither needs a check by the caller.
    EXPECT_TRUE(rowRuns(story, 6).empty());
    EXPECT_TRUE(columnRuns(story, -1).empty());
    EXPECT_EQ(pattern(5, 0), Grid{});
    EXPECT_EQ(pattern(0, 3), Grid{});
}

TEST(CageRulesTest, EveryBoardIsSolvedByItsPictureAndMissedByAnyOneCellChanged) {
    for (int32_t variant = 0; variant <= 4; ++variant)
        for (int32_t board = 0; board < kBoards; ++board) {
            Grid target = pattern(variant, board);
            EXPECT_NE(target, Grid{}) << variant << "/" << board;
            EXPECT_TRUE(solved(target, target)) << variant << "/" << board;
            for (int32_t i = 0; i < kSize; ++i) {
                // A line has a fixed number of clue displays; a picture with more runs than that
                // could not show its clues.
                EXPECT_LE(rowRuns(target, i).size(), size_t{kCluesPerLine});
                EXPECT_LE(columnRuns(target, i).size(), size_t{kCluesPerLine});
            }
            for (size_t row = 0; row < kSize; ++row)
                for (size_t column = 0; column < kSize; ++column) {
                    Grid near = target;
                    // Flipping one cell changes how many cells its row holds. The runs of a row
                    // add up to that number, so they cannot match any more.
                    near[row][column] ^= 1;
                    EXPECT_FALSE(solved(near, target)) << variant << "/" << board << " " << row << "," << column;
                }
        }
}

TEST(CageRulesTest, AnyFillingWithThePatternsRunsCounts) {
    Grid target{}, other{};
    // Two opposite diagonals: both have a single run of 1 in rows 0 and 1 and in columns 0 and 1.
    // The cells differ but the clues are the same, so either filling solves the other's board.
    target[0][0] = target[1][1] = 1;
    other[0][1] = other[1][0] = 1;
    EXPECT_TRUE(solved(other, target));
    EXPECT_FALSE(solved(Grid{}, target));
    // An empty row is satisfied only while none of its cells is filled.
    Grid story = pattern(0, 0);
    story[5][2] = 1;
    EXPECT_FALSE(solved(story, pattern(0, 0)));
}

TEST(CageRulesTest, CluesSitNearestTheGridFromTheLastRun) {
    // The arguments are the run's index and the number of runs. Clues are pushed towards the last
    // of three displays, at 3 - count + index: the first of two runs goes to 3 - 2 + 0 = 1.
    EXPECT_EQ(clueDisplay(0, 1), 2);
    EXPECT_EQ(clueDisplay(0, 2), 1);
    EXPECT_EQ(clueDisplay(1, 2), 2);
    EXPECT_EQ(clueDisplay(0, 3), 0);
    EXPECT_EQ(clueDisplay(2, 3), 2);
    // Children are named by the number word. Lengths outside 1 to 6 have none and give a null
    // pointer.
    EXPECT_STREQ(clueChild(1), "one");
    EXPECT_STREQ(clueChild(6), "six");
    EXPECT_EQ(clueChild(0), nullptr);
    EXPECT_EQ(clueChild(7), nullptr);
}

// The puzzle

constexpr const char* kCageArt = "data/swf/minigames/53_PUZ_Cage.qvf";
constexpr const char* kChains = "sfx data/audio/SFX/LX/53_PUZ_chains.ogg";
constexpr const char* kSkullUnlock = "sfx data/audio/SFX/LX/53_PUZ_skullunlock.ogg";
// Handed to the location when it is written; the test with the roses expects these sections to
// have run in this order.
constexpr int32_t kSections[] = {320, 285, 311, 339, 329};

// Builds the cage's art. The button and numbers sprites get named children, because the tests tell
// a filled cell by its "down" child and a clue by the number word that is visible.
QV::test::QvfWriter cageArt() {
    std::vector<WindowPart> parts{WindowPart("button", 900, 20, 20), WindowPart("numbers", 940, 20, 20),
                                  WindowPart("foreground", 900, 520, 30)};
    for (size_t i = 0; i < kRoses.size(); ++i)
        parts.push_back(WindowPart(kRoses[i].shown, 600.0f + 70.0f * static_cast<float>(i), 60, 50));
    // The skull labels stand about ten frames apart, so twelve frames carry one board to the next
    // label. After the third board the chains run from "activate" to "finish", another ten.
    parts.push_back(WindowPart("Anim_Panel", 0, 0, 400).animated(2));
    parts.push_back(WindowPart("Anim_Skulls", 700, 300, 60).animated(
        45, {{1, "gameOne"}, {10, "gameTwo"}, {20, "gameThree"}, {30, "activate"}, {40, "finish"}}));
    QV::test::QvfWriter art = QV::test::windowArt(parts);
    QV::test::QvfSprite& button = art.sprite("content/button", 1);
    button.child("cell_face", "face").place(0, 0);
    for (const char* state : {"over", "down", "hold"}) button.child("cell_state", state).place(0, 0);
    art.sprite("cell_face", 1).shape(0).rect(0, 0, 40, 40, {90, 90, 160, 255});
    art.sprite("cell_state", 1).shape(0).rect(0, 0, 40, 40, {250, 240, 120, 255});
    // The clues end left of the grid's first column.
    QV::test::QvfSprite& numbers = art.sprite("content/numbers", 1);
    for (const char* word : {"one", "two", "three", "four", "five", "six"}) numbers.child("clue_face", word).place(0, 0);
    art.sprite("clue_face", 1).shape(0).rect(-20, 0, 15, 20, {250, 240, 120, 255});
    return art;
}

class CageTest : public QV::test::PuzzleKit {
protected:
    CageTest() { writeArt(kCageArt, cageArt()); }
    // The key chooses the cage, so the location is written here and not in the constructor.
    // Variables that decide how the cage opens must be set before this call.
    Cage* open(const std::string& src = "ALTER_CAGE") {
        writePuzzleLocation(src, R"(<session id="CAGE_PRIZE"/>)", R"(<session id="CAGE_LEFT"/>)", "",
                            std::vector<int32_t>(std::begin(kSections), std::end(kSections)));
        startPuzzle();
        clearRecords();
        return cage();
    }
    Cage* cage() { return dynamic_cast<Cage*>(gameSession().currentMinigame); }
    bool shown(const std::string& path) { return puzzlePart(path) && puzzlePart(path)->visible; }
    void frames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) frame();
    }
    // The name has the column first, the reverse of the arguments: cell(5, 0) is btn_0_5.
    std::string cell(size_t row, size_t column) { return "btn_" + std::to_string(column) + "_" + std::to_string(row); }
    // Needs an open cage, since it reads the puzzle's own buttons.
    bool filled(size_t row, size_t column) { return PuzzleState::buttonRows(*cage())[row][column]->getChildByName("down", true)->visible; }
    // Fills the cells of the grid, one press each.
    void fill(const Grid& grid) {
        // Cells already filled are skipped, because a second press would empty them. Wrongly
        // filled cells are not cleared, so the board must hold none. A half-filled picture has
        // fewer cells than its clues add up to, so the board cannot be solved before the last
        // press.
        for (size_t row = 0; row < kSize; ++row)
            for (size_t column = 0; column < kSize; ++column)
                if (grid[row][column] && !filled(row, column)) tap(cell(row, column));
    }
    // The grid answers the press; a whole click would press twice.
    void tap(const std::string& path) {
        press(path);
        frame();
        driver->release();
        frame();
    }
    // The words the row's three clue displays show, "" for a hidden one.
    std::vector<std::string> rowClue(size_t row) {
        // The result keeps the order of the displays, the last being nearest the grid, so empty
        // strings come first in a row with few runs.
        std::vector<std::string> out;
        for (QV::DisplayObjectContainer* display : PuzzleState::rowClues(*cage())[row]) {
            std::string shown;
            if (display->visible)
                for (const QV::Handle<QV::DisplayObject>& h : display->children)
                    if (h.get() && h.get()->visible) shown = h.get()->name.c_str();
            out.push_back(shown);
        }
        return out;
    }
    int32_t count(const Lines& lines, const std::string& line) {
        return static_cast<int32_t>(std::count(lines.begin(), lines.end(), line));
    }
    // Solves the board in play and waits for its skull to open.
    void solveBoard() {
        // Read before filling, as the board number moves on when the skull has turned.
        int32_t before = PuzzleState::board(*cage());
        fill(PuzzleState::pattern(*cage()));
        EXPECT_FALSE(main->mouseEnabled) << "the skull turns";
        frames(12);
        // Guarded because the puzzle may have closed by now, and then there is no board to read.
        if (cage()) {
            EXPECT_EQ(PuzzleState::board(*cage()), before + 1);
        }
    }
};

TEST_F(CageTest, FourRosesLiftThePanelAndStartTheFirstBoard) {
    ASSERT_TRUE(open());
    // Without the roses the cage is not ready, and the skip meter must not run yet.
    EXPECT_FALSE(cage()->isReady());
    EXPECT_FALSE(host()->skipMeterStarted);
    EXPECT_TRUE(shown("Anim_Panel"));
    for (const Rose& rose : kRoses) EXPECT_FALSE(puzzlePart(rose.shown)->visible) << rose.shown;

    // A wrong item brings up a message and stays in the inventory. The message is closed before
    // the roses are tried.
    hold("Key");
    click("Anim_Panel");
    EXPECT_EQ(shownMessage(), "ROSES_NEEDED");
    EXPECT_EQ(game->hud->itemCount("Key"), 1);
    run("<a><closeMessage/></a>");
    wait(500);

    for (const Rose& rose : kRoses) {
        hold(rose.item);
        click("Anim_Panel");
        EXPECT_EQ(text(getVariable(rose.variable)), "true") << rose.item;
        EXPECT_EQ(game->hud->itemCount(rose.item), 0) << rose.item;
        EXPECT_TRUE(puzzlePart(rose.shown)->visible) << rose.item;
    }
    // By the fourth rose all five sections have run, one more than there are roses, and the lift
    // has begun.
    EXPECT_EQ(sectionsRun(), (std::vector<int32_t>{320, 285, 311, 339, 329}));
    EXPECT_EQ(count(sounds(), "sfx data/audio/SFX/LX/sfx_strap_cut.ogg"), 4);
    EXPECT_EQ(sounds().back(), "sfx data/audio/SFX/CH1/sfx_suit_door_slide.ogg");
    EXPECT_EQ(text(getVariable("PUZZLE_CAGE_STARTED")), "true");
    EXPECT_EQ(game->inputLockDepth, 1) << "the panel lifts";
    // Outlasts the lift, after which the lock is given back and the panel is hidden together with
    // its roses.
    wait(600);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_FLOAT_EQ(puzzlePart("Anim_Panel")->localMatrix.ty, 500.0f);
    EXPECT_FALSE(shown("Anim_Panel"));
    for (const Rose& rose : kRoses) EXPECT_FALSE(puzzlePart(rose.shown)->visible) << rose.shown;
    // --X--X gives two ones nearest the grid; the empty last row none.
    EXPECT_EQ(rowClue(0), (std::vector<std::string>{"", "one", "one"}));
    EXPECT_EQ(rowClue(1), (std::vector<std::string>{"", "", "six"}));
    EXPECT_EQ(rowClue(5), (std::vector<std::string>{"", "", ""}));
    EXPECT_TRUE(cage()->isReady());
    wait(1200);
    EXPECT_EQ(hintText(), "PUZZLE_ALTER_CAGE_INSTRUCTIONS");
}

TEST_F(CageTest, TheReopenedStoryCagePlaysItsThreeBoardsAndWinsWhenTheChainsFall) {
    // These are the variables the first play would have left behind, so the cage opens on its
    // boards with no panel.
    for (const Rose& rose : kRoses) setVariable(rose.variable, "true");
    setVariable("PUZZLE_CAGE_STARTED", "true");
    ASSERT_TRUE(open());
    EXPECT_TRUE(host()->skipMeterStarted) << "ready on the first frame";
    EXPECT_FALSE(shown("Anim_Panel"));
    frames(3);
    EXPECT_EQ(PuzzleState::pattern(*cage()), pattern(0, 0));
    EXPECT_EQ(rowClue(0), (std::vector<std::string>{"", "one", "one"}));

    // A wrong cell keeps the board open; pressed again it empties.
    tap(cell(5, 0));
    EXPECT_TRUE(filled(5, 0));
    tap(cell(5, 0));
    EXPECT_FALSE(filled(5, 0));
    EXPECT_EQ(count(sounds(), "sfx data/audio/SFX/LX/sfx_button_click.ogg"), 2);

    clearRecords();
    solveBoard();
    EXPECT_EQ(count(sounds(), "sfx data/audio/SFX/LX/sfx_small_win.ogg"), 1);
    EXPECT_EQ(count(sounds(), kSkullUnlock), 1);
    EXPECT_TRUE(main->mouseEnabled);
    EXPECT_EQ(PuzzleState::pattern(*cage()), pattern(0, 1));
    EXPECT_FALSE(filled(1, 0)) << "the board is cleared";
    solveBoard();
    EXPECT_EQ(PuzzleState::pattern(*cage()), pattern(0, 2));
    clearRecords();
    // Filled by hand instead of with solveBoard, because no fourth board follows: the chains fall
    // first and the win comes after them.
    fill(pattern(0, 2));
    frames(12);
    EXPECT_EQ(count(sounds(), kChains), 1);
    EXPECT_FALSE(main->mouseEnabled) << "the chains fall";
    EXPECT_EQ(text(getVariable("CAGE_PRIZE")), "false");
    // The chains need about ten more frames. Their sound must not start again when they reach the
    // end.
    frames(12);
    EXPECT_EQ(text(getVariable("CAGE_PRIZE")), "true");
    EXPECT_EQ(count(sounds(), kChains), 1);
    EXPECT_GE(saves, 1);
    // The completion marks belong to the replays, so winning the story cage sets none of them.
    for (int32_t v = 1; v <= 4; ++v)
        EXPECT_EQ(text(getVariable(("puz_4play_" + std::to_string(v) + "_completed").c_str())), "false");
    expectClosed();
}

TEST_F(CageTest, AReplayStartsWithItsBoardsAndMarksItselfDone) {
    ASSERT_TRUE(open("ALTER_CAGE_3"));
    EXPECT_EQ(PuzzleState::variant(*cage()), 3);
    EXPECT_TRUE(cage()->isReady());
    // A replay is ready although no rose has been placed.
    EXPECT_EQ(text(getVariable("RED_ROSE_PLACED")), "false");
    frames(3);
    EXPECT_EQ(PuzzleState::pattern(*cage()), pattern(3, 0));
    solveBoard();
    solveBoard();
    // Reset here so that the save counted below comes from the last board or the win.
    saves = 0;
    fill(pattern(3, 2));
    // Enough for both remaining stretches, the skull's turn and the chains' fall.
    frames(25);
    EXPECT_EQ(text(getVariable("puz_4play_3_completed")), "true");
    EXPECT_EQ(text(getVariable("puz_4play_2_completed")), "false");
    EXPECT_GE(saves, 1);
    EXPECT_EQ(text(getVariable("CAGE_PRIZE")), "true");
    expectClosed();
}

TEST_F(CageTest, ASkipMidBoardDropsTheChainsOnceAndWins) {
    ASSERT_TRUE(open("ALTER_CAGE_2"));
    frames(3);
    solveBoard();
    solveBoard();
    // On the last board the chains start at the label that ends that board.
    ASSERT_EQ(PuzzleState::board(*cage()), 2);
    clearRecords();
    // Long enough for the skip meter to fill.
    wait(151000);
    click("skip_btn");
    EXPECT_EQ(count(sounds(), kChains), 1);
    EXPECT_FALSE(main->mouseEnabled);
    // Runs the chains to their end. They set off from the same label that finishes the last board,
    // which must not be taken for a solved board and start them a second time.
    frames(25);
    EXPECT_EQ(count(sounds(), kChains), 1) << "the chains' start is no board's end";
    EXPECT_EQ(text(getVariable("CAGE_PRIZE")), "true");
    EXPECT_EQ(text(getVariable("puz_4play_2_completed")), "true");
    expectClosed();
}

TEST_F(CageTest, ClosedWhileASkullTurnsTheProgramTakesClicksAgain) {
    setVariable("PUZZLE_CAGE_STARTED", "true");
    ASSERT_TRUE(open("ALTER_CAGE_1"));
    frames(3);
    // Solves the first board and stops there, so the cage is left while its skull is turning and
    // clicks are off.
    fill(pattern(1, 0));
    ASSERT_FALSE(main->mouseEnabled);
    host()->leave();
    frames(12);
    EXPECT_EQ(text(getVariable("CAGE_LEFT")), "true");
    // Leaving is no win, so the replay stays unmarked even though one board was solved.
    EXPECT_EQ(text(getVariable("puz_4play_1_completed")), "false");
    expectClosed();
}

TEST_F(CageTest, ClosedWhileThePanelLiftsNothingStaysLocked) {
    // Three roses are in before the cage opens, so the yellow one is the last and starts the lift.
    for (const Rose& rose : kRoses)
        if (std::string(rose.item) != "YellowRose") setVariable(rose.variable, "true");
    ASSERT_TRUE(open());
    hold("YellowRose");
    click("Anim_Panel");
    ASSERT_EQ(game->inputLockDepth, 1);
    host()->leave();
    // Runs past the time the lift would have taken, so that anything still finishing after the
    // cage closed would be noticed.
    wait(600);
    expectClosed();
}

}  // namespace
