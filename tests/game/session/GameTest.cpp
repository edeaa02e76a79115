/*
 * Checks the rules of the game object call by call: how input locks nest, when an owed save is
 * written, what a location switch ends, records and deletes, and what the running session reports.
 * The fixture starts a game with no location shown, so a test that needs one calls showScreen
 * itself. Time moves through frame, which takes the milliseconds to add and also does the work
 * left for the end of the frame, such as deleting the old location.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "engine/display/TextField.h"
#include "engine/display/Tooltip.h"
#include "engine/media/SurveyTracker.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/script/DialogEntity.h"
#include "game/script/NewHiddenObjectEntity.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "tests/game/SessionTestSupport.h"
#include "tests/support/DisplayFixture.h"

using QV::String;
using QV::test::EventLog;
using QV::test::SessionFixture;
using QV::test::text;

namespace {

class GameTest : public SessionFixture {
protected:
    void SetUp() override { startGame(); }
};

}  // namespace

TEST_F(GameTest, TheInputLockNestsAndUnlocksOnlyWhenEveryLockIsGivenBack) {
    EventLog events;
    // Watched from before the first lock, so the empty list further down covers both taking and
    // giving back.
    events.watch(game, "game", {QV::EVENT_DISABLED, QV::EVENT_ENABLED});
    GameHold first = game->takeHold(HoldKind::inputLock);
    GameHold second = game->takeHold(HoldKind::inputLock);
    EXPECT_EQ(game->inputLockDepth, 2);
    EXPECT_EQ(game->mouseEnabled, 0);
    first.release();
    EXPECT_EQ(game->inputLockDepth, 1);
    EXPECT_EQ(game->mouseEnabled, 0);
    second.release();
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(game->mouseEnabled, 1);
    // The lock tells nobody: the application's events 9 and 10 are cinematic mode's.
    EXPECT_TRUE(events.lines.empty());

    // A hold given back again changes nothing.
    second.release();
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(game->mouseEnabled, 1);
}

TEST_F(GameTest, TheAutosaveWaitsForEveryPendingOperationAndTheDueTime) {
    GameHold first = game->takeHold(HoldKind::pendingOperation);
    // The second hold is of the other kind, because a running script holds the save back just as a
    // pending operation does.
    GameHold second = game->takeHold(HoldKind::runningScript);
    setVariable("SAVE_OWED", "true");
    // The save is due at once, but 5 s and the first release still leave one hold. After the
    // second release the next frame writes it.
    frame(5000);
    first.release();
    frame();
    EXPECT_EQ(saves, 0);
    second.release();
    frame();
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(game->savePending);
    frame();
    EXPECT_EQ(saves, 1);

    // A hold gives back only once.
    first.release();
    EXPECT_EQ(game->pendingOperations, 0u);
    // A new hold shows that the count was truly at 0 after the repeated release: one hold, one
    // operation.
    GameHold third = game->takeHold(HoldKind::pendingOperation);
    EXPECT_EQ(game->pendingOperations, 1u);
}

TEST_F(GameTest, AnOwedSaveIsWrittenAtTheNextFrameUnlessAScheduleMovedItsDueTime) {
    setVariable("SAVE_OWED", "1");
    EXPECT_TRUE(game->savePending);
    frame();
    EXPECT_EQ(saves, 1);

    // The value has to differ from the first one, since setting what the profile already holds
    // owes no save.
    setVariable("SAVE_OWED", "2");
    // This call makes the save due at 3 s, and the second call, made at 2 s, moves it to 5 s. The
    // frames reach 4.999 s without a save and 5 s with one.
    game->scheduleSave();
    frame(2000);
    game->scheduleSave();
    frame(2999);
    EXPECT_EQ(saves, 1);
    frame(1);
    EXPECT_EQ(saves, 2);

    // Scheduling alone marks nothing.
    game->scheduleSave();
    frame(4000);
    EXPECT_EQ(saves, 2);
}

TEST_F(GameTest, ALocationSwitchEndsTheHoldsOfTheVisitAndMarksASave) {
    GameHold operation = game->takeHold(HoldKind::pendingOperation);
    GameHold lock = game->takeHold(HoldKind::inputLock);
    GameHold secondLock = game->takeHold(HoldKind::inputLock);
    setVariable("SAVE_OWED", "true");
    game->scheduleSave();
    // The due time passes here while the operation is held, so the save is already overdue when
    // the switch comes.
    frame(3000);
    EXPECT_EQ(saves, 0);
    ASSERT_TRUE(game->showScreen("hall"));
    // The three hold objects still exist in this test, yet the switch has taken back all that they
    // held.
    EXPECT_EQ(game->pendingOperations, 0u);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(game->mouseEnabled, 1);
    EXPECT_TRUE(game->savePending);
    // The due time is left alone: the save owed comes right after the switch.
    frame();
    EXPECT_EQ(saves, 1);
}

TEST_F(GameTest, ALocationSwitchIsASurveyItemOnlyInSurveyBuilds) {
    // The tracker's items are static and shared with other tests in the process, so they are
    // cleared before and after.
    QV::SurveyTracker::reset();
    game->showScreen("hall");
    // An empty id switches nowhere and must add no item, hence a count of 1 for two calls in a
    // survey build.
    game->showScreen("");
    if constexpr (QV::usageSurveyEnabled) {
        ASSERT_EQ(QV::SurveyTracker::itemCount(), 1);
        EXPECT_EQ(QV::SurveyTracker::items()[0]->id, QV::SurveyTracker::kChangeScreen);
    } else {
        EXPECT_EQ(QV::SurveyTracker::itemCount(), 0);
    }
    QV::SurveyTracker::reset();
}

TEST_F(GameTest, AnEmptyLocationIdOnlyEndsTheHoldsOfTheVisit) {
    game->showScreen("hall");
    Screen* hall = gameSession().currentScreen;
    // The switch to the hall marked a save. Clearing the mark lets the last check show that an
    // empty id adds none.
    game->clearSavePending();
    GameHold operation = game->takeHold(HoldKind::pendingOperation);
    GameHold lock = game->takeHold(HoldKind::inputLock);
    EXPECT_FALSE(game->showScreen(""));
    EXPECT_EQ(gameSession().currentScreen, hall);
    EXPECT_EQ(game->pendingOperations, 0u);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_FALSE(game->savePending);
}

TEST_F(GameTest, SwitchingLocationsRecordsThemAndDeletesTheOldOneAtTheEndOfTheFrame) {
    addLocationArt("hall");
    addLocationArt("cellar");
    game->showScreen("hall");
    Screen* hall = gameSession().currentScreen;
    // Entity and art are followed through separate handles, which turn null on deletion. The plain
    // hall pointer must not be used after the frame below.
    QV::Handle<XMLEntity> hallEntity(hall->entityPart());
    QV::Handle<QV::DisplayObject> hallArt(hall->art);
    EXPECT_EQ(hall->art->getParent(), gameSession().userArea);
    EXPECT_EQ(text(getLastScreen()), "hall");

    game->showScreen("cellar");
    EXPECT_EQ(text(gameSession().currentScreen->getScreenId()), "cellar");
    EXPECT_EQ(text(getPreviousScreen()), "hall");
    EXPECT_EQ(text(getLastScreen()), "cellar");
    // The old location outlives the switch until the frame ends, so code called from it can still
    // finish.
    EXPECT_TRUE(hallEntity.get());
    frame();
    EXPECT_FALSE(hallEntity.get());
    EXPECT_FALSE(hallArt.get());
    EXPECT_EQ(gameSession().userArea->children.count(), 1);

    // A bonus replay keeps the last location of the story.
    setVariable("BONUS_PLAY", "true");
    game->showScreen("hall");
    // The previous location moves from hall to cellar, the one just left, while the last location
    // stays at cellar instead of becoming the hall.
    EXPECT_EQ(text(getPreviousScreen()), "cellar");
    EXPECT_EQ(text(getLastScreen()), "cellar");
}

TEST_F(GameTest, ALocationSwitchLeavesNoTooltipOnScreen) {
    addLocationArt("hall", [] {
        return std::vector<QV::DisplayObject*>{QV::test::leaf("door"), QV::test::leaf("sign")};
    });
    addLocationArt("cellar");
    game->showScreen("hall");
    QV::DisplayObjectContainer* hallArt = gameSession().currentScreen->getDisplayContainer();
    QV::DisplayObject* door = hallArt->getChildByName("door", true);
    QV::DisplayObject* sign = hallArt->getChildByName("sign", true);
    QV::Tooltip::add(door, "TXT_DOOR");
    // The two tooltips end up in different layers: the plain one puts a text field on the game,
    // the drop_down one a panel in the user area. The switch has to clear both.
    QV::Tooltip::add(sign, "TXT_SIGN", "drop_down");
    QV::Tooltip::show(QV::Tooltip::itemOf(door));
    QV::Tooltip::show(QV::Tooltip::itemOf(sign));
    // The boxes go to the game's layers, with the id as their text while the table lacks it.
    QV::TextField* box = QV::Tooltip::itemOf(door)->textField.get();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), game);
    EXPECT_EQ(text(box->text), "TXT_DOOR");
    EXPECT_EQ(QV::Tooltip::itemOf(sign)->panel.get()->getParent(), gameSession().userArea);
    QV::Handle<QV::DisplayObject> shown(box);

    game->showScreen("cellar");
    EXPECT_TRUE(QV::Tooltip::items().empty());
    frame();
    EXPECT_FALSE(shown.get());
    EXPECT_EQ(gameSession().userArea->children.count(), 1);  // the cellar's art alone
}

TEST_F(GameTest, LeavingAHiddenObjectSceneReturnsToThePreviousLocation) {
    game->showScreen("hall");
    game->showScreen("desk");
    // The two switches made the hall the previous location. The event is sent on the hud, so the
    // game has to be listening there.
    QV::Event leave(HUD_EVENT_HO_LEAVE, game->hud);
    game->hud->dispatchEvent(&leave);
    EXPECT_EQ(text(gameSession().currentScreen->getScreenId()), "hall");
    EXPECT_EQ(currentGame(), game) << "outside a bonus replay the game goes on";
}

TEST_F(GameTest, MissingPartsAreLoggedAndAnsweredWithNull) {
    EXPECT_EQ(game->getScreen(), nullptr);
    EXPECT_EQ(log.count("ERROR: Screen inactive."), 1);
    // The inventory is the hud until removeScreen takes the parts down. After that the same call
    // logs an error and answers null.
    EXPECT_EQ(game->getInventory(), game->hud);
    game->removeScreen();
    EXPECT_EQ(game->getInventory(), nullptr);
    EXPECT_EQ(log.count("ERROR: Unable to find inventory."), 1);
    EXPECT_EQ(gameSession().userArea, nullptr);
    // A second teardown finds nothing left.
    game->removeScreen();
    // One more frame shows that the game can run on with its parts gone.
    frame();
}

TEST_F(GameTest, TheGameIsTheSessionTheStoreCallsWhileItRuns) {
    EXPECT_EQ(gameSession().runningSession, game);
    EXPECT_EQ(gameSession().runningSession->getHud(), game->hud);
    EXPECT_FALSE(gameSession().runningSession->hasScreen());
    EXPECT_EQ(text(gameSession().runningSession->getDialogId()), "");
    EXPECT_EQ(text(gameSession().runningSession->getCurrentHOLevelId()), "");

    game->showScreen("hall");
    EXPECT_TRUE(gameSession().runningSession->hasScreen());
    EXPECT_EQ(text(gameSession().runningSession->getScreenName()), "hall");
    // The stored key joins location, dialog and name, so hall, butler and mood give
    // hall_butler_mood. The dialog is a local whose address the game is given, so gone must be
    // called before it goes out of scope.
    DialogEntity dialog;
    dialog.id = "butler";
    game->showing(&dialog);
    setScreenInt("mood", 3);
    EXPECT_EQ(gameState().screenInts.count("hall_butler_mood"), 1u);
    game->gone(&dialog);
    NewHiddenObjectEntity level;
    level.load(tables.parse(R"(<HOLevel id="desk"/>)").get());
    gameSession().currentHOLevel = &level;
    EXPECT_EQ(text(gameSession().runningSession->getCurrentHOLevelId()), "desk");
    // The level is a local too, so the session must let go of it before the test ends.
    gameSession().currentHOLevel = nullptr;

    // Starting the new-game block writes the profile at once and clears the pending save.
    setVariable("SAVE_OWED", "true");
    markBlockStarted("box_item 49");
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(game->savePending);

    // Leaving the game (quit to the menu) ends the session at once, before the
    // Game itself is deleted at the end of the frame.
    gameSession().runningSession = nullptr;
    EXPECT_EQ(gameSession().runningSession, nullptr);
    // Put back so that endGame has a session to clear. Otherwise the null check after it would
    // prove nothing.
    gameSession().runningSession = game;
    EXPECT_EQ(gameSession().runningSession, game);
    endGame();
    EXPECT_EQ(gameSession().runningSession, nullptr);
    EXPECT_EQ(currentGame(), nullptr);
    EXPECT_EQ(gameSession().currentScreen, nullptr);
}
