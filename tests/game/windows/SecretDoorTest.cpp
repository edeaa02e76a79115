/*
 * Covers a door puzzle with two stages: first the missing bells are hung from the inventory, then
 * a melody is rung on all four. The first stage is recorded in a script variable, so tests of the
 * melody set that variable and open the window with the bells in place. Each ring is an animation
 * that has to play out, and the last note's ring holds the input lock until the section runs.
 * Results are read from the sequence so far, the sounds, the goals and the variable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "engine/display/Timeline.h"
#include "game/app/GameState.h"
#include "game/script/WindowEntity.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/windows/SecretDoor.h"
#include "tests/support/session/WindowKit.h"
#include "tests/support/session/PuzzleState.h"

using QV::test::Lines;
using QV::test::PuzzleState;
using QV::test::text;
using QV::test::WindowKit;
using QV::test::WindowPart;

namespace {

// One id is spelt with the word Section and the other is a bare number; the tests expect both
// sections to be found and run.
constexpr const char* kSecretDoorCellar = R"(<screen><location>
  <block id="start">
    <window id="door" src="36_MINI_SecretDoor" type="circle"/>
    <section id="Section 518"><goal value="bells hung"/></section>
    <section id="502"><goal value="melody played"/></section>
  </block>
</location></screen>)";

constexpr const char* kPlaced = "sfx data/audio/SFX/CH5/sfx_bells_placed.ogg";

// The sound of each bell, by number.
std::string bellSound(char bell) {
    // The bell's digit is the index, so it must be '0' to '3'. The file numbers do not follow the
    // bells: bell 0 plays sfx_bell_2 and bell 1 plays sfx_bell_1.
    static const char* files[] = {"sfx_bell_2", "sfx_bell_1", "sfx_bell_3", "sfx_bell_4"};
    return std::string("Sound data//audio//SFX//CH5//") + files[bell - '0'] + ".ogg";
}

// Each ring runs seven frames, well inside 400 ms.
std::vector<WindowPart> secretDoorArt() {
    std::vector<WindowPart> parts{{"wood", 20, 20, 360}};
    for (int n = 0; n <= 3; ++n)
        parts.push_back(WindowPart("bell" + std::to_string(n), 40.0f + 80.0f * static_cast<float>(n), 80, 40)
                            .animated(10, {{1, "start"}, {8, "end"}}));
    return parts;
}

class SecretDoorTest : public WindowKit {
protected:
    SecretDoorTest() { writeWindowLocation("cellar", kSecretDoorCellar, "36_MINI_SecretDoor", secretDoorArt()); }

    void open() { openFresh("door"); }
    SecretDoor* door() { return dynamic_cast<SecretDoor*>(window("door")->puzzle.get()); }
    QV::DisplayObject* bell(int n) { return windowPart("door", "bell" + std::to_string(n)); }
    // The count is added to what is already held: a call with 2 and then one with 1 leaves three
    // bells.
    void holdBells(int count) {
        for (int i = 0; i < count; ++i) game->hud->addItem("Bell");
        cursor->setCursorName(true, "Bell");
    }
    // Each bell rung and its animation played out.
    void ring(const std::string& bells) {
        for (char b : bells) {
            tap(std::string("bell") + b);
            wait(400);
        }
    }
    void hung() {
        // Set before the window opens, so that the door comes up with its bells already hung.
        setVariable("CH2_BELL_INSERTED", "true");
        open();
    }
    void expectArmed() {
        EXPECT_EQ(text(PuzzleState::sequence(*door())), "");
        for (int n = 0; n <= 3; ++n) {
            EXPECT_TRUE(bell(n)->visible) << n;
            EXPECT_TRUE(bell(n)->mouseEnabled) << n;
            // Exactly one listener, since a second would count a single tap as two notes.
            EXPECT_EQ(bell(n)->listenerCount(QV::EVENT_CLICK), 1) << n;
        }
    }
};

// The melody is 0012320, and the rule looks at the notes so far plus the bell just rung. After
// "001232" only 0 fits; after all seven notes nothing does.
TEST(BellRule, EachBellMustBeTheMelodysNextNote) {
    struct Row {
        const char* sequence;
        char bell;
        bool next;
    };
    for (const Row& row : {Row{"", '0', true}, Row{"", '1', false}, Row{"0", '0', true}, Row{"00", '1', true},
                           Row{"00", '2', false}, Row{"001232", '0', true}, Row{"001232", '3', false},
                           Row{"0012320", '0', false}, Row{"0012320", '1', false}})
        EXPECT_EQ(isNextBell(row.sequence, row.bell), row.next) << row.sequence << " " << row.bell;
}

TEST_F(SecretDoorTest, ThreeBellsHeldAreHungAtOnceAndNoneIsTakenTwice) {
    open();
    ASSERT_TRUE(door());
    // Bell 2 hangs there from the start but cannot be rung until the three missing ones join it.
    for (int n : {0, 1, 3}) EXPECT_FALSE(bell(n)->visible) << n;
    EXPECT_TRUE(bell(2)->visible);
    EXPECT_FALSE(bell(2)->mouseEnabled);
    tap("wood");
    EXPECT_EQ(shownMessage(), "NEED_BELL");

    holdBells(2);
    tap("wood");
    EXPECT_EQ(shownMessage(), "NEED_MORE_BELLS");
    // Too few bells are refused as a whole: none is used up and the variable stays unset.
    EXPECT_EQ(game->hud->itemCount("Bell"), 2);
    EXPECT_EQ(getVariable("CH2_BELL_INSERTED"), "false");

    holdBells(1);
    tap("wood");
    EXPECT_EQ(game->hud->itemCount("Bell"), 0);
    EXPECT_EQ(getVariable("CH2_BELL_INSERTED"), "true");
    EXPECT_EQ(sounds(), (Lines{kPlaced}));
    EXPECT_EQ(goals(), (Lines{"bells hung"}));
    EXPECT_EQ(window("door")->content->listenerCount(QV::EVENT_CLICK), 0);
    expectArmed();
    // Another bell later stays with the player.
    game->hud->addItem("Bell");
    EXPECT_EQ(game->hud->itemCount("Bell"), 1);
    closeClean("door");
}

// The door wants exactly three. With four in hand it takes none, rather than taking three and
// leaving one.
TEST_F(SecretDoorTest, FourBellsAreTooMany) {
    open();
    holdBells(4);
    tap("wood");
    EXPECT_EQ(shownMessage(), "NEED_MORE_BELLS");
    EXPECT_EQ(game->hud->itemCount("Bell"), 4);
    EXPECT_EQ(goals(), Lines{});
    closeClean("door");
}

TEST_F(SecretDoorTest, TheMelodyRunsItsSectionOnceWhenTheLastRingEnds) {
    hung();
    expectArmed();
    ring("001232");
    EXPECT_EQ(text(PuzzleState::sequence(*door())), "001232");
    tap("bell0");
    // The seventh note locks input at once, while the section waits for its ring to end.
    EXPECT_EQ(game->inputLockDepth, 1);
    EXPECT_EQ(goals(), Lines{});
    wait(400);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(goals(), (Lines{"melody played"}));
    Lines expected;
    for (char b : std::string("0012320")) expected.push_back(bellSound(b));
    EXPECT_EQ(sounds(), expected);
    EXPECT_EQ(text(PuzzleState::ringingBell(*door())->timeline->getCurrentLabel()), "end");
    // The melody has no eighth note: any further bell starts again.
    ring("0");
    EXPECT_EQ(text(PuzzleState::sequence(*door())), "");
    EXPECT_EQ(goals(), (Lines{"melody played"}));
    closeClean("door");
}

TEST_F(SecretDoorTest, AWrongBellEmptiesTheSequenceAndDoesNotCountAsAFirstNote) {
    hung();
    // After 0 and 0 the melody needs 1, so the 2 empties the sequence.
    ring("002");
    EXPECT_EQ(text(PuzzleState::sequence(*door())), "");
    // A third 0 would do as a first note, but it does not count.
    ring("000");
    EXPECT_EQ(text(PuzzleState::sequence(*door())), "");
    ring("0");
    EXPECT_EQ(text(PuzzleState::sequence(*door())), "0");
    // The 0 already in the sequence and these six notes make up 0012320.
    ring("012320");
    EXPECT_EQ(goals(), (Lines{"melody played"}));
    closeClean("door");
}

TEST_F(SecretDoorTest, ClosedWhileABellRingsNothingRunsLaterAndReopeningStartsAgain) {
    hung();
    ring("001232");
    tap("bell0");
    // The ring is still playing here. The wait after closing outlasts it, so a section tied to the
    // ring's end would show up in the goals.
    wait(100);
    ASSERT_EQ(game->inputLockDepth, 1);
    closeClean("door");
    wait(500);
    EXPECT_EQ(goals(), Lines{});
    open();
    expectArmed();
    closeClean("door");
}

}  // namespace
