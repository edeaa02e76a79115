/*
 * Tests a puzzle in which a coded plan is translated by dialling four digit wheels, then read,
 * burnt and clicked to finish. The fixture writes the art, and each test sets session variables
 * for the progress it needs before calling open(). From there it uses the pointer and checks the
 * digits shown, the frame of the plan, the messages and the variables. The stages build on each
 * other: the decoder and six clues start the puzzle, the code translates the plan, reading it
 * allows the fire, and a click on the burnt plan wins.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/display/ChildLookup.h"
#include "engine/display/EventTypes.h"
#include "engine/display/PartFrames.h"
#include "engine/display/Timeline.h"
#include "engine/display/Tween.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/minigames/MapTranslation.h"
#include "game/script/MinigameEntity.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "tests/support/session/PuzzleKit.h"
#include "tests/support/session/PuzzleState.h"
#include "tests/support/session/WindowKit.h"

namespace {

using QV::test::Lines;
using QV::test::PuzzleState;
using QV::test::QvfColour;
using QV::test::QvfWriter;
using QV::test::text;
using QV::test::WindowPart;

// The last test removes this same file through a path with single slashes.
constexpr const char* kMapTranslationArt = "data//swf//minigames//56_PUZ_PlanTranslation.qvf";
constexpr const char* kBurn = "sfx data/audio/SFX/LX/sfx_mapburn.ogg";

// The plan on its table, the rings, the clues, the templates and the reading
// view; the library holds the digit wheel (a digit above the table) and the
// arrow (an up button above it and a down button below), both placed by x only.
QvfWriter planArt() {
    std::vector<WindowPart> parts{WindowPart("table", 0, 0, 580),
                                  WindowPart("outerRing", 620, 40, 120).bitmapFace(),
                                  WindowPart("innerRing", 620, 200, 120).bitmapFace()};
    for (int n = 1; n <= 6; ++n) parts.push_back(WindowPart("clue_" + std::to_string(n), 40.0f * n, 20, 30));
    parts.push_back(WindowPart("numbers", 500, 500, 20));
    parts.push_back(WindowPart("arrow", 530, 500, 20));
    // The tests tell the stages of the plan apart by these frames: 0 is coded, 1 is translated,
    // and 2 onwards is the fire.
    parts.push_back(WindowPart("Anim_Burn", 420, 380, 120).animated(12, {{0, "coded"}, {1, "plain"}, {2, "fire"}}));
    parts.push_back(WindowPart("base", 0, 0, 580));
    parts.push_back(WindowPart("en", 200, 200, 100));
    parts.push_back(WindowPart("Anim_Disintegrate", 200, 320, 60).animated(8));
    QvfWriter art = QV::test::windowArt(parts);
    QvfColour grey{140, 140, 140, 255};
    art.sprite("square", 1).shape(0).rect(0, 0, 40, 40, grey);
    QV::test::QvfSprite& wheel = art.sprite("content/numbers", 1);
    // All ten digits lie on the same spot, so a wheel reads properly only while exactly one of
    // them is visible.
    for (int d = 0; d <= 9; ++d) wheel.child("square", "number_" + std::to_string(d)).place(60, 300);
    QV::test::QvfSprite& button = art.sprite("arrowButton", 1);
    button.child("square", "face").place(0, 0);
    button.child("square", "over").place(0, 0);
    button.child("square", "down").place(0, 0);
    QV::test::QvfSprite& arrow = art.sprite("content/arrow", 1);
    arrow.child("arrowButton", "up").place(60, 240);
    arrow.child("arrowButton", "down").place(60, 360);
    return art;
}

class MapTranslationTest : public QV::test::PuzzleKit {
protected:
    MapTranslationTest() { writeArt(kMapTranslationArt, planArt()); }

    void open() {
        writePuzzleLocation("MAP_TRANSLATION", R"(<session id="PLAN_DONE"/>)");
        ASSERT_TRUE(startPuzzle());
    }
    MapTranslation* plan() { return dynamic_cast<MapTranslation*>(gameSession().currentMinigame); }
    void tap(const std::string& path) {
        wait(250);
        click(path);
    }
    bool shown(const std::string& path) { return puzzlePart(path) && puzzlePart(path)->visible; }
    // Clue n belongs to page 61 + n: page 62 shows clue_1, page 64 shows clue_3 and page 67 shows
    // clue_6.
    void cluesFound() {
        for (int page = 62; page <= 67; ++page) setVariable(("PAGE_" + std::to_string(page)).c_str(), "true");
    }
    // Call this before open(). It sets the whole first stage as done, so the puzzle opens with its
    // wheels and rings already working.
    void started() {
        cluesFound();
        setVariable("PUZZLE_MAP_DECODER_PLACED", "true");
        setVariable("PUZZLE_MAP_TRANSLATION_STARTED", "true");
    }
    // A press and, a frame later, the release on an arrow of one wheel.
    void arrow(int wheel, bool up) {
        // The buttons of all four wheels share the names "up" and "down", so a path would not tell
        // them apart. The button is taken from its own wheel and pressed at the middle of its
        // screen rectangle.
        QV::DisplayObject* button = QV::childOf(PuzzleState::arrows(*plan())[static_cast<size_t>(wheel)], up ? "up" : "down");
        ASSERT_TRUE(button);
        wait(250);
        const QV::Rect& r = button->screenRect;
        driver->movePointer(r.x + r.width / 2, r.y + r.height / 2);
        frame();
        driver->press();
        frame();
        driver->release();
        frame();
    }
    // The digits the wheels show, by their one visible child.
    std::string shownCode() {
        std::string code;
        for (QV::DisplayObject* wheel : PuzzleState::digitWheels(*plan())) {
            std::string digits;
            for (int d = 0; d <= 9; ++d)
                if (QV::childOf(wheel, ("number_" + std::to_string(d)).c_str())->visible) digits += std::to_string(d);
            // A wheel showing no digit or several becomes "?", so a digit left visible by mistake
            // spoils the comparison instead of passing unseen.
            code += digits.size() == 1 ? digits : "?";
        }
        return code;
    }
    uint32_t planFrame() { return QV::currentFrameOf(puzzlePart("Anim_Burn")); }
    std::string var(const char* name) { return text(getVariable(name)); }
    bool done() { return var("PLAN_DONE") == "true"; }
};

TEST_F(MapTranslationTest, TheDecoderAndTheSixCluesStartThePuzzle) {
    setVariable("PAGE_64", "true");
    open();
    EXPECT_FALSE(plan()->isReady());
    EXPECT_FALSE(shown("outerRing"));
    EXPECT_TRUE(shown("clue_3"));
    EXPECT_FALSE(shown("clue_1"));
    EXPECT_FALSE(shown("numbers"));
    EXPECT_EQ(PuzzleState::digitWheels(*plan()).size(), 4u);
    EXPECT_EQ(shownCode(), "0000");

    tap("table");
    EXPECT_EQ(shownMessage(), "PUZZLE_NEED_CODE_WHEEL");
    // Nothing turns before the start.
    arrow(0, true);
    EXPECT_EQ(shownCode(), "0000");
    press("innerRing");
    // The rings are held back before the start just like the wheels, so a press must not set off a
    // turn.
    EXPECT_FALSE(QV::isTweening(puzzlePart("innerRing")));

    clearRecords();
    hold("Decoder");
    tap("table");
    EXPECT_EQ(var("PUZZLE_MAP_DECODER_PLACED"), "true");
    EXPECT_EQ(game->hud->itemCount("Decoder"), 0);
    EXPECT_TRUE(shown("outerRing"));
    EXPECT_EQ(sounds(), (Lines{"sfx data/audio/SFX/LX/sfx_metal_cachunk.ogg"}));
    // The decoder alone is not enough: with one clue of six found the puzzle stays closed, and the
    // hint moves on from the decoder to the clues.
    EXPECT_FALSE(plan()->isReady());
    QV::String key;
    plan()->getHintKey(key);
    EXPECT_EQ(text(key), "PUZZLE_NEED_CLUES");

    cursor->setCursorName(true, "");
    tap("table");
    EXPECT_EQ(shownMessage(), "PUZZLE_NEED_CLUES");

    // The pages count as the puzzle opens: found meanwhile, they start it on the next visit.
    cluesFound();
    tap("table");
    EXPECT_FALSE(plan()->isReady());
    // The puzzle has to be closed and started again here, because the tap above showed that pages
    // found while it is open do not count.
    host()->tearDown();
    expectClosed();
    ASSERT_TRUE(startPuzzle());
    EXPECT_TRUE(shown("clue_6"));
    EXPECT_TRUE(shown("outerRing"));
    EXPECT_FALSE(plan()->isReady());
    // Having everything in place does not start the puzzle by itself. It takes a click on the
    // table, after which the hint changes and the click listener goes.
    tap("table");
    EXPECT_TRUE(plan()->isReady());
    EXPECT_EQ(var("PUZZLE_MAP_TRANSLATION_STARTED"), "true");
    plan()->getHintKey(key);
    EXPECT_EQ(text(key), "PLAN_TRANSLATION_HINT");
    EXPECT_EQ(gameSession().currentMinigame->getChildAt(0)->listenerCount(QV::EVENT_CLICK), 0);
    wait(200);
    EXPECT_TRUE(host()->skipMeterStarted);
    EXPECT_EQ(cursorNames().back(), "default");
}

TEST_F(MapTranslationTest, TheWheelsWrapAndTheCodeCountsWhicheverWheelIsSetLast) {
    started();
    open();
    // One step down from 0 gives 9 and one step up from 9 gives 0. No carry reaches the wheel
    // beside it.
    arrow(2, false);
    EXPECT_EQ(shownCode(), "0090");
    arrow(2, true);
    EXPECT_EQ(shownCode(), "0000");
    for (int i = 0; i < 9; ++i) arrow(1, true);
    arrow(1, true);
    EXPECT_EQ(shownCode(), "0000");

    clearRecords();
    // Two steps down bring the last wheel from 0 to 9 and then 8. Five steps up on each middle
    // wheel make 0558, one step short of the code.
    arrow(3, false);
    arrow(3, false);
    EXPECT_EQ(sounds(), (Lines{"sgx data/audio/SFX/LX/sfx_button_click2.ogg",
                               "sgx data/audio/SFX/LX/sfx_button_click2.ogg"}));
    for (int i = 0; i < 5; ++i) arrow(2, true);
    for (int i = 0; i < 5; ++i) arrow(1, true);
    EXPECT_EQ(shownCode(), "0558");
    EXPECT_EQ(var("LX_FINAL_PUZ_WIN"), "false");
    EXPECT_EQ(planFrame(), 0u);
    // The first wheel is set last, so the code must be compared after a step of any wheel and not
    // just the final one.
    arrow(0, true);
    EXPECT_EQ(shownCode(), "1558");
    EXPECT_EQ(var("LX_FINAL_PUZ_WIN"), "true");
    EXPECT_EQ(planFrame(), 1u);
    // Dialling on keeps the plan translated.
    arrow(0, true);
    EXPECT_EQ(var("LX_FINAL_PUZ_WIN"), "true");
    EXPECT_FALSE(done());
}

TEST_F(MapTranslationTest, ARingTurnsATenthAtATimeAndIgnoresPressesWhileItTurns) {
    started();
    open();
    clearRecords();
    press("outerRing");
    wait(100);
    release("outerRing");
    // This press comes 100 ms into the turn and must be ignored. Had it counted, there would be
    // two sounds and the ring would end at 72 degrees.
    press("outerRing");
    EXPECT_EQ(sounds(), (Lines{"sfx data/audio/SFX/LX/sfx_disk_rotate.ogg"}));
    wait(600);
    EXPECT_NEAR(puzzlePart("outerRing")->getRotation(), 36.0f, 0.01f);
    // The button is still down from the second press, so it is let go before the inner ring can be
    // pressed.
    release("innerRing");
    press("innerRing");
    wait(600);
    // The inner ring turns the other way, and 360 - 36 gives 324.
    EXPECT_NEAR(puzzlePart("innerRing")->getRotation(), 324.0f, 0.01f);
    // The code ignores the rings.
    EXPECT_EQ(var("LX_FINAL_PUZ_WIN"), "false");
}

TEST_F(MapTranslationTest, TheCodedPlanCannotBeReadAndTheViewWaitsForAClick) {
    started();
    open();
    tap("Anim_Burn");
    EXPECT_EQ(shownMessage(), "LX_FINAL_CANNOT_READ");
    wait(200);
    EXPECT_TRUE(shown("base"));
    EXPECT_TRUE(shown("Anim_Disintegrate"));
    EXPECT_FALSE(shown("en"));

    // A coded plan can be closed by this early click, less than half a second after opening. The
    // translated one below holds its view for three seconds.
    tap("table");
    EXPECT_FALSE(shown("base"));
    EXPECT_FALSE(shown("Anim_Disintegrate"));
    // Closed once: the wheels answer again and further clicks keep the view shut.
    EXPECT_EQ(gameSession().currentMinigame->getChildAt(0)->listenerCount(QV::EVENT_CLICK), 0);
    arrow(0, true);
    EXPECT_EQ(shownCode(), "1000");
    tap("Anim_Burn");
    EXPECT_EQ(shownMessage(), "LX_FINAL_CANNOT_READ");
    wait(200);
    EXPECT_TRUE(shown("base"));
    EXPECT_EQ(var("LX_FINAL_THREAT_WAS_READ"), "false");
}

TEST_F(MapTranslationTest, TheTranslatedPlanIsReadThenBurntThenClickedToWin) {
    started();
    setVariable("LX_FINAL_PUZ_WIN", "true");
    open();
    EXPECT_EQ(planFrame(), 1u);
    tap("Anim_Burn");
    EXPECT_EQ(shownMessage(), "LX_FINAL_READ_THREAT");
    EXPECT_TRUE(shown("en"));
    EXPECT_EQ(var("LX_FINAL_THREAT_WAS_READ"), "true");
    EXPECT_EQ(var("PAGE_72"), "true");
    EXPECT_FALSE(puzzlePart("outerRing")->mouseEnabled);
    // While the view is open the rings take no mouse input, but the plan keeps it, as the final
    // click has to land there.
    EXPECT_TRUE(puzzlePart("Anim_Burn")->mouseEnabled);

    // For three seconds a click beside the plan does nothing.
    tap("clue_1");
    EXPECT_TRUE(shown("en"));
    wait(3000);
    clearRecords();
    // Closing the view of the translated plan is what starts the fire. The puzzle is not won yet
    // and still waits for a click on the plan itself.
    tap("clue_1");
    EXPECT_FALSE(shown("en"));
    EXPECT_FALSE(shown("base"));
    EXPECT_EQ(sounds(), (Lines{kBurn}));
    // The fire runs on from frame 2, so the exact frame depends on the time passed and only a
    // lower bound is checked.
    EXPECT_GE(planFrame(), 2u);
    EXPECT_FALSE(done());

    tap("Anim_Burn");
    EXPECT_TRUE(done());
    expectClosed();
}

TEST_F(MapTranslationTest, AReadThreatBurnsAgainOnReopeningAndThePlanWins) {
    started();
    setVariable("LX_FINAL_PUZ_WIN", "true");
    setVariable("LX_FINAL_THREAT_WAS_READ", "true");
    open();
    // The view is not shown again on reopening: the stored variable leads straight to the fire,
    // and one click on the plan wins.
    EXPECT_EQ(sounds(), (Lines{kBurn}));
    EXPECT_GE(planFrame(), 2u);
    moveTo("Anim_Burn");
    EXPECT_EQ(cursorNames().back(), "hand");
    tap("Anim_Burn");
    EXPECT_TRUE(done());
    expectClosed();
}

TEST_F(MapTranslationTest, TheSkipSolvesOnlyTheCode) {
    started();
    open();
    // The skip does what dialling 1558 would do and leaves the window open. Reading, burning and
    // the last click remain for the player.
    gameSession().currentMinigame->skip();
    EXPECT_EQ(var("LX_FINAL_PUZ_WIN"), "true");
    EXPECT_EQ(planFrame(), 1u);
    EXPECT_FALSE(done());
    tap("Anim_Burn");
    EXPECT_EQ(var("LX_FINAL_THREAT_WAS_READ"), "true");
}

TEST_F(MapTranslationTest, WithoutItsArtThePuzzleIsEmpty) {
    // The constructor has already written the art, so the file is removed before open() tries to
    // load it.
    std::filesystem::remove(folder / "data/swf/minigames/56_PUZ_PlanTranslation.qvf");
    started();
    open();
    EXPECT_TRUE(log.contains("Unable to load art"));
    EXPECT_TRUE(PuzzleState::digitWheels(*plan()).empty());
    // With no wheels and no plan there is nothing to solve, and the skip must come through that
    // without marking the puzzle as done.
    gameSession().currentMinigame->skip();
    EXPECT_FALSE(done());
}

}  // namespace
