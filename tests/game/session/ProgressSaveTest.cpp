/*
 * Checks which changes of the game's state reach the saved profile, and when. A case makes a
 * change by click or script, lets time pass, compares the number of saves, and reads the profile
 * back so that the getters answer from what was written. The first fixture asks whether a change
 * is saved at all; the second asks how changes move the time at which the save falls due.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/display/DisplayObjectContainer.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/PersistentInt.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "tests/support/session/SessionKit.h"

using QV::test::SessionKit;
using QV::test::text;

namespace {

class ProgressSaveTest : public SessionKit {};

// Each change is written by the autosave: nothing else saves meanwhile.
TEST_F(ProgressSaveTest, EachChangeOfSavedStateReachesTheProfileWithinTheAutosavesDelay) {
    writeLocation("hall", R"(<screen><location><block id="start">
        <object name="door"><state id="shut"/><state id="open"/></object>
      </block></location></screen>)",
                  {{"door", 100, 200, 80, 160},
                   {"HICO_7", 400, 300, 40, 40},
                   {"HICO_OBJ_7", 400, 300, 40, 40},
                   {"HICO_8", 600, 300, 40, 40},
                   {"HICO_OBJ_8", 600, 300, 40, 40}});
    startGame("hall", "start");
    // Lets the save owed by entering the location go out first, so that the first row does not
    // count it as its own.
    wait(100);
    // A saved object state is looked up by the object and the name of the location's art, so the
    // name is kept for the last row.
    const QV::String location = gameSession().currentScreen->getDisplayContainer()->name;
    struct Row {
        const char* change;
        std::function<void()> make;
        std::function<void()> expectRead;
    };
    // The rows share one game and build on each other: the first find makes HICO_COUNT 1 and the
    // second makes it 2, so their order matters. The saved door state joins the block's id and the
    // state's id, as in "start_open".
    const Row rows[] = {
        {"a collectible found",
         [&] { click("HICO_7"); },
         [] {
             EXPECT_TRUE(isCollectibleFound("HICO_7"));
             EXPECT_EQ(PersistentInt("HICO_COUNT", 0).getValue(), 1);
         }},
        {"a collectible found in the bonus chapter",
         [&] {
             setVariable("BONUS_CHAPTER", "true");
             click("HICO_8");
         },
         [] {
             EXPECT_TRUE(isCollectibleFound("HICO_8"));
             EXPECT_EQ(PersistentInt("HICO_COUNT", 0).getValue(), 2);
         }},
        {"a state set by script",
         [&] { run(R"(<a><setState object="door" id="open"/></a>)", entity("block", "start")); },
         [&] { EXPECT_EQ(text(getScreenValue("door", location)), "start_open"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        int savesBefore = saves;
        row.make();
        EXPECT_EQ(game->pendingOperations, 0u);
        wait(3100);
        EXPECT_GT(saves, savesBefore);
        // Without reading the profile back, the expectations would be met by the values still in
        // memory even if nothing had been written.
        readSavedProfile();
        row.expectRead();
    }
}

}  // namespace

namespace {

class SaveDueTimeTest : public SessionKit {
protected:
    SaveDueTimeTest() {
        writeLevels(R"(<block id="start"/>)");
        writeLocation("hall", R"(<screen><location><block id="start">
            <object name="door"><state id="shut"/><state id="open"/></object>
            <completeBlock id="done" blockId="start"/>
          </block></location></screen>)",
                      {{"door", 100, 200, 80, 160}});
        startGame("hall", "start");
        // The save the location switch owed is written.
        wait(100);
    }
    // The scripts run on behalf of this block, as if they stood inside it.
    XMLEntity* start() { return entity("block", "start"); }
};

// Found and used-up items owe a save without moving its due time: with
// nothing pending it is written at the next frame, and after a change that
// pushed the due time on, when that time comes.
TEST_F(SaveDueTimeTest, AnItemIsWrittenAtTheNextIdleFrameAndLeavesAnEarlierDueTimeAlone) {
    int before = saves;
    run(R"(<a><item id="brass_key" silent="true"/></a>)", start());
    frame();
    // An exact count: one frame is enough for the item, with no wait for the 3 s delay.
    EXPECT_EQ(saves, before + 1);
    readSavedProfile();
    EXPECT_TRUE(hasInventoryItem("brass_key"));

    run(R"(<a><session id="DRAWER_OPEN"/></a>)", start());
    // Taking the variable's change as time 0, the save is due at 3000 and the item is removed at
    // 1000. Nothing is written by 2900 and one save is there by 3100. Had the removal saved at
    // once, the first check would fail; had it pushed the due time to 4000, the second would.
    wait(1000);
    run(R"(<a><item id="brass_key" remove="true"/></a>)", start());
    wait(1900);
    EXPECT_EQ(saves, before + 1);
    wait(200);
    EXPECT_EQ(saves, before + 2);
    readSavedProfile();
    EXPECT_EQ(getVariable("DRAWER_OPEN"), "true");
    EXPECT_TRUE(isItemUsed("brass_key"));
}

// The script's own save points push the save 3 s on; a change made 1 s
// later (a state set by script) is written with them, 3 s after them.
TEST_F(SaveDueTimeTest, TheScriptsSavePointsPushTheSave3SecondsOn) {
    struct Row {
        const char* point;
        const char* actions;
        // The time the actions need to reach their save point: 0 when they do so at once, 400 for
        // the delay.
        uint32_t runsFor;
        std::function<bool()> saved;
    };
    const Row rows[] = {
        {"a variable set by script", R"(<a><session id="BY_SCRIPT"/></a>)", 0,
         [] { return getVariable("BY_SCRIPT").equals("true"); }},
        {"a delay's end", R"(<a><delay time="400"><goal value="afterDelay"/></delay></a>)", 400,
         [] { return hasGoal("afterDelay"); }},
        {"a completed block", R"(<a><startCompleteBlock id="done"/></a>)", 0,
         [] { return isBlockComplete("start"); }},
    };
    // The states alternate so that each row really changes the door; setting the state it already
    // has would prove nothing.
    const char* states[] = {"open", "shut", "open"};
    int row = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.point);
        int before = saves;
        run(r.actions, start());
        // Moves the start of the count to the save point. For the delay, a save counted from the
        // script's start would come at 3000, before the check at 3300 that still expects none.
        wait(r.runsFor);
        wait(1000);
        run(std::string(R"(<a><setState object="door" id=")") + states[row++] + R"("/></a>)", start());
        wait(1900);
        EXPECT_EQ(saves, before);
        wait(200);
        EXPECT_EQ(saves, before + 1);
        readSavedProfile();
        EXPECT_TRUE(r.saved());
    }
}

}  // namespace
