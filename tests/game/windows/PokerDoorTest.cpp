/*
 * Plays a door with two panels of five stripes, numbers and suits, where arrows shift a stripe by
 * one place and the right hand opens the way to a keyhole. Stripe positions live in persistent
 * integers named after panel and stripe and are written as soon as an arrow is pressed, while the
 * solved variable follows only when the move ends. That gap is why tests close the window in
 * mid-move and open it again. The solved hand and the inserted key are each kept in a variable, so
 * a later opening resumes from there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/GameState.h"
#include "game/app/PersistentInt.h"
#include "game/script/WindowEntity.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/windows/PokerDoor.h"
#include "tests/support/session/WindowKit.h"
#include "tests/support/session/PuzzleState.h"

using QV::test::Lines;
using QV::test::PuzzleState;
using QV::test::WindowKit;
using QV::test::WindowPart;

namespace {

constexpr const char* kPokerDoorButton = "SOUND data//audio//SFX//CH1//sfx_poker_door_button.ogg";
constexpr const char* kPokerDoorHall = R"(<screen><location><block id="start">
    <window id="door" src="07_MINI_PokerDoor" type="rect"/>
    <section id="101"><goal value="hand"/></section>
    <section id="76"><goal value="door open"/></section>
  </block></location></screen>)";

TEST(PokerDoorRules, StoredPositionsStayInTheirRange) {
    struct Case {
        int32_t stored;
        StripeRange range;
        int32_t expected;
    };
    // Numbers run from 1 to 13 and suits from 1 to 4, and a value outside goes to the nearer end.
    const Case cases[] = {{0, kNumberStripes, 1},   {-1, kNumberStripes, 1},  {7, kNumberStripes, 7},
                          {13, kNumberStripes, 13}, {14, kNumberStripes, 13}, {4, kSuitStripes, 4},
                          {5, kSuitStripes, 4},     {0, kSuitStripes, 1}};
    for (const Case& c : cases) EXPECT_EQ(clampStripe(c.stored, c.range), c.expected) << c.stored;
    // A stripe is lifted 70 for each place above the first: 13 gives 12 * 70 = 840.
    EXPECT_FLOAT_EQ(stripeLift(1), 0.0f);
    EXPECT_FLOAT_EQ(stripeLift(13), 840.0f);
}

// The stripes sit in a column below the window the mask cuts.
WindowPart panel(const char* name, const char* stripes, float y) {
    std::vector<WindowPart> inner;
    std::vector<WindowPart> column;
    for (int n = 1; n <= 5; ++n) column.push_back({"stripe_" + std::to_string(n), 50.0f * n, 0, 40});
    inner.push_back(WindowPart{stripes, 150, 120, 10}.holding(column));
    for (int n = 1; n <= 5; ++n) {
        float x = 150.0f + 50.0f * static_cast<float>(n);
        inner.push_back(WindowPart{"Up_" + std::to_string(n), x, 40, 30}.bitmapFace());
        inner.push_back(WindowPart{"Down_" + std::to_string(n), x, 80, 30}.bitmapFace());
    }
    return WindowPart{name, 0, y, 10}.holding(inner);
}

class PokerDoorTest : public WindowKit {
protected:
    PokerDoorTest() {
        writeWindowLocation(
            "hall", kPokerDoorHall, "07_MINI_PokerDoor",
            {WindowPart{"KeyholePanel", 250, 150, 120}.holding({{"key", 40, 40, 30}, {"key_turn", 40, 40, 30}}),
             panel("Top", "numbers", 0), panel("Bottom", "suits", 200)});
    }
    void open() { openFresh("door"); }
    PokerDoor* door() { return dynamic_cast<PokerDoor*>(window("door")->puzzle.get()); }
    std::vector<int32_t> stored(const char* panelName) {
        std::vector<int32_t> out;
        for (int n = 1; n <= 5; ++n)
            out.push_back(
                PersistentInt(QV::String(panelName).concat(QV::String("_stripe_").concatInt(n)), -5).getValue());
        return out;
    }
    QV::DisplayObject* at(const std::string& path) { return find(path); }
    float stripeY(const char* panelName, int n) {
        return at(std::string(panelName) + "/stripe_" + std::to_string(n))->localMatrix.ty;
    }
    void pressArrow(const std::string& path) {
        // A press during a move is ignored, so the wait lets the last one finish first.
        wait(400);
        click(path);
    }
    // Stores a hand one press from the solution: number stripe 1 one below.
    void storeAlmostSolved() {
        // The solution is 4, 9, 11, 3, 2 over 4, 3, 2, 2, 3. The saved variable has to be set too,
        // or the opening would put the starting hand in place of these values.
        const int32_t numbers[] = {3, 9, 11, 3, 2};
        const int32_t suits[] = {4, 3, 2, 2, 3};
        for (int n = 1; n <= 5; ++n) {
            PersistentInt(QV::String("Top_stripe_").concatInt(n), 0) = numbers[n - 1];
            PersistentInt(QV::String("Bottom_stripe_").concatInt(n), 0) = suits[n - 1];
        }
        setVariable("MINI_POKERGAME_SAVED", "true");
    }
};

TEST_F(PokerDoorTest, TheFirstOpeningShowsTheStartingHandStoresItAndHidesArrowsAtTheEnds) {
    open();
    ASSERT_TRUE(door());
    EXPECT_EQ(shownMessage(), "MINI_POKER_DOOR_MATCH");
    EXPECT_EQ(stored("Top"), (std::vector<int32_t>{8, 2, 4, 13, 1}));
    EXPECT_EQ(stored("Bottom"), (std::vector<int32_t>{3, 3, 1, 4, 1}));
    EXPECT_EQ(getVariable("MINI_POKERGAME_SAVED"), "true");
    // The first stripe stands at 8, so it is raised 7 * 70 = 490; the fifth stands at 1 and is not
    // raised.
    EXPECT_FLOAT_EQ(stripeY("Top/numbers", 1), -7 * 70.0f);
    EXPECT_FLOAT_EQ(stripeY("Top/numbers", 5), 0.0f);
    // An arrow disappears when its stripe can go no further: number 13 and suit 4 have no Up,
    // number 1 and suit 1 no Down.
    EXPECT_FALSE(at("Top/Up_4")->visible);
    EXPECT_TRUE(at("Top/Down_4")->visible);
    EXPECT_FALSE(at("Top/Down_5")->visible);
    EXPECT_FALSE(at("Bottom/Up_4")->visible);
    EXPECT_FALSE(at("Bottom/Down_3")->visible);
    EXPECT_TRUE(at("Bottom/Up_3")->visible);
    EXPECT_FALSE(at("KeyholePanel/key")->visible);
    closeClean("door");
}

TEST_F(PokerDoorTest, AnArrowMovesItsStripeOneCellAndWaitsForTheMoveToEnd) {
    open();
    pressArrow("Top/Up_1");
    // Stored at once.
    EXPECT_EQ(stored("Top")[0], 9);
    EXPECT_TRUE(PuzzleState::busy(*door()));
    wait(100);
    // This arrow is pressed during the first one's move, so it changes nothing and makes no sound;
    // the two sounds below belong to the accepted presses.
    click("Top/Up_2");
    EXPECT_EQ(stored("Top")[1], 2);
    wait(300);
    EXPECT_FALSE(PuzzleState::busy(*door()));
    EXPECT_FLOAT_EQ(stripeY("Top/numbers", 1), -8 * 70.0f);
    pressArrow("Bottom/Down_1");
    wait(400);
    EXPECT_EQ(stored("Bottom")[0], 2);
    EXPECT_FLOAT_EQ(stripeY("Bottom/suits", 1), -70.0f);
    EXPECT_EQ(sounds(), (Lines{kPokerDoorButton, kPokerDoorButton}));
    // Moved mid-way when the window closes: the stripe keeps its new place.
    pressArrow("Top/Down_4");
    closeClean("door");
    wait(500);
    open();
    EXPECT_EQ(stored("Top"), (std::vector<int32_t>{9, 2, 4, 12, 1}));
    EXPECT_FLOAT_EQ(stripeY("Top/numbers", 4), -11 * 70.0f);
    EXPECT_TRUE(at("Top/Up_4")->visible);
    closeClean("door");
}

TEST_F(PokerDoorTest, DamagedStoredPositionsAreBroughtIntoRange) {
    setVariable("MINI_POKERGAME_SAVED", "true");
    PersistentInt("Top_stripe_1", 0) = 40;
    PersistentInt("Bottom_stripe_2", 0) = -3;
    open();
    // The values are corrected in the store, not just on screen: 40 becomes 13 and -3 becomes 1.
    EXPECT_EQ(stored("Top")[0], 13);
    EXPECT_EQ(stored("Bottom")[1], 1);
    // Missing entries read 0 and go to 1.
    EXPECT_EQ(stored("Top")[2], 1);
    EXPECT_FALSE(at("Top/Up_1")->visible);
    EXPECT_FALSE(at("Bottom/Down_2")->visible);
    closeClean("door");
}

TEST_F(PokerDoorTest, TheRightHandOpensThePanelsAndTheHighRollersKeyTheDoor) {
    storeAlmostSolved();
    // Numbers right, suits not: stays shut.
    PersistentInt("Top_stripe_1", 0) = 4;
    PersistentInt("Bottom_stripe_1", 0) = 3;
    open();
    // The first suit is 3 where 4 is needed, and this press takes the second from 3 to 2, so the
    // move ends on a hand that is still wrong.
    pressArrow("Bottom/Down_2");
    wait(400);
    EXPECT_EQ(getVariable("CH1_SOLVED_POKER_DOOR_PUZZLE"), "false");
    closeClean("door");

    storeAlmostSolved();
    open();
    pressArrow("Top/Up_1");
    wait(400);
    EXPECT_EQ(getVariable("CH1_SOLVED_POKER_DOOR_PUZZLE"), "true");
    EXPECT_EQ(goals(), (Lines{"hand"}));
    // The third number is 11, in mid-range, so its arrow is gone because the puzzle is solved and
    // not because the stripe is at an end.
    EXPECT_FALSE(at("Top/Up_3")->visible);
    wait(700);
    EXPECT_FALSE(at("Top")->visible);
    EXPECT_TRUE(at("KeyholePanel")->mouseEnabled);

    wait(200);
    click("KeyholePanel");
    EXPECT_EQ(shownMessage(), "DOOR_NEED_HIGHROLLER_KEY");
    holdItem("HighRollerKey");
    wait(200);
    click("KeyholePanel");
    EXPECT_EQ(getVariable("CH1_INSERTED_HIGHROLLER_KEY"), "true");
    EXPECT_EQ(game->hud->itemCount("HighRollerKey"), 0);
    EXPECT_TRUE(at("KeyholePanel/key")->visible);
    closeClean("door");

    // Reopened: the inserted key, straight away.
    open();
    EXPECT_FALSE(at("Top")->visible);
    EXPECT_TRUE(at("KeyholePanel/key")->visible);
    click("KeyholePanel/key");
    EXPECT_EQ(game->inputLockDepth, 1);
    EXPECT_TRUE(at("KeyholePanel/key_turn")->visible);
    wait(1500);
    EXPECT_EQ(game->inputLockDepth, 0);
    // The first goal is listed once, so reopening a solved door did not run its section again.
    EXPECT_EQ(goals(), (Lines{"hand", "door open"}));
    closeClean("door");
}

TEST_F(PokerDoorTest, ClosedWhileTheWinningStripeMovesTheNextOpeningOpensThePanels) {
    storeAlmostSolved();
    open();
    pressArrow("Top/Up_1");
    wait(100);
    closeClean("door");
    // The winning position was stored on the press, but the solution is noted only when the move
    // ends. The next opening must therefore check the stored hand itself, or the door would stay
    // shut with the right hand showing.
    EXPECT_EQ(getVariable("CH1_SOLVED_POKER_DOOR_PUZZLE"), "false");

    open();
    wait(100);
    EXPECT_EQ(getVariable("CH1_SOLVED_POKER_DOOR_PUZZLE"), "true");
    EXPECT_EQ(goals(), (Lines{"hand"}));
    wait(800);
    EXPECT_FALSE(at("Top")->visible);
    EXPECT_TRUE(at("KeyholePanel")->mouseEnabled);
    closeClean("door");
}

TEST_F(PokerDoorTest, ClosedWhileTheKeyTurnsNothingRunsLater) {
    storeAlmostSolved();
    // Both stages are marked done, so the opening goes straight to the inserted key. The empty
    // goals at the end show that neither the opening nor the interrupted turn runs a section.
    setVariable("CH1_SOLVED_POKER_DOOR_PUZZLE", "true");
    setVariable("CH1_INSERTED_HIGHROLLER_KEY", "true");
    open();
    click("KeyholePanel/key");
    wait(700);
    closeClean("door");
    wait(1500);
    EXPECT_EQ(goals(), Lines{});
}

}  // namespace
