/*
 * Sets game variables and checks the side effects that follow: screen shakes, journal pages, a won
 * puzzle and profile saves. The fixture hooks runVariableTriggers into a fake session, so a plain
 * setVariable() call stores the value and then runs the triggers. Effects are read back from the
 * session's call counts, the log, the list of loaded shake art and the stored variables. Screen,
 * puzzle and variables are shared program state, which the fixture sets up and puts back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/DeletionQueue.h"
#include "engine/display/Sprite.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/VariableTriggers.h"
#include "game/minigames/Minigame.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "tests/game/FakeSession.h"
#include "tests/game/SessionTestSupport.h"
#include "tests/support/LogCapture.h"

namespace QV::test {
namespace {

// The smallest puzzle that can be the current one; it counts how often it is won.
class RecordingPuzzle : public Minigame {
public:
    RecordingPuzzle() : Minigame(nullptr) {}
    bool win() override {
        ++wins;
        return true;
    }
    bool isReady() override { return true; }
    void getHintKey(String&) override {}
    int wins = 0;
};

std::vector<std::string> listTexts(const StringList& list) {
    std::vector<std::string> out;
    for (const String& s : list) out.emplace_back(s.c_str());
    return out;
}

// The variable the end-of-story save found stored when it ran.
std::string valueAtSave;
// Reads the variable while the save is running, so the test can tell whether the value was stored
// before the save or after it.
void recordSave() { valueAtSave = getVariable("END_OF_HL_G").c_str(); }

// A running game's session and HUD, a current location whose shake overlays
// are art files built in code (each records its file when loaded).
class VariableTriggersTest : public ::testing::Test {
protected:
    VariableTriggersTest() {
        resetGameState();
        // Without this hook setVariable() would store values and none of the effects below would
        // follow.
        session.onVariableSet = &runVariableTriggers;
        for (const char* file : {"GUI_ElevatorShake.qvf", "GUI_ScreenShake_loop.qvf", "GUI_ScreenShake.qvf"}) {
            std::string path = std::string("data//swf//") + file;
            art.add(path, [this, file] {
                shakes.emplace_back(file);
                return new Sprite();
            });
        }
        screen = new Screen();
        screen->art = new DisplayObjectContainer();
        gameSession().currentScreen = screen;
    }
    ~VariableTriggersTest() override {
        // The screen is taken out of the session before it is deleted, and the deletion queue is
        // flushed while the session and the art are still alive, since members are destroyed after
        // this body.
        gameSession().currentScreen = nullptr;
        delete screen->entityPart();
        flushDeletions();
        gameSession().currentMinigame = nullptr;
        resetGameState();
    }

    FakeSession session;
    ArtBook art;
    LogCapture log;
    Screen* screen = nullptr;
    std::vector<std::string> shakes;
};

struct ShakeCase {
    const char* name;
    const char* value;
    std::vector<std::string> shakes;
};

TEST_F(VariableTriggersTest, ShakeSwitchesPlayTheirKindAndEveryValueIsStoredFirst) {
    // RV_FINAL_ESCAPE answers to the exact text "true" alone. SCREEN_SHAKE plays the plain shake
    // for a value it does not know, and a similar name such as SHAKE plays nothing.
    const ShakeCase cases[] = {
        {"RV_FINAL_ESCAPE", "false", {}},
        {"RV_FINAL_ESCAPE", "TRUE", {}},
        {"RV_FINAL_ESCAPE", "true", {"GUI_ScreenShake_loop.qvf"}},
        {"SCREEN_SHAKE", "SHAKE_ELEVATOR", {"GUI_ElevatorShake.qvf"}},
        {"SCREEN_SHAKE", "loop", {"GUI_ScreenShake_loop.qvf"}},
        {"SCREEN_SHAKE", "wobble", {"GUI_ScreenShake.qvf"}},
        {"SHAKE", "SHAKE_ELEVATOR", {}},
    };
    for (const ShakeCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        // The list grows with each art load, so it is emptied to hold the shakes of this case
        // alone.
        shakes.clear();
        setVariable(c.name, c.value);
        EXPECT_STREQ(getVariable(c.name).c_str(), c.value);
        EXPECT_EQ(shakes, c.shakes);
    }
    // Seven cases give seven updates, those without a shake included.
    EXPECT_EQ(session.count("updateTasks"), 7) << "the tasks follow every change";
}

TEST_F(VariableTriggersTest, AShakeWithoutALocationOnlyLogs) {
    gameSession().currentScreen = nullptr;
    setVariable("SCREEN_SHAKE", "SHAKE_ELEVATOR");
    EXPECT_TRUE(shakes.empty());
    EXPECT_EQ(log.count("ERROR: Screen inactive."), 1);
    // The value is kept although its effect could not be played.
    EXPECT_STREQ(getVariable("SCREEN_SHAKE").c_str(), "SHAKE_ELEVATOR");
}

TEST_F(VariableTriggersTest, TheFirstPageShowsTheJournalAndEveryPageIsAddedByWhatFollowsTheFirstUnderscore) {
    setVariable("PAGE_2", "true");
    EXPECT_STREQ(getVariable("JOURNAL_ACHIEVED").c_str(), "true");
    EXPECT_EQ(session.count("showJournalButton"), 1);
    // The value does not matter for a page: "false" adds page 62 as well.
    setVariable("PAGE_62", "false");
    setVariable("CH3_PAGE_7", "true");
    setVariable("PAGE_37", "true");
    EXPECT_EQ(session.count("showJournalButton"), 1) << "only the first page announces the journal";
    // What follows the first underscore becomes the page: PAGE_62 gives "62", while CH3_PAGE_7
    // gives "PAGE_7". The list keeps the order in which the pages were added.
    EXPECT_EQ(listTexts(getJournalPages()), (std::vector<std::string>{"2", "62", "PAGE_7", "37"}));
    // Four pages were added and page 37 stays silent, which leaves three notices.
    EXPECT_EQ(session.count("playJournalHintReceived"), 3) << "page 37 comes without the notice";
}

TEST_F(VariableTriggersTest, APageWithoutAHudIsStillAdded) {
    // The missing HUD costs the notice and logs an error, but the page and JOURNAL_ACHIEVED must
    // still be stored.
    session.withHud = false;
    setVariable("PAGE_4", "true");
    EXPECT_TRUE(log.contains("ERROR: Unable to find inventory."));
    EXPECT_EQ(listTexts(getJournalPages()), (std::vector<std::string>{"4"}));
    EXPECT_STREQ(getVariable("JOURNAL_ACHIEVED").c_str(), "true");
}

TEST_F(VariableTriggersTest, ThePhoneCallWinsTheRunningPuzzleOnly) {
    setVariable("LX_PHONE_CALL_MADE", "true");  // no puzzle: only stored
    RecordingPuzzle puzzle;
    gameSession().currentMinigame = &puzzle;
    setVariable("LX_PHONE_CALL_MADE", "false");
    setVariable("LX_PHONE_CALL", "true");
    // Two variables with similar names were set while the puzzle ran, and exactly one of them may
    // win it.
    EXPECT_EQ(puzzle.wins, 1);
    // The puzzle lives on the stack, so the session must let go of it before the test returns.
    gameSession().currentMinigame = nullptr;
}

TEST_F(VariableTriggersTest, TheEndOfStorySwitchesSaveWithTheSwitchAlreadyStored) {
    setVariable("END_OF_HL_G_LX", "true");
    setVariable("END_OF_HL_G", "false");
    // Both switches save, and "false" does so just like "true".
    EXPECT_EQ(session.count("saveProfile"), 2);
    // From here on a save calls recordSave, which looks at the variable at that moment.
    gameSession().profileWriter = &recordSave;
    setVariable("END_OF_HL_G", "later");
    EXPECT_EQ(valueAtSave, "later");
}

}  // namespace
}  // namespace QV::test
