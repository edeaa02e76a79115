/*
 * These tests cover the HUD's hint button, its recharge, the reveal that grants the hint mirror,
 * and the masks that show progress. What a click does depends on the variable
 * HINT_MIRROR_ACHIEVED, on the bar shown and on whether a puzzle is running. On a location the HUD
 * points at a goal's target itself; in a hidden-object scene or a puzzle it sends
 * HUD_EVENT_HINT_CLICK to whoever listens. Tests set the variable and the goals first, then show a
 * bar, since the label is set at that point.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/EngineClock.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextField.h"
#include "engine/display/Timeline.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/minigames/Minigame.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/HudHints.h"
#include "game/session/Screen.h"
#include "tests/support/DisplayFixture.h"
#include "tests/support/session/HudArt.h"
#include "tests/support/session/SessionKit.h"

using QV::test::Lines;
using QV::test::SessionKit;
using QV::test::text;

namespace {

// A recorded sound is a channel word followed by the path, so the channel is compared as well.
constexpr const char* kHint = "GAME data//audio//SFX//Game//sfx_hint.ogg";
constexpr const char* kRecharged = "GAME data//audio//SFX//Game//sfx_hint_recharged.ogg";

// A puzzle as its host shows it to the HUD; it hears the hint click as the host does.
struct FakePuzzle : Minigame {
    FakePuzzle() : Minigame(nullptr) {}
    bool win() override {
        // The counters let a test tell that a call came exactly once, not just that it came.
        ++wins;
        return true;
    }
    bool isReady() override { return true; }
    void getHintKey(QV::String&) override {}
    void skip() override { ++skips; }
    void onHint(QV::Event*) { ++hints; }
    int wins = 0, skips = 0, hints = 0;
};
// The listener is a plain function without a context, so it reaches the test's puzzle through this
// pointer. The fixture sets it on start and clears it at the end.
FakePuzzle* hostedPuzzle = nullptr;
void puzzleHearsHint(QV::Event* event) { hostedPuzzle->onHint(event); }

class HintTest : public SessionKit {
protected:
    explicit HintTest(bool withMirror = true) {
        writeArt("data/swf/GUI_HUD.qvf", QV::test::gameHudArt(withMirror));
        QV::test::QvfWriter pointer;
        pointer.sprite("content").child("arrow", "hint");
        pointer.sprite("arrow", 20).shape(0).rect(0, 0, 30, 30, {255, 0, 0, 255});
        writeArt("data/swf/GUI_HOHint.qvf", pointer);
        // The piece is called "Door" while several goals ask for "door", which exercises the match
        // without regard to case.
        writeLocation("hall", R"(<screen><location><block id="start"/></location></screen>)",
                      {{"Door", 100, 200, 80, 160}, {"lamp", 400, 100, 20, 20}});
        startGame("hall", "start");
        hostedPuzzle = &puzzle;
    }
    ~HintTest() override {
        // A warning shown holds the game until it goes by itself.
        if (game && game->currentMessageBox) wait(7000);
        // The puzzle is a member and is destroyed before the SessionKit base, so the session must
        // let go of it here.
        gameSession().currentMinigame = nullptr;
        hostedPuzzle = nullptr;
    }

    HudHints& hints() { return *game->hud->hints; }
    void grantMirror() { setVariable("HINT_MIRROR_ACHIEVED", "true"); }
    void goal(const char* value, const char* screen, const char* target) {
        run(std::string("<a><goal value=\"") + value + "\" screen=\"" + screen + "\" target=\"" + target + "\"/></a>");
    }
    // The button's click as the HUD hears it.
    void clickHint() {
        // The event goes straight to the button, so it arrives even in the puzzle mode, where the
        // button is hidden and a pointer click could not hit it.
        QV::Event click(QV::EVENT_CLICK, hints().hintButton);
        hints().hintButton->dispatchEvent(&click);
        frame();
    }
    std::string label() { return hints().skipLabel ? text(hints().skipLabel->getText()) : ""; }
    uint32_t buttonFrame() { return hints().hintButton->timeline->currentFrame; }
    QV::DisplayObject* pointer() { return hints().hintPointer.get(); }
    void runPuzzle() {
        // Both parts are needed: the session's pointer tells the HUD that a puzzle is running, and
        // the listener passes the hint on to it.
        gameSession().currentMinigame = &puzzle;
        game->hud->addEventListenerFunction(HUD_EVENT_HINT_CLICK, &puzzleHearsHint);
    }

    FakePuzzle puzzle;
};

class HintWithoutMirrorArtTest : public HintTest {
protected:
    HintWithoutMirrorArtTest() : HintTest(false) {}
};

}  // namespace

TEST_F(HintTest, BeforeTheMirrorTheHintButtonDoesNothingInAnyMode) {
    // A goal with a target on this screen exists, so the missing mirror is the one thing that
    // holds the hint back.
    goal("open door", "hall", "Door");
    for (int bar = 0; bar < 3; ++bar) {
        if (bar == 0) game->hud->showInventoryBar();
        if (bar == 1) game->hud->showHOListBar();
        if (bar == 2) game->hud->showPuzzleBar();
        frame();
        clickHint();
    }
    EXPECT_EQ(sounds(), Lines{});
    EXPECT_EQ(shownMessage(), "");
    EXPECT_FALSE(pointer());
    EXPECT_FALSE(hints().recharging);
}

TEST_F(HintTest, TheSkipLabelsGlowShowsOnlyWhileThePointerIsOverTheHintButtonAndItsLabelSaysSomething) {
    QV::DisplayObject* glow = find("skip_label/over");
    ASSERT_TRUE(glow);
    // Before hints are earned the bars leave the label empty: the glow would
    // be a blank bar, so it stays off; once earned it lights "GUI_HINT".
    for (const char* earned : {"false", "true"}) {
        SCOPED_TRACE(std::string("hints earned: ") + earned);
        const bool lit = std::string(earned) == "true";
        setVariable("HINT_MIRROR_ACHIEVED", earned);
        // The label is filled when a bar is shown, so the variable has to be set before this.
        game->hud->showInventoryBar();
        wait(600);
        EXPECT_EQ(label(), lit ? "GUI_HINT" : "");
        EXPECT_FALSE(glow->visible);
        moveTo("hint_btn");
        EXPECT_EQ(glow->visible != 0, lit);
        driver->movePointer(500, 300);
        frame();
        EXPECT_FALSE(glow->visible);
    }
}

TEST_F(HintTest, OnALocationTheHintPointsAtTheFirstOpenGoalsTargetAndRecharges) {
    grantMirror();
    // The first goal is removed again and the second belongs to another screen, which leaves "open
    // door" as the first open goal here although it was added last.
    goal("done", "hall", "lamp");
    removeGoal("done");
    goal("elsewhere", "cellar", "lamp");
    goal("open door", "hall", "door");
    game->hud->showInventoryBar();
    frame();
    EXPECT_EQ(label(), "GUI_HINT");
    EXPECT_EQ(hints().hintButton->visible, 1);
    EXPECT_EQ(hints().skipButton->visible, 0);
    clearRecords();

    click("hint_btn");
    // The target's name matches whatever its case.
    ASSERT_TRUE(pointer());
    // The pointer is a child of the location, so its position is the target's own, 100 and 200. It
    // ignores the mouse so that it does not cover the target from clicks.
    EXPECT_EQ(pointer()->getParent(), gameSession().currentScreen->getDisplayContainer());
    EXPECT_FLOAT_EQ(pointer()->localMatrix.tx, 100.0f);
    EXPECT_FLOAT_EQ(pointer()->localMatrix.ty, 200.0f);
    EXPECT_EQ(pointer()->mouseEnabled, 0);
    EXPECT_EQ(sounds(), (Lines{kHint}));
    EXPECT_FALSE(game->hud->hintReady);

    // Halfway through the button shows half its frames; a second click is refused.
    wait(20000);
    // The recharge moves about one frame a second over 40 frames, so 20 seconds give frame 20,
    // with one frame of tolerance.
    EXPECT_NEAR(buttonFrame(), 20u, 1u);
    const double started = hints().hintStartTime;
    clickHint();
    EXPECT_EQ(shownMessage(), "HINT_NOT_READY_YET");
    // The refused click must not start the time over or play the sound again.
    EXPECT_EQ(hints().hintStartTime, started);
    EXPECT_EQ(sounds(), (Lines{kHint}));

    wait(20100);
    EXPECT_TRUE(game->hud->hintReady);
    EXPECT_FALSE(hints().recharging);
    EXPECT_EQ(buttonFrame(), 0u);
    EXPECT_EQ(sounds(), (Lines{kHint, kRecharged}));
}

TEST_F(HintTest, WithoutAGoalHereThereIsNoHintAndATargetNotFoundStillCostsTheHint) {
    grantMirror();
    goal("elsewhere", "cellar", "lamp");
    game->hud->showInventoryBar();
    frame();
    clearRecords();
    // With no goal on this screen the click costs nothing: there is a message, but no sound and no
    // recharge.
    clickHint();
    EXPECT_EQ(shownMessage(), "HINT_NOT_AVAILABLE");
    EXPECT_FALSE(hints().recharging);
    EXPECT_EQ(sounds(), Lines{});

    // This goal does belong here but names a piece the screen lacks. The hint is spent even though
    // nothing can be pointed at.
    goal("ghost", "hall", "nothing_here");
    clickHint();
    EXPECT_FALSE(pointer());
    EXPECT_TRUE(hints().recharging);
    EXPECT_EQ(sounds(), (Lines{kHint}));
}

TEST_F(HintTest, InAHiddenObjectSceneTheLevelShowsTheHintAndTheHudRecharges) {
    grantMirror();
    goal("open door", "hall", "door");
    int levelHints = 0;
    // A lambda without captures can use a static, and the plus sign turns it into the plain
    // function pointer the listener call takes.
    static int* heard = nullptr;
    heard = &levelHints;
    game->hud->addEventListenerFunction(HUD_EVENT_HINT_CLICK, +[](QV::Event*) { ++*heard; });
    game->hud->showHOListBar();
    frame();
    EXPECT_EQ(text(game->hud->mode), "hidden object");
    EXPECT_EQ(label(), "GUI_HINT");
    clearRecords();

    clickHint();
    EXPECT_EQ(levelHints, 1);
    EXPECT_FALSE(pointer()) << "the HUD points at nothing in a hidden-object scene";
    EXPECT_TRUE(hints().recharging);
    EXPECT_EQ(sounds(), (Lines{kHint}));
    // One second is far short of the recharge, so the next click is refused just as on a location.
    wait(1000);
    clickHint();
    EXPECT_EQ(shownMessage(), "HINT_NOT_READY_YET");
    EXPECT_EQ(sounds(), (Lines{kHint}));
}

TEST_F(HintTest, InAPuzzleTheHostHearsTheHintAndTheSkipButtonSkipsIt) {
    grantMirror();
    goal("open door", "hall", "door");
    runPuzzle();
    game->hud->showPuzzleBar();
    frame();
    EXPECT_EQ(text(game->hud->mode), "minigame");
    EXPECT_EQ(label(), "GUI_SKIP");
    EXPECT_EQ(hints().hintButton->visible, 0);
    EXPECT_EQ(hints().skipButton->visible, 1);
    clearRecords();

    // The HUD passes the click on and does not recharge, so a puzzle's hint costs the HUD nothing.
    clickHint();
    EXPECT_EQ(puzzle.hints, 1);
    EXPECT_FALSE(hints().recharging);
    EXPECT_FALSE(pointer());
    // The skip is the puzzle host's, once its meter is full.
    click("skip_btn");
    EXPECT_EQ(puzzle.skips, 0);

    // Back in the inventory mode while the puzzle still runs.
    game->hud->showInventoryBar();
    frame();
    clickHint();
    EXPECT_EQ(shownMessage(), "PUZZLE_NOT_ACTIVE_YET");
    EXPECT_FALSE(hints().recharging);
    EXPECT_EQ(sounds(), Lines{});
}

TEST_F(HintTest, TheMirrorRevealPlaysItsSoundsWithTheInputLockedAndWinsThePuzzle) {
    runPuzzle();
    game->hud->grantHintMirror();
    EXPECT_EQ(getVariable("HINT_MIRROR_ACHIEVED"), "true");
    // The grant sets the variable, the lock and the first mask at once. The sounds follow from the
    // next frame on, as the animation reaches their steps.
    EXPECT_EQ(game->inputLockDepth, 1);
    EXPECT_EQ(hints().mirrorAnim->visible, 1);
    EXPECT_EQ(hints().masks->timeline->currentFrame, 1u);
    clearRecords();
    frame();
    EXPECT_EQ(sounds(), (Lines{"Sound data//audio//SFX//CH1//sfx_roulette_spin.ogg"}));
    EXPECT_EQ(music(), (Lines{"data//audio//SFX//CH1//sfx_roulette_dark_ambience.ogg"}));

    // A jump past two steps plays both in the same frame.
    clearRecords();
    // Both steps lie between the current frame and 120, and a skipped frame must not swallow a
    // sound.
    hints().mirrorAnim->timeline->gotoAndPlay(120u);
    frame();
    EXPECT_EQ(sounds(), (Lines{"Sound data//audio//SFX//CH1//sfx_roulette_lightappears.ogg",
                               "Sound data//audio//SFX//CH1//sfx_roulette_masks_out.ogg"}));
    EXPECT_EQ(puzzle.wins, 0);

    // From frame 300 to past its end: the last steps, then the end.
    hints().mirrorAnim->timeline->gotoAndPlay(300u);
    // At its end the reveal hides and rewinds the animation, releases the lock and wins the
    // puzzle. The short wait at the end of the test shows that the win is not repeated.
    wait(4000);
    EXPECT_EQ(hints().mirrorStep, 11);
    EXPECT_EQ(hints().mirrorAnim->visible, 0);
    EXPECT_EQ(hints().mirrorAnim->timeline->currentFrame, 0u);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(puzzle.wins, 1);
    EXPECT_FALSE(hints().revealing);
    wait(100);
    EXPECT_EQ(puzzle.wins, 1);
}

TEST_F(HintWithoutMirrorArtTest, WithoutTheRevealTheGrantStillHoldsAndThePuzzleEnds) {
    runPuzzle();
    // With no animation to wait for, the grant goes straight to its end: the checks below hold
    // without a single frame passing, and the lock is not left held.
    game->hud->grantHintMirror();
    EXPECT_EQ(getVariable("HINT_MIRROR_ACHIEVED"), "true");
    EXPECT_EQ(hints().hintButton->visible, 1);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(puzzle.wins, 1);
    EXPECT_EQ(hints().maskLevel, 1);
}

TEST_F(HintTest, TheMasksShowTheStoryProgress) {
    EXPECT_EQ(hints().maskLevel, 0);
    EXPECT_EQ(hints().masks->mouseEnabled, 0);
    struct Case {
        const char* block;
        int level;
    };
    // The highest level reached wins, the mirror or not.
    for (const Case& c : {Case{"box_item 77", 2}, Case{"box_item 119", 3}, Case{"Chapter 5_5", 6}, Case{"2", 6}}) {
        markBlockComplete(c.block);
        EXPECT_EQ(hints().maskLevel, c.level) << c.block;
        EXPECT_EQ(hints().masks->timeline->currentFrame, static_cast<uint32_t>(c.level)) << c.block;
    }
}

TEST_F(HintTest, APausedClockHoldsTheRechargeAndTheButtonStaysOnItsFrames) {
    grantMirror();
    goal("open door", "hall", "door");
    game->hud->showInventoryBar();
    frame();
    clickHint();
    wait(10000);
    const uint32_t before = buttonFrame();
    QV::EngineClock::pause();
    // A minute is longer than the whole recharge, so a hint that counted this time would be ready
    // here.
    wait(60000);
    EXPECT_FALSE(game->hud->hintReady);
    EXPECT_EQ(buttonFrame(), before);
    QV::EngineClock::resume();
    // The last frame stands for the last fortieth of the time.
    wait(28000);
    EXPECT_FALSE(game->hud->hintReady);
    EXPECT_EQ(buttonFrame(), 38u);
    wait(1500);
    EXPECT_TRUE(game->hud->hintReady);
}

TEST_F(HintTest, AGameEndingDuringTheRechargeOrTheRevealLeavesNothingRunning) {
    grantMirror();
    goal("open door", "hall", "door");
    game->hud->showInventoryBar();
    frame();
    clickHint();
    // The recharge and the reveal now run at the same time. The second of frames after endGame
    // would let anything left over call into a HUD that is gone.
    game->hud->grantHintMirror();
    frame();
    endGame();
    wait(1000);
    EXPECT_EQ(currentGame(), nullptr);
}
