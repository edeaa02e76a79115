/*
 * Runs small action scripts against a loaded location and compares what they leave behind: game
 * state, scheduled delays, the current screen and the log. Most tests call freshHall() to start
 * from a clean hall, pass a scope entity and an action list to run(), and then read effects(), a
 * single string that sums up the changes. Delayed results show only after wait(), and entities of
 * a location that was left go at the end of a frame(), so the order of these calls matters. A
 * result of 0 marks a list cut short by a portal or by the loss of its scope; a delay still gives
 * 1.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "engine/display/Tween.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/PersistentInt.h"
#include "game/script/ActionInterpreter.h"
#include "game/script/SectionEntity.h"
#include "game/script/SpeechEntity.h"
#include "game/script/StoryBlockEntities.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "tests/game/script/ActionTestSupport.h"
#include "tests/support/DisplayFixture.h"

using QV::String;
using QV::test::ScriptRunFixture;
using QV::test::text;

namespace {

// A location whose "hall" block holds an element of every kind the actions
// address; "cellar" follows "hall" in the story.
constexpr const char* kHall = R"(<screen><location>
  <block id="hall">
    <object name="lamp" id="door"/>
    <object name="door" id="d1"><state id="open"/></object>
    <section id="greet">
      <requirement type="session" id="MET" value="false"/>
      <goal value="greeted"/>
      <passed><goal value="passed"/></passed>
      <failed><goal value="failed"/></failed>
    </section>
    <section id="leave"><portal target="cellar"/><passed><goal value="passed"/></passed></section>
    <section id="loop"><goal value="spin"/><setSection id="loop"/></section>
    <startBlock id="go" blockId="cellar"><goal value="startActions"/></startBlock>
    <exitBlock id="peek" blockId="cellar"><goal value="exitActions"/></exitBlock>
    <completeBlock id="done" blockId="hall"><goal value="completeActions"/></completeBlock>
    <enterScreen id="first" repeat="false"><goal value="firstVisit"/></enterScreen>
    <enterScreen id="every"><goal value="visit"/></enterScreen>
    <message id="hello"/><fade id="dim"/><cutscene id="film"/><dialog id="chat"/><audio id="music"/>
    <tutorial id="help" src="help"/>
    <interaction id="lever" type="pump"><source><setObject id="d1"/></source></interaction><HOLevel id="desk"/><speech id="talk"/>
    <minigame id="puzzle"/>
    <window id="closeup" src="closeup"><content><interaction id="knob" type="pump"><source><setObject id="d1"/></source></interaction><object name="box"><state id="open"/></object></content></window>
    <closeWindow id="shut"><source><w id="closeup"/></source></closeWindow>
  </block>
  <block id="cellar"><enterScreen id="down"><goal value="cellarVisit"/></enterScreen></block>
</location></screen>)";

// The connection from hall to cellar is what makes completing the hall start the cellar.
constexpr const char* kLevels = R"(<block id="hall"><connections><c id="cellar"/></connections></block>
<block id="cellar"/>)";

class ActionInterpreterTest : public ScriptRunFixture {
protected:
    // A new visit of the hall with only its block started.
    void freshHall() {
        // The HUD's item counts belong to one game.
        endGame();
        resetGameState();
        // The mark comes after the reset, which would wipe it, and before the location is shown,
        // because the hall's block has to count as started when it is loaded.
        markBlockStarted("hall");
        // The session outlives a single case, and one row below puts a key in hand, so the cursor
        // is emptied for the next.
        gameSession().cursorName = "";
        showLocation("hall", kHall, kLevels);
        // Loading writes to the log too; clearing it here leaves only the lines of the run for the
        // checks that count them.
        log.clear();
    }
    // Looked up anew on each call, since showing the location again builds new entities and a kept
    // pointer would go stale.
    XMLEntity* hall() { return entity("block", "hall"); }
};

// One case of the table: setup runs on the fresh hall before the actions, and effects is compared
// straight after them. With a waitMs above 0, effectsAfter is compared once that time has passed.
// An empty logLine means that the log is not looked at.
struct Row {
    const char* label;
    const char* actions;
    int32_t result;
    const char* effects;
    std::function<void()> setup = {};
    uint32_t waitMs = 0;
    const char* effectsAfter = "";
    const char* logLine = "";
};

}  // namespace

// The second row shows how the waiting cases work: A is set, the delay ends the list so that B
// never is, and the child is held back as pending=1 and delays=1. After 500 ms both counts are
// gone and goal:late has appeared. In this table the result is 1 unless a portal suspends the
// list.
TEST_F(ActionInterpreterTest, EachActionListChangesTheGameStateAndTheSession) {
    // In the effects strings A=true is a session variable, goal:x an added goal, removed:x a
    // removed one, coin#1 a stored count and at:cellar the screen arrived at. An empty string
    // means that nothing changed. For example, the row with a stored total of 5 still ends with
    // coin_TOTAL#5, although its action gives 3.
    const std::vector<Row> rows = {
        {"session sets variables, true when no value is given",
         R"(<a><session id="A"/><session id="B" value="no"/></a>)", 1, "save due+3000 A=true B=no"},
        {"a delay ends the list; its children run when it is over",
         R"(<a><session id="A"/><delay time="500"><goal value="late"/></delay><session id="B"/></a>)",
         1,
         "pending=1 save due+3000 delays=1 A=true",
         {},
         500,
         "save due+3000 A=true goal:late"},
        {"lockInput holds the game's input for the delay",
         R"(<a><delay time="200" lockInput="true"><session id="C"/></delay></a>)",
         1,
         "pending=1 lock=1 delays=1",
         {},
         200,
         "save due+3000 C=true"},
        {"a time that is no number waits for the next timer step",
         R"(<a><delay time="soon"><session id="C"/></delay></a>)",
         1,
         "pending=1 delays=1",
         {},
         100,
         "save due+3000 C=true"},
        {"a negative time is taken as 0 rather than a wait of weeks",
         R"(<a><delay time="-5" lockInput="true"><session id="C"/></delay></a>)",
         1,
         "pending=1 lock=1 delays=1",
         {},
         100,
         "save due+3000 C=true",
         "Delay time below 0 taken as 0: -5"},
        {"a delay inside open ends only the open's list",
         R"(<a><open><delay time="100"><session id="LATE"/></delay><session id="NEVER"/></open><session id="AFTER"/></a>)",
         1,
         "pending=1 save due+3000 delays=1 AFTER=true",
         {},
         100,
         "save due+3000 AFTER=true LATE=true"},
        {"sublevel runs its children in place",
         R"(<a><sublevel><goal value="inner"/></sublevel><goal value="outer"/></a>)", 1, "save goal:inner goal:outer"},
        {"consecutive items are taken at once and the found-item queue's pending operation is released",
         R"(<a><item id="key"/><item id="coin" total="3"/><session id="X"/></a>)", 1,
         "save due+3000 X=true coin#1 coin_REMOVED#0 coin_TOTAL#3 key#1"},
        {"a stored total stays; null and 0 store none",
         R"(<a><item id="coin" total="3"/><item id="a" total="null"/><item id="b" total="0"/></a>)", 1,
         "save a#1 b#1 coin#1 coin_REMOVED#0 coin_TOTAL#5", [] { PersistentInt stored("coin_TOTAL", 5); }},
        {"removing an item never added changes nothing, so no save is owed", R"(<a><item id="key" remove="true"/></a>)",
         1, ""},
        {"a held item is removed and counted as used up",
         R"(<a><item id="key"/><session id="A"/><item id="key" remove="true"/></a>)", 1,
         "save due+3000 A=true key#0 key_REMOVED#1"},
        {"an item then a goal removal", R"(<a><item id="key"/><goal id="g1" remove="true"/></a>)", 1,
         "save key#1 removed:g1"},
        {"a batch ended by a removal keeps the item it announced",
         R"(<a><item id="key"/><item id="old" remove="true"/></a>)", 1, "save key#1"},
        {"items after a removal form a batch of their own",
         R"(<a><item id="old" remove="true"/><item id="key"/><item id="coin" silent="true"/></a>)", 1,
         "save coin#1 key#1"},
        {"goals are added and removed",
         R"(<a><goal id="x" value="findKey" screen="hall" target="door"/><goal id="findKey" remove="true"/></a>)", 1,
         "save goal:findKey removed:findKey"},
        {"a section that passes runs its actions, then passed",
         R"(<a><setSection id="greet"/><goal value="next"/></a>)", 1, "save goal:greeted goal:passed goal:next"},
        {"a section that fails runs failed", R"(<a><setSection id="greet"/><goal value="next"/></a>)", 1,
         "save MET=true goal:failed goal:next", [] { setVariable("MET", "true"); }},
        {"a section suspended by its portal suspends the list",
         R"(<a><setSection id="leave"/><goal value="next"/></a>)", 0, "save at:cellar"},
        {"startStartBlock records the block, enables it, then runs its children",
         R"(<a><startStartBlock id="go"/></a>)", 1, "save goal:cellarVisit goal:startActions started:cellar"},
        {"startExitBlock enables the block for this visit only", R"(<a><startExitBlock id="peek"/></a>)", 1,
         "save goal:cellarVisit goal:exitActions"},
        {"startCompleteBlock completes the block, starts what follows, saves, then runs its children",
         R"(<a><startCompleteBlock id="done"/></a>)", 1,
         "save due+3000 goal:cellarVisit goal:completeActions started:cellar unstarted:hall complete:hall"},
        {"startCompleteBlock without a match only brings the blocks in line with the story",
         R"(<a><startCompleteBlock id="nope"/></a>)", 1, "save goal:cellarVisit started:cellar",
         [] { markBlockStarted("cellar"); }},
        {"lockHeldItem", R"(<a><lockHeldItem/></a>)", 1, "keep"},
        {"a portal leaves at once and suspends the list", R"(<a><portal target="cellar"/><goal value="never"/></a>)", 0,
         "save at:cellar"},
        {"a portal to the end suspends the list", R"(<a><portal target="end"/><goal value="never"/></a>)", 0, ""},
        {"a walking portal switches once faded out",
         R"(<a><portal target="cellar" effect="fadeOut"/><goal value="never"/></a>)",
         0,
         "",
         {},
         500,
         "at:cellar"},
        {"openWindow keeps a held item in hand; a window without art gives its operation back",
         R"(<a><openWindow id="closeup"/></a>)", 1, "keep", [] { gameSession().cursorName = "key"; }, 0, "",
         "ERROR: The window 'closeup' has no art."},
        {"actions on elements not built yet log and go on",
         R"(<a><startCutscene id="film"/><startDialog id="chat"/>
            <startTutorial id="help"/><startInteraction id="lever"/><startHOLevel id="desk"/>
            <startSpeech id="talk"/><startGame id="puzzle"/><closeWindow id="closeup"/><startCloseWindow id="shut"/>
            <cinematic/><goal value="after"/></a>)",
         1,
         "save goal:after",
         {},
         0,
         "",
         "Unable to load art: data//swf//tutorial//help.qvf"},
        {"actions whose target is missing do nothing",
         R"(<a><showMessage id="nobody"/><startFade id="x"/><openWindow id="x"/><setSection id="x"/>
            <setState object="x"/><startStartBlock id="x"/><startCompleteBlock id="x"/><goal value="after"/></a>)",
         1, "save goal:after"},
        {"unknown names, requirement and task do nothing",
         R"(<a><requirement type="session" id="A"/><task id="t"/><failed/><Session id="A"/><goal value="after"/></a>)",
         1, "save goal:after"},
        {"dialogue lines without a dialogue are refused",
         R"(<a><dialogText/><dialogOption/><goal value="after"/></a>)",
         1,
         "save goal:after",
         {},
         0,
         "",
         "ERROR: No dialogue is running."},
    };
    for (const Row& row : rows) {
        // Adds the row's label to any failure below, which would otherwise not tell which row it
        // came from.
        SCOPED_TRACE(row.label);
        freshHall();
        // An empty std::function tests as false, so rows without a setup skip this. It must follow
        // freshHall(), whose reset would undo it.
        if (row.setup) row.setup();
        EXPECT_EQ(run(hall(), row.actions), row.result);
        EXPECT_EQ(effects(), row.effects);
        if (row.waitMs) {
            wait(row.waitMs);
            EXPECT_EQ(effects(), row.effectsAfter);
        }
        // Looks at the first character, so the default empty string skips the check. The log
        // covers the wait as well, since it was last cleared in freshHall().
        if (*row.logLine) {
            EXPECT_TRUE(log.contains(row.logLine)) << row.logLine;
        }
    }
}

TEST_F(ActionInterpreterTest, EveryActionIsTracedAndEveryElementNotBuiltYetIsNamed) {
    freshHall();
    run(hall(), R"(<a><startCutscene id="film"/><startDialog id="chat"/>
        <startTutorial id="help"/><startInteraction id="lever"/><startHOLevel id="desk"/>
        <startSpeech id="talk"/><startGame id="puzzle"/><openWindow id="closeup"/><closeWindow id="closeup"/>
        <cinematic/></a>)");
    // The tutorial and the lever's interaction each ask for art that the test does not provide,
    // and each miss is logged a single time.
    for (const char* line : {"Unable to load art: data//swf//tutorial//help.qvf",
                             "Unable to load art: basement_drawer.qvf"})
        EXPECT_EQ(log.count(line), 1) << line;
    // The letterbox's bars are on the game.
    EXPECT_TRUE(game->cinematicBars.letterboxBlocker);
    // One line for each of the ten actions in the list. The text is compared letter for letter, so
    // its spelling has to stay the same as in the logged message.
    EXPECT_EQ(log.count("About to evluate node"), 10);
    EXPECT_EQ(log.count("Evaluating: startSpeech"), 1);
    // The speech becomes the game's current one before it starts.
    EXPECT_EQ(game->currentSpeech, entity("speech", "talk"));
}

TEST_F(ActionInterpreterTest, ObjectsAreMatchedByNameAndWindowsReachIntoTheirContent) {
    freshHall();
    // The object whose id is "door" is the lamp: the search goes on to the one named "door".
    run(hall(), R"(<a><setState object="door" id="open"/></a>)");
    // Keeps the lines that begin with "object: ", in the order in which the search met the
    // objects; rfind with position 0 is a test for a prefix.
    std::vector<std::string> traced;
    for (const std::string& line : log.lines())
        if (line.rfind("object: ", 0) == 0) traced.push_back(line);
    EXPECT_EQ(traced, (std::vector<std::string>{"object: lamp", "object: door"}));
    // The lamp was looked at but not changed: the state is set once, on the second object.
    EXPECT_EQ(log.count("state: open"), 1);

    // In a window: the content's own objects first; "state" is only traced.
    log.clear();
    run(hall(), R"(<a><setState window="closeup" objectId="box" state="s1" id="open"/></a>)");
    // Here objectId names the object and id the state to set, while the value of state turns up
    // only in this trace line.
    EXPECT_EQ(log.count("src nodes: s1"), 1);
    EXPECT_EQ(log.count("object: box"), 1);
    EXPECT_EQ(log.count("state: open"), 1);

    // The content reaches its own interactions and its ancestors'; an unknown window reaches none.
    log.clear();
    run(hall(), R"(<a><startInteraction window="closeup" id="knob"/><startInteraction window="closeup" id="lever"/>
                   <startInteraction window="nowhere" id="knob"/><startInteraction id="knob"/></a>)");
    // The knob is found in the window's content and the lever through the hall around it. The
    // other two calls find nothing: there is no window "nowhere", and a search from the hall
    // itself does not go down into a window.
    EXPECT_EQ(log.count("Unable to load art: basement_drawer.qvf"), 2);
    log.clear();
    run(hall(), R"(<a><setState window="nowhere" object="door"/></a>)");
    // The hall does have an object named door, so the empty trace shows that an unknown window
    // does not fall back to the scope's own objects.
    EXPECT_FALSE(log.contains("object: "));
}

TEST_F(ActionInterpreterTest, ARunStartsAtItsIndexAndNeedsALiveScope) {
    freshHall();
    // The test owns the parsed list and hands out a plain pointer, so the list has to outlive the
    // runs below.
    std::unique_ptr<QV::XML> list = tables.parse(R"(<a><goal value="one"/><goal value="two"/></a>)");
    // The index counts from 0, so starting at 1 skips the first goal.
    EXPECT_EQ(evaluateActions(hall(), list.get(), 1), 1);
    EXPECT_EQ(effects(), "save goal:two");
    // A missing scope, a missing list and a scope that is no longer alive all give 1, the same
    // result as a list that ran to its end. Only the unchanged effects at the end show that
    // nothing was run.
    EXPECT_EQ(evaluateActions(nullptr, list.get(), 0), 1);
    EXPECT_EQ(evaluateActions(hall(), nullptr, 0), 1);
    hall()->alive = false;
    EXPECT_EQ(evaluateActions(hall(), list.get(), 0), 1);
    // The flag is only borrowed for the check; the hall is a living entity again for whatever
    // follows.
    hall()->alive = true;
    EXPECT_EQ(effects(), "save goal:two");
}

namespace {

// A block that takes one of its children with it when it is disabled.
class DroppingBlock : public BlockEntity {
public:
    void disable() override {
        // Tested before the base class runs, so that the child is dropped only by a call that
        // finds the block enabled, and not from an empty list.
        if (isEnabled && !children.empty()) {
            XMLEntity* doomed = children[0];
            // The child leaves the list before it is deleted, so that the base disable() below
            // never meets a dead pointer in it.
            children.removeAt(0);
            delete doomed;
        }
        BlockEntity::disable();
    }
};

}  // namespace

TEST_F(ActionInterpreterTest, ARunWhoseScopeIsDestroyedStopsAfterThatAction) {
    auto row = std::make_unique<EntityTypeRecord>();
    row->name = "block";
    row->creator = &createEntity<DroppingBlock>;
    // Goes in at the front, so that this record is found ahead of the usual one of the same name.
    // It has to be there before showLocation(), which builds the entities from the table.
    entityTypeTable().insertAt(0, std::move(row));
    resetGameState();
    markBlockStarted("vault");
    showLocation("vault",
                 R"(<screen><location>
                      <block id="vault"><section id="inner"/></block>
                      <completeBlock id="done" blockId="vault"/>
                    </location></screen>)");
    // effects() names the current screen when it is not the base one. Making the vault the base
    // keeps at:vault out of the string compared below.
    baseScreen = "vault";
    // Completing the vault disables it, and it drops the section.
    XMLEntity* section = entity("section", "inner");
    // The scope is the very section that the action destroys: completing the vault disables it,
    // the block deletes its first child, and the run stops with 0 before the goal. From here on
    // the pointer must not be used.
    EXPECT_EQ(run(section, R"(<a><startCompleteBlock id="done"/><goal value="never"/></a>)"), 0);
    EXPECT_EQ(effects(), "save due+3000 unstarted:vault complete:vault");
}

TEST_F(ActionInterpreterTest, ADelayCancelledWithItsLocationNeverEnds) {
    freshHall();
    run(hall(), R"(<a><delay time="300" lockInput="true"><goal value="late"/></delay></a>)");
    EXPECT_EQ(effects(), "pending=1 lock=1 delays=1");
    game->showScreen("cellar");
    frame();
    // Leaving resets the counts; destroying the old location's entities cancels the call.
    game->clearSavePending();
    EXPECT_EQ(effects(), "at:cellar");
    // Well past the 300 ms of the delay, so a call that was still scheduled would have added its
    // goal by now.
    wait(1000);
    EXPECT_EQ(effects(), "at:cellar");
}

TEST_F(ActionInterpreterTest, ADelayStartsFromTheFrozenClockAndWaitsWhileItIsPaused) {
    freshHall();
    // Paused before the run, so the delay takes its starting time from a clock that stands still,
    // and the 1000 ms below use up none of its 200.
    QV::EngineClock::pause();
    run(hall(), R"(<a><delay time="200"><goal value="late"/></delay></a>)");
    wait(1000);
    EXPECT_EQ(effects(), "pending=1 delays=1");
    QV::EngineClock::resume();
    // The full 200 ms are still owed after the clock resumes.
    wait(200);
    EXPECT_EQ(effects(), "save due+3000 goal:late");
}

TEST_F(ActionInterpreterTest, AZoomingPortalGrowsTheLocationAboutThePointerThenFadesTheNextIn) {
    freshHall();
    gameSession().pointerX = 100.0f;
    gameSession().pointerY = 50.0f;
    QV::DisplayObjectContainer* layer = gameSession().currentScreen->getDisplayContainer();
    ASSERT_TRUE(layer);
    // The result is 0 at once, although the screen changes only when the zoom is over.
    EXPECT_EQ(run(hall(), R"(<a><portal target="cellar" effect="zoomIn"/><goal value="never"/></a>)"), 0);
    EXPECT_EQ(text(hall()->portalTarget), "cellar");
    wait(500);
    // Scaling by 1.1 about the pointer at (100, 50) has to leave that point in place: x moves by
    // 100 - 1.1 * 100 = -10 and y by 50 - 1.1 * 50 = -5.
    EXPECT_NEAR(layer->getScaleX(), 1.1f, 0.01f);
    EXPECT_NEAR(layer->localMatrix.tx, -10.0f, 0.5f);
    EXPECT_NEAR(layer->localMatrix.ty, -5.0f, 0.5f);
    EXPECT_EQ(text(gameSession().currentScreen->getScreenId()), "hall");
    wait(500);
    ASSERT_EQ(text(gameSession().currentScreen->getScreenId()), "cellar");
    EXPECT_EQ(effects(), "save at:cellar");
}

TEST_F(ActionInterpreterTest, AZoomEndsOnTheTargetFadingIn) {
    // With art and a script of its own, the cellar arrives with a container whose alpha can be
    // followed.
    addLocationArt("cellar");
    freshHall();
    writeScript("cellar", "<screen><location/></screen>");
    run(hall(), R"(<a><portal target="cellar" effect="zoomIn"/></a>)");
    wait(1000);
    ASSERT_EQ(text(gameSession().currentScreen->getScreenId()), "cellar");
    QV::DisplayObjectContainer* arrived = gameSession().currentScreen->getDisplayContainer();
    ASSERT_TRUE(arrived);
    // The 1000 ms end shortly after the switch, early in the fade; another 600 ms are enough to
    // finish it.
    EXPECT_LT(arrived->alpha, 0.5f);
    wait(600);
    EXPECT_FLOAT_EQ(arrived->alpha, 1.0f);
}

TEST_F(ActionInterpreterTest, ShakeSessionsShakeTheLocationAndSetTheirVariable) {
    // Builds an overlay whose child named "shake" holds an object at (7, -3). That position is the
    // offset the location is expected to take on, so the numbers here and in the last two checks
    // belong together.
    art.add("data//swf//GUI_ScreenShake.qvf", [] {
        auto* overlay = new QV::Sprite();
        auto* motion = new QV::Sprite();
        motion->name = "shake";
        auto* first = new QV::DisplayObject();
        first->setPosition(7.0f, -3.0f);
        motion->addChild(first);
        overlay->addChild(motion);
        return overlay;
    });
    freshHall();
    QV::DisplayObjectContainer* layer = gameSession().currentScreen->getDisplayContainer();
    ASSERT_TRUE(layer);
    // The overlays are added behind the existing children, so this count is also the index of the
    // first of them.
    int32_t before = layer->children.count();
    EXPECT_EQ(run(hall(), R"(<a><session id="SHAKE_SCREEN"/><session id="SHAKE_ELEVATOR"/></a>)"), 1);
    EXPECT_EQ(effects(), "save due+3000 SHAKE_ELEVATOR=true SHAKE_SCREEN=true");
    // "elevator" is not the elevator's own kind: both play the plain shake.
    ASSERT_EQ(layer->children.count(), before + 2);
    QV::DisplayObject* overlay = layer->getChildAt(before);
    // The overlay serves as a source of motion and is not meant to be seen: it is fully
    // transparent and takes no pointer events away from the location.
    EXPECT_EQ(overlay->mouseEnabled, 0);
    EXPECT_FLOAT_EQ(overlay->alpha, 0.0f);
    frame();
    // The offset is copied in the next frame and not added up: two overlays are running, yet the
    // location stands at (7, -3) and not at (14, -6).
    EXPECT_FLOAT_EQ(layer->localMatrix.tx, 7.0f);
    EXPECT_FLOAT_EQ(layer->localMatrix.ty, -3.0f);
}

TEST_F(ActionInterpreterTest, ASectionThatRunsItselfIsCutOff) {
    freshHall();
    // The loop section adds a goal and then sets itself again. The nesting limit breaks this off,
    // and the outer list still goes on to its next action, hence the result 1.
    EXPECT_EQ(run(hall(), R"(<a><setSection id="loop"/><goal value="after"/></a>)"), 1);
    EXPECT_TRUE(log.contains("nested too deeply"));
    QV::Array<Goal> goals = getGoals();
    ASSERT_GT(goals.count(), 2);
    // The exact depth is left open; the count only has to stay well below what an unlimited
    // recursion would give.
    EXPECT_LT(goals.count(), 100);
    EXPECT_EQ(text(goals[goals.count() - 1].value), "after");
}

TEST_F(ActionInterpreterTest, AnUnknownActionRunsNothingAndItsNameIsLoggedOncePerLocation) {
    endGame();
    markBlockStarted("attic");
    // The misspelt names are deliberate. startFdae stands both in the visit's actions and in the
    // start block, so it is met on loading and again in each later run.
    const std::string attic = R"(<screen><location><block id="attic">
      <enterScreen id="look"><startFdae id="dim"/><goal value="looked"/></enterScreen>
      <startBlock id="again" blockId="attic"><startFdae id="dim"/><shwoMessage id="hi"/><goal value="again"/></startBlock>
      <section id="check"><goal value="own"/><passed><goal value="passed"/></passed><failed/></section>
    </block></location></screen>)";
    const auto unknownLines = [this] {
        std::vector<std::string> found;
        for (const std::string& l : log.lines())
            if (l.rfind("ERROR: Unknown script action", 0) == 0) found.push_back(l);
        return found;
    };
    showLocation("attic", attic);
    // Showing the location already ran the enterScreen actions, and with them the first unknown
    // name.
    EXPECT_EQ(unknownLines(), std::vector<std::string>{"ERROR: Unknown script action \"startFdae\" does nothing."});
    // Run again and again in the same location, each name stays one line; the
    // actions around it run, and a section's parts are no actions to report.
    run(entity("block", "attic"),
        R"(<a><startStartBlock id="again"/><startStartBlock id="again"/><setSection id="check"/></a>)");
    EXPECT_EQ(effects(), "save at:attic goal:again goal:again goal:own goal:passed");
    // startFdae has now been met three times and shwoMessage twice, yet each has one line, in the
    // order of their first appearance.
    EXPECT_EQ(unknownLines(), (std::vector<std::string>{"ERROR: Unknown script action \"startFdae\" does nothing.",
                                                        "ERROR: Unknown script action \"shwoMessage\" does nothing."}));
    // The next visit loads the script anew and tells it again.
    log.clear();
    game->showScreen("attic");
    frame();
    // Only the visit's actions ran this time, so only the name they contain is told again.
    EXPECT_EQ(unknownLines(), std::vector<std::string>{"ERROR: Unknown script action \"startFdae\" does nothing."});
}

TEST_F(ActionInterpreterTest, WithoutARunningGameEveryActionIsHarmless) {
    freshHall();
    // Takes away the session's pointer to the game, not the game itself, so the location stays
    // loaded and the pointer can be put back further down.
    gameSession().runningSession = nullptr;
    EXPECT_EQ(
        run(hall(), R"(<a><item id="key"/><item id="old" remove="true"/><session id="A"/><openWindow id="closeup"/>
        <startCompleteBlock id="done"/><dialogText/><cinematic/><startSpeech id="talk"/><setSection id="greet"/>
        <portal target="cellar"/><goal value="never"/></a>)"),
        0);
    // The delay is scheduled and ends while there is still no running game, and its goal is added
    // all the same.
    EXPECT_EQ(run(hall(), R"(<a><delay time="100"><goal value="late"/></delay></a>)"), 1);
    wait(100);
    gameSession().runningSession = game;
    game->clearSavePending();
    // Without the game's story graph, completing the hall starts nothing.
    EXPECT_EQ(effects(), "A=true goal:completeActions goal:greeted goal:passed goal:late unstarted:hall complete:hall");
}

TEST_F(ActionInterpreterTest, AFoundItemIsHeldAtOnceAndTheAutosaveGoesOn) {
    freshHall();
    QV::test::EventLog events;
    events.watch(game->hud, "hud", {HUD_EVENT_POPUP_CLOSED});
    // The key's actions announce the coin, which is taken after the key, once
    // the wrapper of its element from that inner run has gone.
    run(hall(), R"(<a><item id="key"><goal value="tookKey"/><item id="coin"><goal value="tookCoin"/></item></item>
                   <item id="gem" silent="true"><goal value="never"/></item></a>)");
    // The silent gem is counted, but its children do not run, so goal:never is missing. The counts
    // are listed by name and do not show the order of taking; the two goals do.
    EXPECT_EQ(effects(), "save coin#1 gem#1 key#1 goal:tookKey goal:tookCoin");
    // Once for the key and the coin it brought, once for the gem.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"hud 12006", "hud 12006"}));
    for (const char* id : {"key", "coin", "gem"}) {
        EXPECT_TRUE(hasInventoryItem(id)) << id;
        EXPECT_TRUE(game->hud->hasItem(id)) << id;
    }
    // Parsed once and checked twice: it is met while the key is held and fails after the last copy
    // is gone.
    std::unique_ptr<QV::XML> needsKey = tables.parse(R"(<s><requirement type="item" id="key" value="true"/></s>)");
    EXPECT_TRUE(checkRequirements(needsKey.get()));

    // Nothing holds the autosave back once it is due.
    int before = saves;
    wait(3000);
    EXPECT_EQ(saves, before + 1);
    EXPECT_FALSE(game->savePending);

    // A second copy, then both used up: the slot goes with the last.
    run(hall(), R"(<a><item id="key"/></a>)");
    // Taking a held item again raises its count, so the first removal below leaves one copy and
    // the slot stays.
    EXPECT_EQ(game->hud->itemCount("key"), 2);
    run(hall(), R"(<a><item id="key" remove="true"/></a>)");
    EXPECT_TRUE(game->hud->hasItem("key"));
    run(hall(), R"(<a><item id="key" remove="true"/></a>)");
    EXPECT_FALSE(game->hud->hasItem("key"));
    EXPECT_FALSE(hasInventoryItem("key"));
    EXPECT_TRUE(isItemUsed("key"));
    EXPECT_FALSE(checkRequirements(needsKey.get()));
    // Each operation that was begun for an item has been ended again; one left open would hold
    // back the autosave.
    EXPECT_EQ(game->pendingOperations, 0u);
}

TEST_F(ActionInterpreterTest, RunningDelaysAreTheOnesStillScheduled) {
    freshHall();
    // The yard's block is called "hall" on purpose: freshHall() has marked that id as started, so
    // the block is enabled on arrival and its enterScreen begins the delay.
    writeScript("yard", R"(<screen><location><block id="hall">
        <enterScreen id="arrive"><delay time="500"><goal value="late"/></delay></enterScreen>
      </block></location></screen>)");
    addLocationArt("yard");
    game->showScreen("yard");
    // Counted without a frame in between, because the actions of the visit run inside
    // showScreen().
    EXPECT_EQ(gameSession().pendingDelays, 1);
    // The hall's entities go at the end of the frame; the yard's delay still runs.
    frame();
    EXPECT_EQ(gameSession().pendingDelays, 1);
    wait(500);
    EXPECT_EQ(gameSession().pendingDelays, 0);
    EXPECT_EQ(text(getGoals()[static_cast<int32_t>(getGoals().count()) - 1].value), "late");

    // A delay whose location goes before it ends no longer counts.
    game->showScreen("yard");
    EXPECT_EQ(gameSession().pendingDelays, 1);
    game->showScreen("hall");
    frame();
    // The yard's delay was cancelled along with its entities, so the count drops although its 500
    // ms never ran out.
    EXPECT_EQ(gameSession().pendingDelays, 0);
}
