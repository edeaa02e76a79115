/*
 * Plays longer stretches of the game against scripts and art written by the tests, and checks what
 * a player or the profile would notice: location switches, block progress, tasks, autosaves,
 * collectibles, clicks and timed effects. Levels, tasks and locations are written first, so that
 * they are there when startGame needs them. Clicks, script runs and waits then drive the game, and
 * the tests read back session state, recorded sounds, save counts and the display tree. Where
 * clearRecords is called, later expectations count from that point and not from the start of the
 * game.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Handle.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Library.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/Main.h"
#include "game/script/StoryBlockEntities.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "game/session/StoryGraph.h"
#include "tests/support/DisplayFixture.h"
#include "tests/support/session/SessionKit.h"

using QV::test::Lines;
using QV::test::SessionKit;
using QV::test::text;

namespace {

class GameSessionTest : public SessionKit {};

constexpr const char* kHallScript = R"(<screen><location><block id="start"/></location></screen>)";

// The symbol libraries loaded from the location's art file.
int librariesOf(const std::string& location) {
    // A library is matched by its file path, with the double slash the loaded path contains. Each
    // comparison yields a bool, which adds 1 for a match.
    int n = 0;
    for (const QV::Library* library : QV::Library::libraries())
        n += std::string(library->path.c_str()).find("screens//" + location + ".qvf") != std::string::npos;
    return n;
}

}  // namespace

TEST_F(GameSessionTest, ANewGameStartsItsFirstBlockAndShowsItsLocation) {
    // The connection puts next behind start, so next may not begin until start is complete.
    writeLevels(R"(<block id="start"><connections><c id="next"/></connections></block><block id="next"/>)");
    writeLocation("hall", kHallScript, {{"door", 100, 200, 80, 160}, {"lamp_full", 10, 10, 5, 5}});
    startGame("hall", "start");

    ASSERT_EQ(currentGame(), game);
    EXPECT_TRUE(isBlockStarted("start"));
    EXPECT_FALSE(isBlockStarted("next"));
    ASSERT_TRUE(gameSession().currentScreen);
    EXPECT_EQ(text(gameSession().currentScreen->getScreenId()), "hall");
    EXPECT_EQ(text(getLastScreen()), "hall");
    // The art comes from its file, in the user area, drawn.
    QV::DisplayObject* door = find("user area/hall/door");
    ASSERT_TRUE(door);
    EXPECT_FLOAT_EQ(door->screenRect.x, 100.0f);
    EXPECT_FLOAT_EQ(door->screenRect.width, 80.0f);
    // Unlike the door, lamp_full must start hidden, though the script names neither of them.
    EXPECT_EQ(find("lamp_full")->visible, 0);
    EXPECT_TRUE(messageBoxes.empty());
    EXPECT_EQ(cursorNames(), (Lines{"default"}));
    // The new-game save of the location switch.
    EXPECT_EQ(saves, 1);
}

TEST_F(GameSessionTest, AMissingLocationShowsTheMessageBoxesAndTheGameGoesOn) {
    startGame("nowhere", "start");
    // Neither art nor script was written for this id, so two messages come, the art's first. The
    // screen still becomes the current one, with null art.
    EXPECT_EQ(messageBoxes, (Lines{"Failed to load screen | data//swf//screens//nowhere.qvf",
                                   "Failed to load xml or it is empty | "}));
    ASSERT_TRUE(gameSession().currentScreen);
    EXPECT_EQ(gameSession().currentScreen->art, nullptr);
}

TEST_F(GameSessionTest, AWalkFadesOutSwitchesLocationsUnloadingTheOldArtAndFadesBackIn) {
    writeLocation("hall", kHallScript, {{"door", 100, 200, 80, 160}});
    writeLocation("cellar", kHallScript, {{"barrel", 300, 300, 50, 50}});
    startGame("hall", "start");
    // A handle turns null when its object is deleted, so the test can still ask about the hall's
    // art after the switch, when a plain pointer would dangle.
    QV::Handle<QV::DisplayObject> hallArt(find("hall"));
    clearRecords();

    game->walkToScreen("cellar");
    EXPECT_EQ(sounds(), (Lines{"sfx data/audio/Footsteps/sfx_footsteps.ogg"}));
    // The walk turns the mouse off on main, not just on the game. It stays off through the switch
    // and comes back once the overlay is clear again.
    EXPECT_EQ(main->mouseEnabled, 0);
    // At 300 ms the overlay is more than half opaque and the hall is still current. By 500 ms the
    // switch has happened, and 800 ms later the fade in is over.
    wait(300);
    EXPECT_EQ(text(gameSession().currentScreen->getScreenId()), "hall");
    EXPECT_GT(game->fadeOverlay->alpha, 0.5f);
    wait(200);
    // Faded out: the cellar is shown and the hall's art is gone after the frame.
    EXPECT_EQ(text(gameSession().currentScreen->getScreenId()), "cellar");
    EXPECT_EQ(text(getPreviousScreen()), "hall");
    EXPECT_FALSE(hallArt.get());
    EXPECT_EQ(librariesOf("hall"), 0);
    EXPECT_EQ(librariesOf("cellar"), 1);
    EXPECT_TRUE(find("user area/cellar/barrel"));
    EXPECT_EQ(main->mouseEnabled, 0);
    wait(800);
    EXPECT_FLOAT_EQ(game->fadeOverlay->alpha, 0.0f);
    EXPECT_EQ(main->mouseEnabled, 1);

    // Without a target the walk fades out and in and stays.
    game->walkToScreen("");
    // 1300 ms covers the same 500 ms out and 800 ms back in as the walk above.
    wait(1300);
    EXPECT_EQ(text(gameSession().currentScreen->getScreenId()), "cellar");
    EXPECT_EQ(main->mouseEnabled, 1);

    // Leaving the game during a walk leaves the stage its mouse.
    game->walkToScreen("hall");
    wait(200);
    // Only 200 ms of the walk have passed, so main's mouse is still off and the end of the game
    // has to turn it on again.
    endGame();
    EXPECT_EQ(main->mouseEnabled, 1);
}

TEST_F(GameSessionTest, BlocksStartCompleteAndEnableAcrossALocationChange) {
    // Two blocks lead to next, so completing just one of them must leave it waiting.
    writeLevels(R"(<block id="start"><connections><c id="next"/></connections></block>
                   <block id="side"><connections><c id="next"/></connections></block><block id="next"/>)");
    const std::string script = R"(<screen><location>
        <block id="start"><completeBlock id="done" blockId="start"/>
          <enterScreen id="a"><goal value="in start"/></enterScreen></block>
        <block id="side"/>
        <block id="next"><enterScreen id="b"><goal value="in next"/></enterScreen></block>
      </location></screen>)";
    writeLocation("hall", script);
    writeLocation("cellar", script);
    // Marked before the game starts, side is already running, and the start of next depends on the
    // two completions alone.
    markBlockStarted("side");
    startGame("hall", "start");
    EXPECT_TRUE(hasGoal("in start"));
    // Looks the block up anew at each call. After a location switch the entities are those of the
    // new location, so a pointer kept from before must not be used.
    auto block = [this](const char* id) { return dynamic_cast<BlockEntity*>(entity("block", id)); };

    // "next" waits for "side" too.
    run(R"(<a><startCompleteBlock id="done"/></a>)", block("start"));
    EXPECT_TRUE(isBlockComplete("start"));
    EXPECT_FALSE(isBlockStarted("next"));
    EXPECT_TRUE(log.contains("Required block is incomplete"));
    // A window closing calls its block: no block of the location has the id, nothing completes.
    BlockEntity::call("elsewhere");
    EXPECT_FALSE(isBlockComplete("elsewhere"));
    // The log line is the sign that a block was found: it is missing for the unknown id and
    // appears for side.
    EXPECT_FALSE(log.contains("BlockEntity::call"));
    BlockEntity::call("side");
    EXPECT_TRUE(log.contains("BlockEntity::call"));
    EXPECT_TRUE(isBlockStarted("next"));
    EXPECT_FALSE(block("side")->isEnabled);
    EXPECT_TRUE(block("next")->isEnabled);
    EXPECT_TRUE(hasGoal("in next"));

    // In the next location only "next" arrives.
    game->showScreen("cellar");
    frame();
    // The goals outlive the switch: "in start" and "in next" from the hall, then "in next" again
    // from the cellar. A fourth would mean that the completed start had run its enterScreen once
    // more.
    QV::Array<Goal> goals = getGoals();
    ASSERT_EQ(goals.count(), 3);
    EXPECT_EQ(text(goals[2].value), "in next");
    EXPECT_FALSE(block("start")->isEnabled);
    EXPECT_TRUE(block("next")->isEnabled);
}

TEST_F(GameSessionTest, TasksFollowTheVariablesTheyWatch) {
    // The task find_key begins when SAW_DOOR is true and completes when the key is added, and that
    // completion is the trigger of open_door. The test calls no task update itself: changing the
    // variable or the item has to be enough.
    writeTasks(R"(<task value="find_key" screen="hall" target="door">
                    <trigger type="session" name="SAW_DOOR"/><complete type="addItem" name="key"/></task>
                  <task value="open_door"><trigger type="task" name="find_key"/></task>)");
    writeLocation("hall", kHallScript);
    startGame("hall", "start");
    EXPECT_FALSE(hasGoal("find_key"));
    setVariable("SAW_DOOR", "true");
    EXPECT_TRUE(hasGoal("find_key"));
    EXPECT_EQ(text(getGoals()[0].target), "door");
    EXPECT_FALSE(hasGoal("open_door"));
    run(R"(<a><item id="key"/></a>)");
    EXPECT_TRUE(isGoalRemoved("find_key"));
    // The completion is seen by the later task in the same pass.
    EXPECT_TRUE(hasGoal("open_door"));
}

TEST_F(GameSessionTest, TheAutosaveWaitsForThePendingOperationsAndWritesOnceAlsoAfterAReload) {
    writeLocation("hall", kHallScript);
    writeLocation("cellar", kHallScript);
    // The second pass starts from the reloaded profile at its last location, the cellar, to show
    // that the save timing is the same without a new game.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit == 0 ? "new game" : "after a profile reload");
        startGame(visit == 0 ? "hall" : text(getLastScreen()), "start");
        frame();
        clearRecords();
        // A save is marked and due in 3 s, but a delay runs for 4 s. Each
        // visit sets values of its own: a value the profile holds already owes nothing.
        const std::string values = visit == 0 ? "first" : "second";
        run(R"(<a><session id="SEEN" value=")" + values + R"("/></a>)");
        run(R"(<a><delay time="4000"><session id="LATE" value=")" + values + R"("/></delay></a>)",
            entity("block", "start"));
        EXPECT_EQ(game->pendingOperations, 1u);
        // 3.5 s is past the save's due time but short of the delay's 4 s, so the pending operation
        // is what holds the save back.
        wait(3500);
        EXPECT_EQ(saves, 0);
        // Its end moves the save 3 s further.
        wait(600);
        EXPECT_EQ(game->pendingOperations, 0u);
        EXPECT_EQ(text(getVariable("LATE")), values);
        // The delay ended at 4 s and set LATE, which makes the save due at 7 s. These waits reach
        // 6.8 s without a save and 7.2 s with one.
        wait(2700);
        EXPECT_EQ(saves, 0);
        wait(400);
        EXPECT_EQ(saves, 1);
        // Once written, nothing is owed any more, so the count stays at 1 until the location
        // switch brings a save of its own.
        wait(5000);
        EXPECT_EQ(saves, 1);
        game->showScreen("cellar");
        frame();
        EXPECT_EQ(saves, 2);

        reloadProfile();
        EXPECT_EQ(text(getVariable("LATE")), values);
        EXPECT_EQ(text(getLastScreen()), "cellar");
    }
}

TEST_F(GameSessionTest, TheApplicationsEventsNestCinematicModeUntilTheGameEnds) {
    writeLocation("hall", kHallScript);
    startGame("hall", "start");
    // The disabled event begins cinematic mode and the enabled event ends it. The depth counts the
    // beginnings that are still open.
    QV::Event disabled(QV::EVENT_DISABLED, main);
    QV::Event enabled(QV::EVENT_ENABLED, main);
    main->dispatchEvent(&disabled);
    main->dispatchEvent(&disabled);
    EXPECT_EQ(game->cinematicDepth, 2);
    main->dispatchEvent(&enabled);
    // An end takes effect late: 1400 ms after the event the depth is still 2, and at 1600 ms it is
    // 1.
    wait(1400);
    EXPECT_EQ(game->cinematicDepth, 2);
    wait(200);
    EXPECT_EQ(game->cinematicDepth, 1);
    // One more end than beginnings: the extra one has nothing to give back.
    main->dispatchEvent(&enabled);
    main->dispatchEvent(&enabled);
    // The depth was 1 before the last two ends, so counting both would give -1. It has to stop at
    // 0.
    wait(1600);
    EXPECT_EQ(game->cinematicDepth, 0);
    // The kit checks that the game leaves no listener on Main.
}

TEST_F(GameSessionTest, ACollectibleFoundIsGoneFromEveryLaterVisit) {
    // HICO_7 and HICO_8 are the pieces to click, each with a HICO_OBJ_ partner that fades after
    // the find. HICO_9 has no partner, which is the case tried first.
    writeLocation("hall", kHallScript,
                  {{"HICO_7", 400, 300, 40, 40}, {"HICO_OBJ_7", 400, 300, 40, 40}, {"HICO_8", 600, 300, 40, 40},
                   {"HICO_OBJ_8", 600, 300, 40, 40}, {"HICO_9", 800, 300, 40, 40}});
    startGame("hall", "start");
    // Alpha 0 keeps the piece unseen while it can still be clicked. Once found, it is taken out
    // through visible instead.
    EXPECT_FLOAT_EQ(find("HICO_7")->alpha, 0.0f);
    // Without its object the find is still recorded.
    click("HICO_9");
    EXPECT_TRUE(isCollectibleFound("HICO_9"));
    wait(300);
    clearRecords();
    click("HICO_7");
    EXPECT_TRUE(isCollectibleFound("HICO_7"));
    EXPECT_EQ(sounds(), (Lines{"Sound data//audio//SFX//Game//sfx_morphingobject.ogg"}));
    EXPECT_EQ(find("HICO_7")->visible, 0);
    wait(500);
    // A second find while the first fades: each fade ends on its own object.
    click("HICO_8");
    // The first fade has now run for 1100 ms and the second for 600 ms. A fade ending on the wrong
    // object would hide HICO_OBJ_8 here and leave HICO_OBJ_7 showing.
    wait(600);
    EXPECT_EQ(find("HICO_OBJ_7")->visible, 0);
    EXPECT_EQ(find("HICO_OBJ_8")->visible, 1);
    wait(500);
    EXPECT_EQ(find("HICO_OBJ_8")->visible, 0);

    game->showScreen("hall");
    frame();
    for (const char* name : {"HICO_7", "HICO_OBJ_7", "HICO_8", "HICO_OBJ_8"}) EXPECT_EQ(find(name)->visible, 0) << name;
    // One sound for each of the two finds since clearRecords: the new visit hides the found pieces
    // without playing anything.
    EXPECT_EQ(sounds().size(), 2u);
}

TEST_F(GameSessionTest, AClickOnASceneObjectRunsItsStateAndWalksToTheNextLocation) {
    writeLocation("hall", R"(<screen><location><block id="start">
        <object name="door" id="door"><state id="closed">
          <property name="cursor" value="hand"/>
          <event type="click"><session id="KNOCKED"/><portal target="cellar" effect="fadeOut"/></event>
        </state></object>
      </block></location></screen>)",
                  {{"door", 100, 200, 80, 160}, {"wall", 300, 200, 80, 160}});
    writeLocation("cellar", kHallScript);
    startGame("hall", "start");
    clearRecords();
    // The hand cursor comes from the property of the door's state, so the pointer has to be over
    // the door before it can show.
    moveTo("door");
    EXPECT_EQ(cursorNames(), (Lines{"hand"}));
    // The wall is art without an object: clicks on it do nothing.
    click("wall");
    EXPECT_EQ(getVariable("KNOCKED").equals("true"), false);
    wait(300);
    click("door");
    EXPECT_TRUE(getVariable("KNOCKED").equals("true"));
    // The portal with its effect plays the same footsteps as walkToScreen, and 1300 ms is enough
    // for the whole walk.
    EXPECT_EQ(sounds(), (Lines{"sfx data/audio/Footsteps/sfx_footsteps.ogg"}));
    wait(1300);
    EXPECT_EQ(text(gameSession().currentScreen->getScreenId()), "cellar");
}

TEST_F(GameSessionTest, APortalToTheEndLeavesTheGameAndRunsNothingAfterIt) {
    // The actions of the event run in order, one variable before the portal and one behind it, so
    // the two show where the event stopped.
    writeLocation("hall", R"(<screen><location><block id="start">
        <object name="door" id="door"><state id="closed">
          <event type="click"><session id="KNOCKED"/><portal target="end"/><session id="AFTER"/></event>
        </state></object>
      </block></location></screen>)",
                  {{"door", 100, 200, 80, 160}});
    startGame("hall", "start");
    // This handle follows the game through its deletion, which the fixture's plain game pointer
    // cannot do.
    QV::Handle<QV::DisplayObject> left(game);
    click("door");
    EXPECT_TRUE(getVariable("KNOCKED").equals("true"));
    EXPECT_FALSE(getVariable("AFTER").equals("true"));
    EXPECT_EQ(currentGame(), nullptr);
    // Queued, not deleted under the running click; gone after the frame.
    game = nullptr;
    // This frame deletes the queued game, which is why the fixture's pointer was cleared just
    // before it.
    frame();
    EXPECT_EQ(left.get(), nullptr);
    EXPECT_EQ(gameSession().currentScreen, nullptr);
}

TEST_F(GameSessionTest, EveryTenSecondsASparkleClipPlaysItsSparkle) {
    QV::test::QvfWriter sparkle;
    // The stop on index 29, the last of 30 frames, lets a started clip run through once and halt
    // instead of looping.
    sparkle.sprite("content", 30).stop(29);
    // The value of the sparkle property, star, is the ending of this file name, and that is how
    // the door gets this clip.
    writeArt("data/swf/sparkle_star.qvf", sparkle);
    writeLocation("hall", R"(<screen><location><block id="start">
        <object name="door" id="door"><state id="closed"><property name="sparkle" value="star"/></state></object>
      </block></location></screen>)",
                  {{"door", 100, 200, 80, 160}});
    startGame("hall", "start");
    auto* clip = dynamic_cast<QV::Sprite*>(find("user area/sparkle"));
    ASSERT_TRUE(clip && clip->timeline.get());
    QV::Timeline* timeline = clip->timeline.get();
    EXPECT_FALSE(timeline->playing);
    // 9.8 s is just short of the ten seconds, and the 400 ms that follow go just past them.
    wait(9800);
    EXPECT_FALSE(timeline->playing);
    wait(400);
    EXPECT_TRUE(timeline->playing);
    // The location switch starts the 10 s over.
    timeline->gotoAndStop(0u);
    wait(9000);
    game->showScreen("hall");
    frame();
    // The new visit has a sparkle clip of its own, so it is looked up again and the old pointers
    // are left alone.
    auto* next = dynamic_cast<QV::Sprite*>(find("user area/sparkle"));
    ASSERT_TRUE(next);
    // Had the old count gone on, the sparkle would be due about 0.8 s and 10.8 s after the switch.
    // Still at 9.5 s and playing at 10.2 s, it shows that the count began again.
    wait(9500);
    EXPECT_FALSE(next->timeline.get()->playing);
    wait(700);
    EXPECT_TRUE(next->timeline.get()->playing);
}

TEST_F(GameSessionTest, OnTheFinalEscapeEveryLocationShakesForGood) {
    QV::test::QvfWriter shake;
    shake.sprite("content").child("motion", "shake");
    // Over four frames the dot slides from (0, 0) to (6, -4), which gives the location an offset
    // that the test can see.
    shake.sprite("motion", 4).child("dot", "first").over(0, 4).tween(0, 4, QV::Matrix(), QV::Matrix(1, 0, 0, 1, 6, -4));
    shake.sprite("dot").shape(0).rect(0, 0, 1, 1, {0, 0, 0, 255});
    writeArt("data/swf/GUI_ScreenShake_loop.qvf", shake);
    writeLocation("hall", kHallScript, {{"door", 100, 200, 80, 160}});
    // Set before the start, so that the hall finds the variable when it is first shown.
    setVariable("RV_FINAL_ESCAPE", "true");
    startGame("hall", "start");
    ASSERT_TRUE(find("hall/shake"));
    wait(100);
    // The location follows the first child of the shake clip.
    EXPECT_NE(find("hall")->localMatrix.tx, 0.0f);
}

TEST_F(GameSessionTest, ThePointerHelpersDeliverWhatThePlatformWould) {
    writeLocation("hall", kHallScript, {{"door", 100, 200, 80, 160}, {"wall", 400, 200, 80, 160}});
    startGame("hall", "start");
    QV::test::EventLog events;
    for (const char* name : {"door", "wall"}) {
        // The hall's script names neither object, so the test itself enables both for the mouse.
        find(name)->setEnabled(true, false);
        events.watch(find(name), name,
                     {QV::EVENT_MOUSE_DOWN, QV::EVENT_MOUSE_UP, QV::EVENT_CLICK, QV::EVENT_ROLL_OVER});
    }
    moveTo("door");
    EXPECT_EQ(events.lines, (Lines{"door 2009"}));
    events.lines.clear();
    press("door");
    release("door");
    // Read together with the drag below, 2002 is the press, 2000 the click and 2006 the release,
    // so the click arrives ahead of the release.
    EXPECT_EQ(events.lines, (Lines{"door 2002", "door 2000", "door 2006"}));
    events.lines.clear();
    wait(300);
    // A drag presses on one object and releases on the other: no click.
    drag("door", "wall");
    EXPECT_EQ(events.lines, (Lines{"door 2002", "wall 2009", "wall 2006"}));
}
