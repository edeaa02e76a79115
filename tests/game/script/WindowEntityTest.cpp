/*
 * Opens and closes close-up windows in a scripted hall and checks their place, their animation,
 * the order of their actions and what they leave behind. A test shows the hall, which records how
 * many layers the user area holds, opens a window, and after closing it compares the layers, the
 * stage's mouse state and the open window with that start. Watches hold the window's display
 * objects, because the window drops its own pointers on closing. Several tests switch the
 * animation off to see the final state at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineClock.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/Main.h"
#include "game/script/SceneObjectEntities.h"
#include "game/script/ScriptSceneQueries.h"
#include "game/script/WindowEntity.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "tests/support/DisplayFixture.h"
#include "tests/support/QvfWriter.h"
#include "tests/support/session/HudArt.h"
#include "tests/support/session/WindowKit.h"

using QV::test::Lines;
using QV::test::text;
using QV::test::WindowKit;
using QV::test::WindowWatch;

namespace {

// A window's direct children are its opening actions, those under "close" run on closing, and an
// enterScreen inside "content" runs before the opening actions. For "closeup" this gives the goals
// entered, opened, closed. The other windows vary one thing: a shape, an action that closes or
// leaves during the opening, missing art, or a cinematic state.
constexpr const char* kWindowEntityHall = R"(<screen><location>
  <block id="hall">
    <window id="closeup" src="desk" type="circle" x="400" y="150">
      <content>
        <object name="drawer"><state id="shut"/></object>
        <enterScreen><goal value="entered"/></enterScreen>
      </content>
      <goal value="opened"/>
      <close><goal value="closed"/></close>
    </window>
    <window id="wide" src="desk" type="rect"><goal value="wide"/></window>
    <window id="selfclose" src="desk" type="circle">
      <closeWindow id="selfclose"/><goal value="after"/>
    </window>
    <window id="selfshut" src="desk" type="circle"><startCloseWindow id="shutme"/><goal value="after"/></window>
    <closeWindow id="shutme"><source><w id="selfshut"/></source></closeWindow>
    <window id="talker" src="desk" type="circle"><startSpeech id="talk"/><goal value="after"/></window>
    <speech id="talk"><text text="S_ONE" audio="data/audio/one.ogg"/></speech>
    <window id="missing" src="no_such_art" type="circle"><goal value="missing"/></window>
    <window id="walkaway" src="desk" type="circle"><portal target="cellar"/></window>
    <window id="6" src="desk" type="circle"/>
    <window id="film" src="desk" type="circle">
      <content><object name="lamp"><state id="rolling"><property name="lockInput" value="cinematic"/></state></object></content>
    </window>
  </block>
  <block id="Chapter 5_555"/>
</location></screen>)";

class WindowEntityTest : public WindowKit {
protected:
    // Animation is on by default here; tests that want windows to appear at once turn it off,
    // before or after showing the hall, but before opening a window.
    WindowEntityTest() {
        gameSession().animatedWindows = true;
        writeLevels(R"(<block id="hall"/><block id="Chapter 5_555"/>)");
        writeLocation("hall", kWindowEntityHall, {{"wall", 0, 0, 1024, 600}});
        writeLocation("cellar", "<screen><location/></screen>", {{"floor", 0, 0, 1024, 600}});
        writeWindowArt("desk", {{"drawer", 40, 60}, {"lamp", 200, 100}});
    }

    void showHall() {
        startGame("hall", "hall");
        driver->movePointer(500, 400);
        frame();
        // Where the cursor saw the pointer last: Main, whose moves it follows, is not the stage here.
        gameSession().pointerX = 500.0f;
        gameSession().pointerY = 400.0f;
        // Taken before a window opens, so it is the count to return to after a close. Records are
        // cleared last, which drops what starting the game logged.
        layers = gameSession().userArea->children.count();
        clearRecords();
    }
    XMLEntity* hall() { return entity("block", "hall"); }
    // The action alone, without a frame after it.
    void open(const char* id) { run(std::string("<a><openWindow id=\"") + id + "\"/></a>", hall()); }
    QV::DisplayObjectContainer* stage() { return driver->stage; }
    void steps(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    Lines goals() {
        Lines out;
        for (const Goal& g : getGoals()) out.push_back(text(g.value));
        return out;
    }
    // Returns 99 when the clip or its timeline is missing, which cannot be mistaken for the frames
    // the tests expect: 1 after opening and 0 once closing has begun.
    static uint32_t eyesFrame(WindowEntity* w) {
        auto* eyes = dynamic_cast<QV::Sprite*>(w->frame->getChildByName("Anim_SmokeEyes", true));
        return eyes && eyes->timeline.get() ? eyes->timeline->currentFrame : 99;
    }

    // What the user area held before any window opened.
    int32_t layers = 0;
};

TEST_F(WindowEntityTest, OpenedFromAScriptItZoomsOutOfThePointerRunsItsActionsOnceAndClosesWithItsCloseButton) {
    showHall();
    open("closeup");
    WindowEntity* w = window("closeup");
    ASSERT_TRUE(w->root && w->content && w->frame && w->blocker);
    // Must be made while the window is open, since root and the other pointers are null after
    // closing.
    WindowWatch watch(w);

    // The opening: the stage ignores the mouse while the window zooms out of the pointer.
    EXPECT_TRUE(w->isOpen);
    EXPECT_EQ(game->openWindow, w);
    EXPECT_FALSE(stage()->mouseEnabled);
    // The zoom starts at the pointer position set in showHall(), (500, 400), and ends at the x and
    // y given in the script, (400, 150).
    EXPECT_FLOAT_EQ(w->root->localMatrix.tx, 500.0f);
    EXPECT_FLOAT_EQ(w->root->localMatrix.ty, 400.0f);
    EXPECT_FLOAT_EQ(w->root->getScaleX(), 0.0f);
    EXPECT_FLOAT_EQ(w->blocker->alpha, 0.0f);
    // Both goals are there before the first animation frame, so the actions run within the opening
    // call and do not wait for the zoom.
    EXPECT_EQ(goals(), (Lines{"entered", "opened"}));
    // The action's operation stays until the window closes; the save waits 3 s.
    EXPECT_EQ(game->pendingOperations, 1u);
    EXPECT_EQ(game->saveDueTime, static_cast<uint32_t>(QV::EngineClock::now()) + 3000);
    // "lamp" appears in the art but not in the content of this window's script, and is logged just
    // like the scripted "drawer".
    EXPECT_EQ(log.count("DISABLING: drawer"), 1);
    EXPECT_EQ(log.count("DISABLING: lamp"), 1);
    EXPECT_EQ(w->puzzle, nullptr);

    // Six frames are enough to finish the zoom; after them the mouse is back and the dimming has
    // reached its full 0.6.
    steps(6);
    EXPECT_TRUE(stage()->mouseEnabled);
    EXPECT_FLOAT_EQ(w->root->localMatrix.tx, 400.0f);
    EXPECT_FLOAT_EQ(w->root->localMatrix.ty, 150.0f);
    EXPECT_FLOAT_EQ(w->root->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(w->root->alpha, 1.0f);
    EXPECT_FLOAT_EQ(w->blocker->alpha, 0.6f);
    EXPECT_EQ(eyesFrame(w), 1u);

    // The circle: content under a mask, the frame 82 pixels up, the close
    // button above the frame and shifted like it.
    EXPECT_TRUE(w->content->mask.get());
    EXPECT_FLOAT_EQ(w->frame->localMatrix.ty, -82.0f);
    auto* close = dynamic_cast<QV::DisplayObjectContainer*>(w->root->getChildByName("close", true));
    ASSERT_TRUE(close);
    EXPECT_GT(w->root->getChildIndex(close), w->root->getChildIndex(w->frame));
    EXPECT_FLOAT_EQ(close->localMatrix.tx, 330.0f);
    EXPECT_FLOAT_EQ(close->localMatrix.ty, 18.0f);
    QV::DisplayObject* over = close->getChildByName("over", true);
    EXPECT_FALSE(over->visible);
    moveTo("close");
    EXPECT_TRUE(over->visible);

    click("close");
    EXPECT_EQ(eyesFrame(w), 0u);
    // A second request while the close runs is ignored.
    frame();
    w->fadeOutFrame(nullptr);
    steps(8);
    // A single "closed", although closing was asked for twice.
    EXPECT_EQ(goals(), (Lines{"entered", "opened", "closed"}));
    watch.expectClosedClean(stage());
    EXPECT_EQ(gameSession().userArea->children.count(), layers);
}

TEST_F(WindowEntityTest, WithoutTheAnimationOptionTheWindowOpensAndClosesAtOnceAndTheBlockerClosesIt) {
    gameSession().animatedWindows = false;
    showHall();
    open("closeup");
    WindowEntity* w = window("closeup");
    ASSERT_TRUE(w->root);
    WindowWatch watch(w);
    EXPECT_TRUE(stage()->mouseEnabled);
    EXPECT_FLOAT_EQ(w->root->localMatrix.tx, 400.0f);
    EXPECT_FLOAT_EQ(w->root->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(w->blocker->alpha, 0.6f);

    frame();
    // Far left of and below the window's corner at (400, 150), so the click falls on the blocker
    // and not on the content.
    driver->movePointer(10, 700);
    frame();
    driver->click();
    frame();
    // Closing through the blocker runs the close actions just as the close button does.
    EXPECT_EQ(goals(), (Lines{"entered", "opened", "closed"}));
    frame();
    watch.expectClosedClean(stage());
}

TEST_F(WindowEntityTest, ARectangularWindowSitsInItsFixedPlaceWithItsContentCutTo640By480) {
    showHall();
    gameSession().animatedWindows = false;
    WindowEntity* w = openWindow("wide");
    ASSERT_TRUE(w->root);
    // The script gives this window no position. 192 centres the 640 pixel content across a stage
    // 1024 wide: (1024 - 640) / 2 = 192.
    EXPECT_FLOAT_EQ(w->root->localMatrix.tx, 192.0f);
    EXPECT_FLOAT_EQ(w->root->localMatrix.ty, 90.0f);
    // The circular window cuts its content with a mask; the rectangular one uses a clip rectangle
    // and needs none.
    EXPECT_FALSE(w->content->mask.get());
    ASSERT_TRUE(w->content->clipRect);
    EXPECT_FLOAT_EQ(w->content->clipRect->width, 640.0f);
    EXPECT_FLOAT_EQ(w->content->clipRect->height, 480.0f);
    EXPECT_FLOAT_EQ(w->frame->localMatrix.tx, -45.0f);
    EXPECT_FLOAT_EQ(w->frame->localMatrix.ty, -98.0f);
    QV::DisplayObject* close = w->root->getChildByName("close", true);
    ASSERT_TRUE(close);
    EXPECT_FLOAT_EQ(close->localMatrix.tx, 615.0f);
    EXPECT_FLOAT_EQ(close->localMatrix.ty, 22.0f);
    WindowWatch watch(w);
    closeWindow("wide");
    watch.expectClosedClean(stage());
}

TEST_F(WindowEntityTest, AWindowThatClosesItselfDuringItsOpenActionsStopsOpeningAndGivesTheStageBack) {
    // By the closeWindow action, by running a "closeWindow" element, and by a speech.
    for (const char* id : {"selfclose", "selfshut", "talker"}) {
        SCOPED_TRACE(id);
        resetGameState();
        showHall();
        open(id);
        // Read after open() has returned, by which time the window has opened, run its action and
        // closed again.
        WindowEntity* w = window(id);
        EXPECT_FALSE(w->isOpen);
        EXPECT_EQ(w->root, nullptr);
        EXPECT_EQ(w->puzzle, nullptr);
        EXPECT_TRUE(stage()->mouseEnabled);
        EXPECT_EQ(game->openWindow, nullptr);
        // The rest of the list still ran; nothing else is pending.
        EXPECT_EQ(goals(), (Lines{"after"}));
        EXPECT_EQ(game->pendingOperations, 0u);
        // Longer than a whole opening, so a zoom step left running would show up by turning the
        // mouse off or adding a layer.
        steps(10);
        EXPECT_TRUE(stage()->mouseEnabled);
        EXPECT_EQ(gameSession().userArea->children.count(), layers);
    }
}

TEST_F(WindowEntityTest, AWindowWithoutArtIsLoggedAndStaysClosedWhileTheLocationGoesOn) {
    showHall();
    WindowEntity* w = openWindow("missing");
    EXPECT_EQ(log.count("Unable to load art: data//swf//windows//no_such_art.qvf"), 1);
    EXPECT_EQ(log.count("ERROR: The window 'missing' has no art."), 1);
    EXPECT_FALSE(w->isOpen);
    EXPECT_EQ(w->root, nullptr);
    // The opening actions do not run for a window that could not be built, otherwise "missing"
    // would be listed.
    EXPECT_EQ(goals(), Lines{});
    EXPECT_TRUE(stage()->mouseEnabled);
    EXPECT_EQ(game->pendingOperations, 0u);
    EXPECT_EQ(game->openWindow, nullptr);
    // Only the location's layers are left in the user area, and its art still takes clicks.
    EXPECT_EQ(gameSession().userArea->children.count(), layers);
    EXPECT_TRUE(find("user area/hall/wall")->visible);
    EXPECT_TRUE(game->mouseEnabled);
}

TEST_F(WindowEntityTest, AWindowOpensAgainAfterClosingAndASecondOpenWhileOpenChangesNothing) {
    gameSession().animatedWindows = false;
    showHall();
    WindowEntity* w = openWindow("closeup");
    QV::DisplayObjectContainer* firstRoot = w->root;
    open("closeup");
    // The same root means the second request built nothing, and the goals below show that it did
    // not run the actions again either.
    EXPECT_EQ(w->root, firstRoot);
    EXPECT_TRUE(stage()->mouseEnabled);
    EXPECT_EQ(goals(), (Lines{"entered", "opened"}));

    WindowWatch first(w);
    closeWindow("closeup");
    // Opened twice, it held one operation, and gave it back.
    EXPECT_EQ(game->pendingOperations, 0u);
    first.expectClosedClean(stage());

    openWindow("closeup");
    ASSERT_TRUE(w->root);
    EXPECT_TRUE(w->isOpen);
    // The content's enterScreen and the opening actions run on every opening. There is no "closed"
    // between the pairs: closing by closeWindow() skips the close actions that the close button
    // and the blocker run.
    EXPECT_EQ(goals(), (Lines{"entered", "opened", "entered", "opened"}));
    // The second opening built new display objects, so the first watch cannot speak for them.
    WindowWatch second(w);
    w->fadeOutFrame(nullptr);
    frame();
    second.expectClosedClean(stage());
}

TEST_F(WindowEntityTest, ASecondWindowOpenedOverTheFirstAddsNoDimmingAndNoZoom) {
    showHall();
    openWindow("closeup");
    steps(6);
    open("wide");
    WindowEntity* wide = window("wide");
    ASSERT_TRUE(wide->root);
    // The first window's blocker already dims the scene; a second one at 0.6 would darken it
    // twice. Scale 1 and a working mouse, straight after the action and with animation on, show
    // that no zoom was started.
    EXPECT_FLOAT_EQ(wide->blocker->alpha, 0.0f);
    EXPECT_FLOAT_EQ(wide->root->getScaleX(), 1.0f);
    EXPECT_TRUE(stage()->mouseEnabled);
    EXPECT_EQ(getActiveWindows().count(), 2);
    // Both closes are in one action list, the top window first, and must leave the user area as it
    // was.
    run(R"(<a><closeWindow id="wide"/><closeWindow id="closeup"/></a>)", hall());
    frame();
    EXPECT_EQ(getActiveWindows().count(), 0);
    EXPECT_EQ(gameSession().userArea->children.count(), layers);
}

TEST_F(WindowEntityTest, HiddenForAPopupTheWindowComesBackWithItsDimming) {
    gameSession().animatedWindows = false;
    showHall();
    WindowEntity* w = openWindow("closeup");
    hideActiveWindows();
    // Hiding and showing fade over several frames even with the opening animation off.
    steps(5);
    EXPECT_FLOAT_EQ(w->root->alpha, 0.0f);
    EXPECT_FLOAT_EQ(w->blocker->alpha, 0.0f);
    EXPECT_TRUE(w->root->mouseEnabled);
    showActiveWindows();
    // While the window fades back in it takes no mouse input; five frames later it does.
    EXPECT_FALSE(w->root->mouseEnabled);
    steps(5);
    EXPECT_FLOAT_EQ(w->root->alpha, 1.0f);
    EXPECT_FLOAT_EQ(w->blocker->alpha, 0.6f);
    EXPECT_TRUE(w->root->mouseEnabled);
    closeWindow("closeup");
}

TEST_F(WindowEntityTest, AFoundItemsPopupHidesTheOpenWindowUntilTheItemIsTaken) {
    gameSession().animatedWindows = false;
    writeArt("data/swf/GUI_InventoryPopUp.qvf", QV::test::foundPopupArt());
    // The popup shows the item "key" with this image, so art and image must exist before the item
    // is given.
    folder.write("data/images/items/INV_key_Large.png", QV::test::solidPng(180, 180, 0xff3080c0));
    showHall();
    WindowEntity* w = openWindow("closeup");
    run(R"(<a><item id="key"/></a>)", hall());
    steps(5);
    EXPECT_FLOAT_EQ(w->root->alpha, 0.0f);
    EXPECT_FLOAT_EQ(w->blocker->alpha, 0.0f);
    wait(300);
    // A click on the dim layer, outside the popup, takes the item.
    driver->movePointer(50, 50);
    frame();
    driver->press();
    driver->release();
    frame();
    // Leaves time for the popup to go and the window to fade back before its alpha is checked.
    wait(2000);
    EXPECT_EQ(game->hud->itemCount("key"), 1);
    EXPECT_FLOAT_EQ(w->root->alpha, 1.0f);
    EXPECT_FLOAT_EQ(w->blocker->alpha, 0.6f);
    EXPECT_TRUE(w->root->mouseEnabled);
    closeWindow("closeup");
}

TEST_F(WindowEntityTest, ClosingCancelsTheHeldItemsDrag) {
    gameSession().animatedWindows = false;
    showHall();
    cursor->setCursorName(true, "key");
    openWindow("closeup");
    EXPECT_TRUE(gameSession().keepHeldItem);
    // An item dragged inside the window: the cursor waits to see what the click did.
    int32_t listeners = main->listenerCount(QV::EVENT_CLICK);
    main->addEventListener(QV::EVENT_CLICK, cursor.get(), &Cursor::onStageClickWhileDragging);
    cursor->onStageClickWhileDragging(nullptr);
    clearRecords();
    window("closeup")->fadeOutFrame(nullptr);
    EXPECT_EQ(main->listenerCount(QV::EVENT_CLICK), listeners);
    // Long enough for the delayed check to have run, had closing not cancelled it. It would have
    // shown as a cleared keepHeldItem or a new cursor name.
    wait(500);
    // The check after the click never came.
    EXPECT_TRUE(gameSession().keepHeldItem);
    EXPECT_EQ(cursorNames(), Lines{});
}

TEST_F(WindowEntityTest, TheSparklesHideWhileAWindowIsOpen) {
    gameSession().animatedWindows = false;
    showHall();
    auto* sparkle = new QV::DisplayObjectContainer();
    gameSession().userArea->addChild(sparkle);
    // Registered by hand, since the hall has no sparkles; the window finds the clips to hide
    // through this list.
    gameSession().sparkleClips.push(QV::Handle<QV::DisplayObject>(sparkle));
    openWindow("closeup");
    EXPECT_FLOAT_EQ(sparkle->alpha, 0.0f);
    closeWindow("closeup");
    EXPECT_FLOAT_EQ(sparkle->alpha, 1.0f);
    // Emptied before the clip is deleted, so that the session's list keeps no entry for it.
    gameSession().sparkleClips.clear();
    sparkle->removeAndDeleteLater();
}

TEST_F(WindowEntityTest, LeavingTheLocationDuringTheOpeningTakesTheWindowAwayAndGivesTheStageBack) {
    showHall();
    open("closeup");
    WindowWatch watch(window("closeup"));
    EXPECT_FALSE(stage()->mouseEnabled);
    game->showScreen("cellar");
    // Goes past the six frames the opening would have taken, so an animation that outlived its
    // window would be noticed.
    steps(8);
    EXPECT_TRUE(stage()->mouseEnabled);
    EXPECT_FALSE(watch.root.get());
    EXPECT_FALSE(watch.blocker.get());
    EXPECT_EQ(game->openWindow, nullptr);
    // The cellar also has a single art layer, so the count taken in the hall still holds there.
    EXPECT_EQ(gameSession().userArea->children.count(), layers);
}

TEST_F(WindowEntityTest, AWindowWhoseActionsLeaveTheLocationIsGoneWithIt) {
    gameSession().animatedWindows = false;
    showHall();
    // The result is not kept, because the window belongs to the location that its own action
    // leaves.
    openWindow("walkaway");
    steps(3);
    EXPECT_EQ(text(gameSession().currentScreen->getScreenId()), "cellar");
    EXPECT_TRUE(stage()->mouseEnabled);
    EXPECT_EQ(game->openWindow, nullptr);
    EXPECT_EQ(gameSession().userArea->children.count(), layers);
}

TEST_F(WindowEntityTest, ClosingTheBellWindowCallsTheBellsStoryBlockUntilTheFlashlightIsUsed) {
    struct Case {
        const char* gotBell;
        const char* flashLight;
        bool called;
    };
    gameSession().animatedWindows = false;
    for (const Case& c : {Case{"true", "false", true}, Case{"true", "true", false}, Case{"false", "false", false}}) {
        SCOPED_TRACE(std::string(c.gotBell) + " " + c.flashLight);
        // A completed block stays recorded in the game state, so without the reset the first case
        // would make the later ones fail.
        resetGameState();
        showHall();
        // Set after showHall(), because the reset would clear them, and before the close, where
        // they are read.
        setVariable("GOT_BELL", c.gotBell);
        setVariable("CH5_VISAGE_FLASH_LIGHT", c.flashLight);
        openWindow("6");
        // Opening the window must not complete the block; the change has to come from closing it.
        EXPECT_FALSE(isBlockComplete("Chapter 5_555"));
        closeWindow("6");
        EXPECT_EQ(isBlockComplete("Chapter 5_555"), c.called);
    }
}

TEST_F(WindowEntityTest, TheBellsBlockCompletedByTheClosingIsSavedWithinTheAutosavesDelay) {
    gameSession().animatedWindows = false;
    showHall();
    setVariable("GOT_BELL", "true");
    openWindow("6");
    closeWindow("6");
    ASSERT_TRUE(isBlockComplete("Chapter 5_555"));
    EXPECT_EQ(game->pendingOperations, 0u);
    // The autosave is due 3000 ms after the change, so 3100 ms just covers it.
    wait(3100);
    // Reads the state back from disk, so the check below concerns what was saved and not what was
    // still in memory.
    readSavedProfile();
    EXPECT_TRUE(isBlockComplete("Chapter 5_555"));
}

TEST_F(WindowEntityTest, ACloseUpOpenAtTheEndIsSavedClosedWithItsCloseActions) {
    showHall();
    openWindow("closeup");
    steps(6);
    ASSERT_TRUE(window("closeup")->isOpen);
    exitProgram();
    // Ending the program closes the window with its close actions, as the close button would, so
    // "closed" is listed here although nobody clicked.
    EXPECT_EQ(goals(), (Lines{"entered", "opened", "closed"}));
}

TEST_F(WindowEntityTest, ACinematicStateInAnOpenWindowLeavesCinematicModeWithItsLocation) {
    gameSession().animatedWindows = false;
    showHall();
    openWindow("film");
    EXPECT_EQ(game->cinematicDepth, 1);
    // The cinematic state holds an input lock of its own; it is given back at once on leaving,
    // while the mode itself lasts longer.
    EXPECT_EQ(game->inputLockDepth, 1);
    ASSERT_TRUE(game->cinematicBars.topBar);
    QV::test::EventLog hudSlides;
    // Watched from here on, after the mode was entered, so the list holds what happens on leaving
    // it.
    hudSlides.watch(game->hud, "hud", {HUD_EVENT_SLIDE_IN});
    run(R"(<a><portal target="cellar"/></a>)", hall());
    EXPECT_EQ(text(gameSession().currentScreen->getScreenId()), "cellar");
    EXPECT_EQ(game->inputLockDepth, 0);
    // The mode goes 1500 ms after the change, as the state's own leaving would.
    EXPECT_EQ(game->cinematicDepth, 1);
    // 1400 + 100 ms reaches the 1500 ms exactly. The check in between shows that neither the mode
    // nor the HUD changes early.
    wait(1400);
    EXPECT_EQ(game->cinematicDepth, 1);
    EXPECT_TRUE(hudSlides.lines.empty());
    wait(100);
    EXPECT_EQ(game->cinematicDepth, 0);
    wait(800);
    EXPECT_FALSE(game->cinematicBars.topBar) << "the bars went out";
    EXPECT_EQ(hudSlides.lines, (Lines{"hud 12000"})) << "the HUD came back";
}

TEST_F(WindowEntityTest, AGameEndedWhileAWindowOpensLeavesNothingBehind) {
    showHall();
    open("closeup");
    WindowWatch watch(window("closeup"));
    EXPECT_FALSE(stage()->mouseEnabled);
    endGame();
    // The stage belongs to the driver and outlives the game, so a mouse left disabled here would
    // carry over into the next game.
    EXPECT_TRUE(stage()->mouseEnabled);
    EXPECT_FALSE(watch.root.get());
    EXPECT_FALSE(watch.blocker.get());
    EXPECT_FALSE(watch.content.get());
}

}  // namespace
