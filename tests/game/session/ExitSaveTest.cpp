#include <gtest/gtest.h>

#include <string>

#include "game/app/GameState.h"
#include "game/app/PersistentInt.h"
#include "game/session/CustomInventory.h"
#include "game/session/FoundItemQueue.h"
#include "game/session/Game.h"
#include "tests/support/session/HudKit.h"

using QV::test::HudKit;
using QV::test::Lines;
using QV::test::text;

namespace {

// A shelf that gives its key once: the key's own actions empty it. A note
// whose closing is part of the step that showed it. A delay that carries a
// step on.
constexpr const char* kExitSaveHall = R"(<screen><location><block id="start">
    <object name="shelf">
      <state id="full"><event type="click">
        <item id="key"><goal value="tookKey"/><setState object="shelf" id="empty"/></item>
      </event></state>
      <state id="empty"/>
    </object>
    <message id="note" text="MSG_NOTE"><close><session id="NOTE_READ"/></close></message>
    <message id="sign" text="MSG_SIGN" type="overClick"><close><session id="SIGN_READ"/></close></message>
  </block></location></screen>)";

class ExitSaveTest : public HudKit {
protected:
    ExitSaveTest() {
        writeItemPicture("key");
        writeLocation("hall", kExitSaveHall, {{"floor", 0, 0, 1024, 600}, {"shelf", 300, 200, 120, 120}});
    }
    XMLEntity* start() { return entity("block", "start"); }
    Lines goals() const {
        Lines out;
        for (const Goal& g : getGoals()) out.push_back(text(g.value));
        return out;
    }
};

TEST_F(ExitSaveTest, AnItemShownAtTheEndIsSavedWithWhatItsLandingDoes) {
    startHall();
    click("shelf");
    ASSERT_TRUE(hud()->foundItems->busy());
    exitProgram();
    EXPECT_EQ(PersistentInt("key", 0).getValue(), 1);
    EXPECT_EQ(goals(), (Lines{"tookKey"}));

    // Continued, the shelf is empty and gives no second key.
    continueGame();
    wait(100);
    click("shelf");
    wait(3000);
    EXPECT_FALSE(hud()->foundItems->busy());
    EXPECT_EQ(hud()->itemCount("key"), 1);
}

TEST_F(ExitSaveTest, AnItemAlreadyFlyingAtTheEndIsSavedWithWhatItsLandingDoes) {
    startHall();
    click("shelf");
    wait(300);
    clickOn(onStage("inventory popup/button1"));
    ASSERT_EQ(hud()->foundItems->phase(), FoundItemQueue::Phase::flying);
    exitProgram();
    EXPECT_EQ(PersistentInt("key", 0).getValue(), 1);
    EXPECT_EQ(goals(), (Lines{"tookKey"}));
}

TEST_F(ExitSaveTest, AMessageBoxShowingAtTheEndIsSavedClosedWithItsCloseActions) {
    startHall();
    run(R"(<a><session id="NOTE_SHOWN"/><showMessage id="note"/></a>)", start());
    wait(500);
    ASSERT_NE(shownMessage(), "");
    exitProgram();
    EXPECT_EQ(getVariable("NOTE_SHOWN"), "true");
    EXPECT_EQ(getVariable("NOTE_READ"), "true");
}

TEST_F(ExitSaveTest, AGoalAloneIsSavedAtTheEnd) {
    startHall();
    wait(100);
    run(R"(<a><goal value="findTheKey"/></a>)", start());
    exitProgram();
    EXPECT_EQ(goals(), (Lines{"findTheKey"}));
}

// A step whose rest waits for a delay cannot end early: no save at the end
// holds its first half, whichever way the game ends.
TEST_F(ExitSaveTest, WhileADelayIsScheduledTheLastWholeSaveStays) {
    for (bool fromThePauseMenu : {false, true}) {
        SCOPED_TRACE(fromThePauseMenu ? "quit from the pause menu" : "the program ends");
        startHall();
        wait(100);
        run(R"(<a><session id="WHOLE"/></a>)", start());
        wait(3100);
        run(R"(<a><session id="HALF"/><delay time="60000"><session id="REST"/></delay></a>)", start());
        if (fromThePauseMenu)
            quitFromThePauseMenu();
        else
            exitProgram();
        EXPECT_EQ(getVariable("WHOLE"), "true");
        EXPECT_EQ(getVariable("HALF"), "false");
        EXPECT_EQ(getVariable("REST"), "false");
    }
}

TEST_F(ExitSaveTest, QuittingFromThePauseMenuSavesTheBoxShowingClosedWithItsCloseActions) {
    startHall();
    // A box that no click closes is still up when the player quits.
    run(R"(<a><session id="SIGN_SHOWN"/><showMessage id="sign"/></a>)", start());
    quitFromThePauseMenu();
    EXPECT_EQ(getVariable("SIGN_SHOWN"), "true");
    EXPECT_EQ(getVariable("SIGN_READ"), "true");
}

}  // namespace
