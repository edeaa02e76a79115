#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"
#include "game/app/GameState.h"
#include "game/app/Main.h"
#include "game/session/CinematicBars.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "tests/game/SessionTestSupport.h"
#include "tests/game/script/SceneTestSupport.h"
#include "tests/support/session/HudSetAside.h"
#include "tests/support/session/SessionKit.h"

using QV::test::SessionFixture;

namespace {

class CinematicBarsTest : public SessionFixture {
protected:
    CinematicBarsTest() {
        startGame();
        game->start();
        game->hud->addEventListener(HUD_EVENT_SLIDE_IN, this, &CinematicBarsTest::onHudEvent);
        game->hud->addEventListener(HUD_EVENT_SLIDE_OUT, this, &CinematicBarsTest::onHudEvent);
    }
    void onHudEvent(QV::Event* event) { hudEvents.push_back(event->type); }
    CinematicBars& bars() { return game->cinematicBars; }
    float topY() { return bars().topBar->localMatrix.ty; }
    float bottomY() { return bars().bottomBar->localMatrix.ty; }
    void advance(uint32_t ms) {
        for (; ms >= 50; ms -= 50) frame(50);
        if (ms) frame(ms);
    }
    void click() {
        QV::MouseEvent event(QV::EVENT_CLICK, game);
        game->dispatchEvent(&event);
    }
    // Cinematic entries taken and given back as an object state does.
    void enter() { entries.push_back(game->takeHold(HoldKind::cinematicEntry)); }
    void leave() {
        if (entries.empty()) return;
        entries.back().release();
        entries.pop_back();
    }
    void leaveLater() {
        if (entries.empty()) return;
        game->leaveCinematicModeLater(std::move(entries.back()));
        entries.pop_back();
    }
    std::vector<int32_t> hudEvents;
    std::vector<GameHold> entries;
};

}  // namespace

TEST_F(CinematicBarsTest, NestedCinematicModeSlidesTheBarsInOnceAndOutAfterTheLastLevel) {
    enter();
    ASSERT_TRUE(bars().topBar && bars().bottomBar);
    QV::Handle<QV::Sprite> top(bars().topBar);
    EXPECT_EQ(topY(), -80.0f);
    EXPECT_EQ(bottomY(), 768.0f);
    EXPECT_EQ(hudEvents, std::vector<int32_t>{HUD_EVENT_SLIDE_OUT});
    advance(350);
    EXPECT_FLOAT_EQ(topY(), -40.0f);
    EXPECT_FLOAT_EQ(bottomY(), 728.0f);
    advance(350);
    EXPECT_FLOAT_EQ(topY(), 0.0f);
    EXPECT_FLOAT_EQ(bottomY(), 688.0f);
    // The bars never take the game's input lock.
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(game->mouseEnabled, 1);

    enter();
    EXPECT_EQ(game->cinematicDepth, 2);
    EXPECT_EQ(bars().topBar, top.get());
    leaveLater();
    advance(1500);
    EXPECT_EQ(game->cinematicDepth, 1);
    EXPECT_FLOAT_EQ(topY(), 0.0f);
    leaveLater();
    advance(1450);
    EXPECT_FLOAT_EQ(topY(), 0.0f);
    advance(50);
    EXPECT_EQ(game->cinematicDepth, 0);
    EXPECT_EQ(hudEvents, (std::vector<int32_t>{HUD_EVENT_SLIDE_OUT, HUD_EVENT_SLIDE_IN}));
    advance(350);
    EXPECT_FLOAT_EQ(topY(), -40.0f);
    advance(350);
    EXPECT_FALSE(bars().topBar);
    EXPECT_FALSE(bars().bottomBar);
    EXPECT_FALSE(top.get());

    // With nothing left to give back the depth stays 0 and nothing is built.
    leave();
    EXPECT_EQ(game->cinematicDepth, 0);
    EXPECT_FALSE(bars().topBar);
    // A new first level brings new bars.
    enter();
    EXPECT_TRUE(bars().topBar);
}

