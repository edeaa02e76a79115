/*
 * Plays the vital-signs puzzle through the pointer and the clock, from its opening to the win that
 * sets MONITOR_DONE. The fixture writes art with known positions; a test calls open() first,
 * because the dials find their columns only in its first frame, then moves them with dragBy() and
 * clickTimes() and lets time pass with wait() or frame(). The target depends on a counter that
 * outlives the fixture and moves on with a win, so it is set to 1 before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "engine/display/PointerPosition.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/minigames/Vital_Signs.h"
#include "game/script/MinigameEntity.h"
#include "game/session/Game.h"
#include "tests/support/session/PuzzleKit.h"

namespace {

using QV::test::Lines;
using QV::test::PuzzlePart;
using QV::test::text;

constexpr const char* kVitalSignsArt = "data/swf/minigames/puz_vital_signs.qvf";
constexpr float kColumn = 55.6f;
// Releases closer together than 200 ms are one release to the platform.
constexpr uint32_t kReleaseGapMs = 250;
const std::string kVitalSignsClick = "Sfx data/audio/SFX/LX/sfx_click01.ogg";

class Vital_SignsTest : public QV::test::PuzzleKit {
protected:
    Vital_SignsTest() {
        Vital_SignsRules::vitalSignsPattern() = 1;
        // The track spans x 94 to 928; the dials start in columns 3, 7 and 10.
        writePuzzleArt(kVitalSignsArt, {{"overlay_ghost_0", 84, 80, 842, 140},
                                        {"overlay_ghost_1", 84, 260, 842, 140},
                                        {"overlay_1", 84, 260, 842, 140},
                                        {"line_0", 84, 80, 2, 140},
                                        {"blinker_0", 84, 150, 8, 8},
                                        {"line_1", 84, 260, 2, 140},
                                        {"blinker_1", 84, 330, 8, 8},
                                        {"panel_dial_0", 94, 440, 834, 60},
                                        PuzzlePart("dial_a", 280, 450, 30, 40).asBitmaps(),
                                        PuzzlePart("dial_b", 500, 450, 30, 40).asBitmaps(),
                                        PuzzlePart("dial_c", 700, 450, 30, 40).asBitmaps(),
                                        {"Anim_GridWin", 300, 60, 400, 100, {}, {}, 20}});
    }
    ~Vital_SignsTest() override { Vital_SignsRules::vitalSignsPattern() = 1; }
    void open(const std::string& key = "RED_VITAL_SIGNS") {
        writePuzzleLocation(key, R"(<session id="MONITOR_DONE"/>)");
        // A failed ASSERT here returns from open() alone; the test that called it goes on.
        ASSERT_TRUE(startPuzzle());
        frame();  // the track is drawn: the dials find their columns
    }
    bool won() { return text(getVariable("MONITOR_DONE")) == "true"; }
    float dialX(const std::string& dial) { return puzzlePart(dial)->localMatrix.tx; }
    // Columns count from 0, so column(3) is 94 + 55.6 * 3.5 = 288.6.
    float column(int32_t n) { return 94.0f + kColumn * (static_cast<float>(n) + 0.5f); }
    // Presses the dial, moves the pointer by dx in four steps and lets go.
    void dragBy(const std::string& dial, float dx) {
        wait(kReleaseGapMs);
        moveTo(dial);
        // movePointer takes absolute positions, so each step is reckoned from where the pointer
        // met the dial.
        QV::Point start = QV::getPointerPosition();
        driver->press();
        frame();
        for (int i = 1; i <= 4; ++i) {
            driver->movePointer(start.x + dx * static_cast<float>(i) / 4.0f, start.y);
            frame();
        }
        driver->release();
        frame();
    }
    void clickTimes(const std::string& dial, int times) {
        for (int i = 0; i < times; ++i) {
            wait(kReleaseGapMs);
            click(dial);
        }
    }
    // The counter-1 target, all but the width-8 dial's height. The width-8
    // dial leaves the column the width-2 dial goes to first.
    void placeNearlyAll() {
        // dial_c goes from column 10 to 2 (x 233), dial_a from 3 to 6 (x 455) and dial_b from 7 to
        // 10 (x 678). The dials start at height 1, so one click gives dial_b the height 2 it
        // needs, while dial_c, now also at 2, is one click short of 0.
        dragBy("dial_c", -8 * kColumn);
        clickTimes("dial_c", 1);
        dragBy("dial_a", 3 * kColumn);
        dragBy("dial_b", 3 * kColumn);
        clickTimes("dial_b", 1);
    }
};

TEST_F(Vital_SignsTest, TheMonitorStartsReadyWithItsDialsInTheirColumnsAndItsAmbience) {
    open();
    EXPECT_NEAR(dialX("dial_a"), column(3), 0.01f);
    EXPECT_NEAR(dialX("dial_b"), column(7), 0.01f);
    EXPECT_NEAR(dialX("dial_c"), column(10), 0.01f);
    EXPECT_FALSE(puzzlePart("Anim_GridWin")->visible);
    EXPECT_FALSE(puzzlePart("overlay_ghost_1")->visible);
    EXPECT_TRUE(host()->skipMeterStarted);
    EXPECT_EQ(music(), (Lines{"data/audio/SFX/LX/sfx_vital_signs_ambient.ogg"}));
    // The traces sweep 1 px per 6 ms.
    float before = puzzlePart("line_1")->localMatrix.tx;
    wait(600);
    // 600 ms at 6 ms a pixel make 100 px; the slack of 6 px stands for 36 ms.
    EXPECT_NEAR(puzzlePart("line_1")->localMatrix.tx - before, 100.0f, 6.0f);
    EXPECT_FLOAT_EQ(puzzlePart("line_0")->localMatrix.tx, puzzlePart("line_1")->localMatrix.tx);
    wait(600);
    EXPECT_EQ(hintText(), "PUZZLE_VITAL_SIGNS_HINT");
}

TEST_F(Vital_SignsTest, AClickTurnsADialADragOnlyMovesItAndEveryReleaseSnapsIt) {
    open();
    clearRecords();
    clickTimes("dial_a", 1);
    EXPECT_NEAR(puzzlePart("dial_a")->getRotation(), 45.0f, 0.01f);
    EXPECT_EQ(sounds(), (Lines{kVitalSignsClick, kVitalSignsClick})) << "the dial and the art both hear the release";
    clickTimes("dial_a", 1);
    // Height 0 is turned by -45 degrees, which getRotation() gives as 315.
    EXPECT_NEAR(puzzlePart("dial_a")->getRotation(), 315.0f, 0.01f);
    clickTimes("dial_a", 1);
    EXPECT_NEAR(puzzlePart("dial_a")->getRotation(), 0.0f, 0.01f);

    // The extra 10 px leave the dial at 632.2, still inside column 9, which runs from 594.4 to
    // 650, so the snap takes them away.
    dragBy("dial_b", 2 * kColumn + 10.0f);
    EXPECT_NEAR(dialX("dial_b"), column(9), 0.01f);
    EXPECT_NEAR(puzzlePart("dial_b")->getRotation(), 0.0f, 0.01f);
    // Held 35 px inside the track's end (x 144 for a dial 30 px wide), then
    // snapped into the end column.
    wait(kReleaseGapMs);
    moveTo("dial_a");
    QV::Point start = QV::getPointerPosition();
    driver->press();
    frame();
    for (float dx : {-60.0f, -120.0f, -160.0f}) {
        driver->movePointer(start.x + dx, start.y);
        frame();
    }
    EXPECT_NEAR(dialX("dial_a"), 144.0f, 0.01f);
    driver->release();
    frame();
    // The centre of column 0, 121.8, lies left of the limit of 144: the limit holds during the
    // drag, not for the snap.
    EXPECT_NEAR(dialX("dial_a"), column(0), 0.01f);
    // From 677.8 this reaches 872.8, just past the start of column 14 at 872.4.
    dragBy("dial_c", 195.0f);
    EXPECT_NEAR(dialX("dial_c"), column(14), 0.01f);
}

TEST_F(Vital_SignsTest, TheMatchingDialsWinAfterTheNextWrapAndTheWinAnimation) {
    open();
    placeNearlyAll();
    // A near miss: the width-8 dial one height off.
    wait(6000);
    // A sweep of 842 px takes about 5.1 s, so the 6 s include a wrap, after which a match would
    // have shown its win.
    EXPECT_FALSE(won());
    EXPECT_FALSE(puzzlePart("Anim_GridWin")->visible);

    clickTimes("dial_c", 1);
    EXPECT_EQ(puzzlePart("dial_c")->listenerCount(QV::EVENT_MOUSE_DOWN), 0) << "the dials are locked";
    // Twice as fast to the next wrap: within 2.6 s the win animation starts.
    int frames = 0;
    // Stops at the first sign of the win, so that the checks below see the state while the
    // animation is still running. At double speed even a whole sweep takes only about 2.5 s.
    while (frames < 80 && !won() && !puzzlePart("Anim_GridWin")->visible) {
        frame();
        ++frames;
    }
    ASSERT_FALSE(won());
    ASSERT_TRUE(puzzlePart("Anim_GridWin")->visible);
    EXPECT_FALSE(puzzlePart("overlay_1")->visible);
    EXPECT_TRUE(puzzlePart("overlay_ghost_1")->visible);
    EXPECT_EQ(game->inputLockDepth, 1);
    // The counter has already moved on when the animation starts, before the win is reported.
    EXPECT_EQ(Vital_SignsRules::vitalSignsPattern(), 3);
    EXPECT_FALSE(won());
    wait(700);
    EXPECT_TRUE(won());
    expectClosed();
}

TEST_F(Vital_SignsTest, AfterAWinTheNextMonitorWantsTheNextTarget) {
    Vital_SignsRules::vitalSignsPattern() = 3;
    open("BLUE_VITAL_SIGNS");
    // The counter-1 answer is no answer now.
    placeNearlyAll();
    // This completes the counter-1 answer, but counter 3 wants the width-2 pulse at 233, where the
    // width-8 dial now stands.
    clickTimes("dial_c", 1);
    wait(6000);
    EXPECT_FALSE(won());
}

TEST_F(Vital_SignsTest, TheSkipPlaysTheWinAnimationOnce) {
    open("GREEN_VITAL_SIGNS");
    clearRecords();
    gameSession().currentMinigame->skip();
    EXPECT_FALSE(gameSession().currentMinigame->win()) << "a second win changes nothing";
    EXPECT_EQ(sounds(), (Lines{"Sfx data/audio/SFX/LX/sfx_vital_win.ogg"}));
    EXPECT_EQ(game->inputLockDepth, 1);
    // One advance from 1 gives 3; had the second win() counted too, this would be 4.
    EXPECT_EQ(Vital_SignsRules::vitalSignsPattern(), 3);
    EXPECT_FALSE(won());
    wait(800);
    EXPECT_TRUE(won());
    expectClosed();
}

TEST_F(Vital_SignsTest, LeavingDuringTheWinAnimationGivesTheInputBack) {
    open("YELLOW_VITAL_SIGNS");
    gameSession().currentMinigame->skip();
    ASSERT_EQ(game->inputLockDepth, 1);
    // The win still holds the input at this point, so the lock has to be given back by leaving and
    // not by the animation's end.
    host()->leave();
    expectClosed();
}

}  // namespace
