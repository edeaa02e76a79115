/*
 * Plays the four-dial safe the way a player would and reads back dial values, sounds, messages,
 * goals and the input lock. The fixture writes a small location holding the window and its parts;
 * the tests then open it, click dials or the handle, and let game time pass with wait. A press
 * during a turn is ignored, so the helpers let one turn finish before starting the next. A derived
 * fixture repeats the opening with different section layouts in the location.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "game/app/GameState.h"
#include "game/script/WindowEntity.h"
#include "game/session/Game.h"
#include "game/windows/Safe.h"
#include "tests/support/session/WindowKit.h"
#include "tests/support/session/PuzzleState.h"

using QV::test::Lines;
using QV::test::PuzzleState;
using QV::test::WindowKit;
using QV::test::WindowPart;

namespace {

constexpr const char* kSafeDial = "Sound data//audio//SFX//CH1//sfx_safe_dial.ogg";
constexpr const char* kDone = "Sound data//audio//SFX//CH1//sfx_safe_done.ogg";
constexpr const char* kSafeOpen = "Sound data//audio//SFX//CH1//sfx_safe_open.ogg";

// The sections text goes in just before the block's closing tag, so it can also close that block
// and start another.
std::string hall(const std::string& sections) {
    return R"(<screen><location><block id="start">
    <window id="safe" src="09_MINI_Safe" type="circle"/>)" +
           sections + "</block></location></screen>";
}

constexpr const char* kOneSection = R"(<section id="69"><goal value="safe open"/></section>)";

TEST(SafeDials, TurnOneStepAndNineWrapsToOne) {
    const int32_t cases[][2] = {{1, 2}, {4, 5}, {8, 9}, {9, 1}};
    for (const auto& c : cases) EXPECT_EQ(nextDialValue(c[0]), c[1]) << c[0];
}

class SafeTest : public WindowKit {
protected:
    explicit SafeTest(const std::string& sections = kOneSection) {
        // Dials and rings are centred on their origins, so they turn in place.
        std::vector<WindowPart> parts{{"MINI_Safe", 20, 20, 400}, {"InsideSafe", 60, 300, 100}};
        for (int n = 1; n <= 4; ++n) {
            float x = 60.0f + 80.0f * static_cast<float>(n);
            parts.push_back({"NumberPad_" + std::to_string(n), x, 100, 60, -30});
            parts.push_back({"Dial" + std::to_string(n), x, 100, 30, -15});
        }
        parts.push_back({"Handle", 300, 250, 40, -20});
        writeWindowLocation("hall", hall(sections), "09_MINI_Safe", parts);
    }

    void open() { openFresh("safe"); }
    // The cast gives null if the window's puzzle is of another type, and values() dereferences the
    // result, so the first test asserts it beforehand.
    Safe* safe() { return dynamic_cast<Safe*>(window("safe")->puzzle.get()); }
    std::vector<int32_t> values() {
        std::vector<int32_t> out;
        for (const char* d : {"Dial1", "Dial2", "Dial3", "Dial4"}) out.push_back(PuzzleState::dialValues(*safe()).at(d));
        return out;
    }
    // Each turn runs to its end.
    void turn(int dial, int times) {
        for (int i = 0; i < times; ++i) {
            click("Dial" + std::to_string(dial));
            wait(500);
        }
    }
    // From the opening values 1, 5, 7, 8, with 9 going on to 1, the presses give 1+1=2, 5+8-9=4,
    // 7+8-9=6 and 8+5-9=4.
    void setCombination() {
        turn(1, 1);
        turn(2, 8);
        turn(3, 8);
        turn(4, 5);
    }
};

TEST_F(SafeTest, EveryOpeningStartsAtTheArtsValuesAndAPressTurnsDialAndRingOneStep) {
    open();
    ASSERT_TRUE(safe());
    EXPECT_EQ(values(), (std::vector<int32_t>{1, 5, 7, 8}));
    EXPECT_FALSE(windowPart("safe", "InsideSafe")->visible);
    click("Dial2");
    EXPECT_TRUE(PuzzleState::busy(*safe()));
    // Still turning: the press is not counted.
    wait(200);
    click("Dial2");
    wait(300);
    EXPECT_FALSE(PuzzleState::busy(*safe()));
    EXPECT_EQ(values(), (std::vector<int32_t>{1, 6, 7, 8}));
    // One step is a ninth of a circle, 360 / 9 = 40 degrees. The ring turns with its dial, and the
    // neighbouring dial stays where it was.
    EXPECT_NEAR(windowPart("safe", "Dial2")->getRotation(), 40.0f, 0.01f);
    EXPECT_NEAR(windowPart("safe", "NumberPad_2")->getRotation(), 40.0f, 0.01f);
    EXPECT_NEAR(windowPart("safe", "Dial1")->getRotation(), 0.0f, 0.01f);
    EXPECT_EQ(sounds(), (Lines{kSafeDial}));
    closeClean("safe");
    open();
    EXPECT_EQ(values(), (std::vector<int32_t>{1, 5, 7, 8}));
    closeClean("safe");
}

TEST_F(SafeTest, TheFewestPressesSetTheCombinationAndTheHandleOpensTheSafeOnce) {
    open();
    setCombination();
    EXPECT_EQ(values(), (std::vector<int32_t>{2, 4, 6, 4}));
    EXPECT_TRUE(PuzzleState::isCombinationRight(*safe()));
    // The done sound comes with the press that completes the combination only.
    Lines expected(22, kSafeDial);
    // The 22 dial sounds before this one are the 1 + 8 + 8 + 5 presses of setCombination.
    expected.push_back(kDone);
    EXPECT_EQ(sounds(), expected);

    click("Handle");
    EXPECT_EQ(game->inputLockDepth, 1);
    wait(300);
    EXPECT_TRUE(windowPart("safe", "InsideSafe")->visible);
    // The inside already shows, but the goal comes only at the end of the opening; the input lock
    // covers the time between.
    EXPECT_EQ(goals(), Lines{});
    wait(2000);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(goals(), (Lines{"safe open"}));
    EXPECT_FLOAT_EQ(windowPart("safe", "InsideSafe")->alpha, 1.0f);
    EXPECT_EQ(sounds().back(), kSafeOpen);
    closeClean("safe");
}

TEST_F(SafeTest, AWrongCombinationPointsToTheJournalOnceItsPageIsFound) {
    open();
    click("Handle");
    EXPECT_EQ(shownMessage(), "SAFE_NEED_TO_ROTATE_MORE");
    EXPECT_EQ(game->inputLockDepth, 0);
    wait(200);
    click("MINI_Safe");
    EXPECT_EQ(shownMessage(), "SAFE_NEED_TO_ROTATE_MORE");
    setVariable("PAGE_2", "true");
    wait(200);
    click("Handle");
    EXPECT_EQ(shownMessage(), "SAFE_COMBINATION_IN_JOURNAL");
    // Longer than the 2300 ms in which a right combination opens the safe, so a late opening would
    // be seen here.
    wait(2500);
    EXPECT_EQ(goals(), Lines{});
    closeClean("safe");
}

TEST_F(SafeTest, ClosedWhileADialTurnsOrTheSafeOpensNothingCallsBack) {
    open();
    click("Dial1");
    closeClean("safe");
    // Runs past the 500 ms a turn is given, so a callback left behind by the closed window would
    // fire now.
    wait(600);
    open();
    setCombination();
    click("Handle");
    wait(1000);
    ASSERT_EQ(game->inputLockDepth, 1);
    closeClean("safe");
    wait(3000);
    EXPECT_EQ(goals(), Lines{});
}

class SafeSectionsTest : public SafeTest, public testing::WithParamInterface<const char*> {
protected:
    SafeSectionsTest() : SafeTest(GetParam()) {}
};

// However many blocks carry the section, input comes back exactly once.
TEST_P(SafeSectionsTest, InputComesBackOnceWhateverTheLocationHolds) {
    open();
    setCombination();
    click("Handle");
    ASSERT_EQ(game->inputLockDepth, 1);
    // A lock of the script's, taken meanwhile, outlasts the opening.
    GameHold lock = game->takeHold(HoldKind::inputLock);
    // Two locks are held now. A depth of one afterwards means the opening gave back its own and
    // left the test's alone.
    wait(2500);
    EXPECT_EQ(game->inputLockDepth, 1);
    lock.release();
    closeClean("safe");
}

// The cases are no section, one section, and one in each of two blocks. The last text closes the
// start block itself and leaves its second block for hall() to close.
INSTANTIATE_TEST_SUITE_P(
    Sections, SafeSectionsTest,
    testing::Values(
        "", kOneSection,
        R"(<section id="69"><goal value="a"/></section></block><block id="other"><section id="69"><goal value="b"/></section>)"));

}  // namespace