TEST_F(CinematicBarsTest, EnteringWhileTheBarsSlideOutRaisesTheDepthOnly) {
    enter();
    advance(700);
    leave();
    advance(300);
    enter();
    EXPECT_EQ(game->cinematicDepth, 1);
    advance(400);
    EXPECT_FALSE(bars().topBar);
    EXPECT_EQ(game->cinematicDepth, 1);
}

TEST_F(CinematicBarsTest, TheLetterboxWaitsForItsBarsThenOneClickSlidesItOut) {
    game->showLetterbox();
    ASSERT_TRUE(bars().letterboxBlocker);
    QV::Handle<QV::Sprite> blocker(bars().letterboxBlocker);
    EXPECT_EQ(blocker->alpha, 0.0f);
    EXPECT_EQ(blocker->mouseEnabled, 1);
    EXPECT_EQ(bars().topBar->mouseEnabled, 0);
    EXPECT_EQ(topY(), -45.0f);
    EXPECT_EQ(hudEvents, std::vector<int32_t>{HUD_EVENT_SLIDE_OUT});

    // Clicks while the bars arrive are ignored.
    advance(300);
    click();
    advance(400);
    EXPECT_FLOAT_EQ(topY(), 0.0f);
    EXPECT_FLOAT_EQ(bottomY(), 723.0f);
    EXPECT_EQ(hudEvents.size(), 1u);
    // Cinematic mode builds no bars of its own over the letterbox.
    enter();
    leaveLater();
    EXPECT_FLOAT_EQ(bottomY(), 723.0f);

    click();
    EXPECT_EQ(hudEvents, (std::vector<int32_t>{HUD_EVENT_SLIDE_OUT, HUD_EVENT_SLIDE_IN}));
    advance(300);
    EXPECT_FLOAT_EQ(topY(), -22.5f);
    advance(300);
    EXPECT_FALSE(bars().topBar);
    EXPECT_FALSE(bars().letterboxBlocker);
    EXPECT_FALSE(blocker.get());
    // The way out of cinematic mode survived the click.
    advance(1000);
    EXPECT_EQ(game->cinematicDepth, 0);
    click();
}

TEST_F(CinematicBarsTest, CinematicModeTakesTheLetterboxBlockerWithTheSharedBars) {
    game->showLetterbox();
    advance(700);
    QV::Handle<QV::Sprite> blocker(bars().letterboxBlocker);
    enter();
    leave();
    advance(700);
    EXPECT_FALSE(bars().topBar);
    EXPECT_FALSE(bars().letterboxBlocker);
    EXPECT_FALSE(blocker.get());
    EXPECT_FALSE(game->hasEventListener(QV::EVENT_CLICK));

    // A new letterbox comes up as before.
    game->showLetterbox();
    EXPECT_TRUE(bars().letterboxBlocker);
}

TEST_F(CinematicBarsTest, WithoutAHudTheBarsStillSlide) {
    QV::test::HudSetAside noHud(*game);
    enter();
    EXPECT_EQ(log.count("ERROR: Unable to find inventory."), 1);
    advance(700);
    EXPECT_FLOAT_EQ(topY(), 0.0f);
    leave();
    advance(700);
    EXPECT_FALSE(bars().topBar);
    EXPECT_EQ(log.count("ERROR: Unable to find inventory."), 2);
}

TEST_F(CinematicBarsTest, TheGameTakesItsBarsWhenItGoes) {
    game->showLetterbox();
    advance(700);
    QV::Handle<QV::Sprite> top(bars().topBar);
    QV::Handle<QV::Sprite> blocker(bars().letterboxBlocker);
    endGame();
    EXPECT_FALSE(top.get());
    EXPECT_FALSE(blocker.get());
}

