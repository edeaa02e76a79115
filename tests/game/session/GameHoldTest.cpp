/*
 * Checks the counters behind the holds a game hands out for input locks, pending operations and
 * running scripts. Each test writes location scripts, starts a game, takes holds directly or lets
 * scripted delays take them, and compares the game's counters with what the hold objects report. A
 * hold gives back its share once at most, and a location switch ends the holds of the visit, so a
 * late release must leave the new visit's counters alone.
 */
#include <gtest/gtest.h>

#include <utility>

#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/session/Game.h"
#include "game/session/GameHold.h"
#include "game/session/Screen.h"
#include "tests/support/session/SessionKit.h"

using QV::test::SessionKit;
using QV::test::text;

namespace {

constexpr const char* kPlain = R"(<screen><location><block id="start"/></location></screen>)";

class GameHoldTest : public SessionKit {};

TEST_F(GameHoldTest, AHoldGivesBackWhatItTookOnceAndNothingAfterItsVisitEnded) {
    writeLocation("hall", kPlain);
    writeLocation("cellar", kPlain);
    startGame("hall", "start");
    GameHold first = game->takeHold(HoldKind::inputLock);
    GameHold second = game->takeHold(HoldKind::inputLock);
    GameHold operation = game->takeHold(HoldKind::pendingOperation);
    GameHold script = game->takeHold(HoldKind::runningScript);
    EXPECT_EQ(game->inputLockDepth, 2);
    EXPECT_EQ(game->mouseEnabled, 0);
    // The running script counts as a pending operation too: one operation and one script make 2,
    // while liveHolds counts the script alone.
    EXPECT_EQ(game->pendingOperations, 2u);
    EXPECT_EQ(game->liveHolds(HoldKind::runningScript), 1);

    first.release();
    first.release();
    EXPECT_FALSE(first.held());
    EXPECT_EQ(game->inputLockDepth, 1) << "given back twice, it gave back one level";

    // The new location starts from nothing, and what the last visit held
    // takes nothing of what the new one holds.
    game->showScreen("cellar");
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(game->pendingOperations, 0u);
    EXPECT_EQ(game->mouseEnabled, 1);
    GameHold arrival = game->takeHold(HoldKind::inputLock);
    GameHold arrivalOperation = game->takeHold(HoldKind::pendingOperation);
    EXPECT_FALSE(second.held());
    second.release();
    operation.release();
    // Overwriting the old script hold with an empty one must be as harmless as the releases above:
    // the cellar's one operation stays counted.
    script = GameHold();
    EXPECT_EQ(game->inputLockDepth, 1);
    EXPECT_EQ(game->pendingOperations, 1u);

    // Handed over, it is given back once, by its new keeper.
    GameHold kept = std::move(arrival);
    // Read after the move on purpose: the move must leave this hold empty, or its release would
    // take the level now held by kept.
    EXPECT_FALSE(arrival.held());
    arrival.release();
    EXPECT_TRUE(kept.held());
    EXPECT_EQ(game->inputLockDepth, 1);
    kept.release();
    arrivalOperation.release();
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(game->mouseEnabled, 1);
    EXPECT_EQ(game->pendingOperations, 0u);
}

TEST_F(GameHoldTest, ALevelGivenBackByTheGameEndsTheNewestLockAndItsHoldersReleaseDoesNothing) {
    writeLocation("hall", kPlain);
    startGame("hall", "start");
    GameHold older = game->takeHold(HoldKind::inputLock);
    GameHold newer = game->takeHold(HoldKind::inputLock);
    GameHold newest = game->takeHold(HoldKind::inputLock);
    // With the newest of three locks already released the depth is 2, so the game's own release
    // must pass over it and end the middle one.
    newest.release();
    game->releaseInputLockLevel();
    EXPECT_EQ(game->inputLockDepth, 1);
    EXPECT_TRUE(older.held());
    EXPECT_FALSE(newer.held()) << "the newest live lock went";
    newer.release();
    EXPECT_EQ(game->inputLockDepth, 1) << "its holder gave back nothing more";
    EXPECT_EQ(game->mouseEnabled, 0);
    game->releaseInputLockLevel();
    // The first of these two calls takes the depth from 1 to 0, the second finds no level to end.
    game->releaseInputLockLevel();
    EXPECT_EQ(game->inputLockDepth, 0) << "never below 0";
    EXPECT_EQ(game->mouseEnabled, 1);
    older.release();
    EXPECT_EQ(game->inputLockDepth, 0);
}

// The hall's delay walks to the cellar, whose intro holds the input while
// its own delay runs.
TEST_F(GameHoldTest, ADelayThatWalksAwayTakesNothingOfTheNewLocationsHolds) {
    writeLocation("hall", R"(<screen><location><block id="start">
        <object name="door"><state id="closed"><event type="click">
          <delay time="500" lockInput="true"><portal target="cellar"/></delay>
        </event></state></object>
      </block></location></screen>)",
                  {{"door", 100, 200, 80, 160}});
    writeLocation("cellar", R"(<screen><location><block id="start">
        <enterScreen id="intro"><delay time="2000"><setState object="barrel" id="idle"/></delay></enterScreen>
        <object name="barrel"><state id="intro"><property name="lockInput" value="true"/></state>
          <state id="idle"/></object>
      </block></location></screen>)",
                  {{"barrel", 300, 300, 50, 50}});
    startGame("hall", "start");
    click("door");
    EXPECT_EQ(game->inputLockDepth, 1);
    // 600 ms passes the hall's 500 ms delay, whose portal switches the location from inside that
    // delay. The counts of 1 below belong to the cellar.
    wait(600);
    ASSERT_EQ(text(gameSession().currentScreen->getScreenId()), "cellar");
    EXPECT_EQ(game->inputLockDepth, 1) << "the cellar's intro still holds the input";
    EXPECT_EQ(game->mouseEnabled, 0);
    EXPECT_EQ(game->pendingOperations, 1u) << "the cellar's delay still runs";
    EXPECT_EQ(gameSession().pendingDelays, 1);
    // About 100 ms of the cellar's 2000 ms delay has run, so this wait ends it, and its setState
    // moves the barrel out of the state with lockInput.
    wait(2000);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(game->pendingOperations, 0u);
}

}  // namespace