namespace {

// A location with a lamp that counts its clicks, on the stage of the platform.
class LetterboxClickTest : public QV::test::SceneFixture {
protected:
    LetterboxClickTest() {
        QV::test::QvfWriter hall;
        hall.sprite("content", 1).child("lamp", "lamp").place(400, 300);
        hall.sprite("lamp", 1).child("panel", "panel");
        hall.sprite("panel", 1).shape(0).rect(0, 0, 80, 160, {120, 60, 20, 255});
        writeArt("data/swf/screens/hall.qvf", hall);
        markBlockStarted("hall");
        showScene("hall", R"(<screen><location><block id="hall"><object name="lamp"><state id="on">
            <event type="click"><session id="LAMP"/></event></state></object></block></location></screen>)");
    }
    // A click on the lamp, past the window that drops a release too close to the last one.
    void clickLamp() {
        steps(7);
        clickAt(clipNamed("lamp"));
    }
};

}  // namespace

TEST_F(LetterboxClickTest, TheLetterboxTakesTheClicksMeantForTheLocationUntilItGoes) {
    game->showLetterbox();
    clickLamp();
    EXPECT_EQ(getVariable("LAMP"), "false");
    ASSERT_TRUE(game->cinematicBars.topBar);
    steps(20);
    clickLamp();
    EXPECT_EQ(getVariable("LAMP"), "false");
    steps(20);
    EXPECT_FALSE(game->cinematicBars.letterboxBlocker);
    clickLamp();
    EXPECT_EQ(getVariable("LAMP"), "true");
}

namespace {

// The application object's disabling and enabling with notification, as
// cutscenes and dialogues do it, over a location with a lamp that counts clicks.
class CinematicSessionTest : public QV::test::SessionKit {
protected:
    CinematicSessionTest() {
        writeLevels(R"(<block id="start"/>)");
        writeLocation("hall", R"(<screen><location><block id="start"><object name="lamp"><state id="on">
            <event type="click"><session id="LAMP" value="lit"/></event></state></object></block></location></screen>)",
                      {{"lamp", 400, 300, 80, 160}});
        startGame("hall", "start");
    }
    CinematicBars& bars() { return game->cinematicBars; }
    // A click on the lamp; whether it reached the lamp's script.
    bool lampTakesAClick() {
        setVariable("LAMP", "false");
        wait(250);
        click("lamp");
        return getVariable("LAMP").equals("lit");
    }
};

}  // namespace

TEST_F(CinematicSessionTest, InputIsLockedOnlyWhileTheApplicationIsDisabledAndTheBarsFollowOnTheClock) {
    main->setEnabled(false, true);
    ASSERT_TRUE(bars().topBar);
    QV::Handle<QV::Sprite> top(bars().topBar);
    wait(700);
    EXPECT_FLOAT_EQ(top->localMatrix.ty, 0.0f);
    EXPECT_FALSE(lampTakesAClick());
    // A second level, and the two ends 500 ms apart: input is back at the first.
    main->setEnabled(false, true);
    main->setEnabled(true, true);
    EXPECT_TRUE(lampTakesAClick());
    wait(200);
    main->setEnabled(true, true);
    EXPECT_FLOAT_EQ(top->localMatrix.ty, 0.0f);
    EXPECT_EQ(game->cinematicDepth, 2);
    // The bars go 1500 ms after the second end, not the first.
    wait(1200);
    EXPECT_EQ(game->cinematicDepth, 1);
    EXPECT_FLOAT_EQ(top->localMatrix.ty, 0.0f);
    wait(400);
    EXPECT_EQ(game->cinematicDepth, 0);
    wait(200);
    EXPECT_LT(top->localMatrix.ty, 0.0f);
    EXPECT_GT(top->localMatrix.ty, -80.0f);
    wait(500);
    EXPECT_FALSE(top.get());
    EXPECT_FALSE(bars().topBar);
    EXPECT_TRUE(lampTakesAClick());
}
