#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "engine/display/Tooltip.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/script/SceneObjectEntities.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "tests/game/script/SceneTestSupport.h"

using QV::String;
using QV::test::SceneFixture;
using QV::test::text;

namespace {

// The hall: a door with four states, a lamp that can sparkle, an object the
// art lacks, a close-up window and a block that has not started.
constexpr const char* kSceneObjectHall = R"(<screen><location>
  <block id="hall">
    <object name="door" id="d">
      <state id="closed">
        <property name="cursor" value="hand"/>
        <property name="tooltip" value="TIP_DOOR"/>
        <property name="frame" value="closed" check_value="1"/>
        <event type="click"><session id="CLICKS" value="click"/><goal value="clicked"/></event>
        <event type="mouse_over"><goal value="hovered"/></event>
      </state>
      <state id="open">
        <property name="lockInput" value="true"/>
        <property name="frame" value="open"/>
        <event type="frame" value="opened"><goal value="opened"/></event>
        <event type="frame" value="opened"><goal value="openedAgain"/></event>
        <event type="frame" value="25"><goal value="frame25"/></event>
      </state>
      <state id="ajar">
        <property name="frame" value="5" check_value="1"/>
        <property name="lockGame" value="true"/>
      </state>
      <state id="film"><property name="lockInput" value="cinematic"/></state>
    </object>
    <object name="lamp" id="light">
      <state id="off"><property name="visible" value="false"/></state>
      <state id="on">
        <property name="sparkle" value="gold"/>
        <property name="startTime" value="120"/>
        <property name="visible" value="yes"/>
      </state>
      <state id="plain"><property name="sparkle" value="default"/></state>
    </object>
    <object name="ghost"><state id="s"/></object>
    <window id="closeup"><content><object name="box"><state id="shut"/><state id="open"/></object></content></window>
  </block>
  <block id="later"><object name="chest"><state id="a"/></object></block>
</location></screen>)";

class SceneObjectTest : public SceneFixture {
protected:
    SceneObjectTest() {
        QV::test::QvfWriter hall;
        QV::test::QvfSprite& content = hall.sprite("content", 1);
        content.child("door", "door").place(100, 200);
        content.child("lamp", "lamp").place(600, 300);
        content.child("chest", "chest").place(300, 500);
        // The door's timeline: "closed" 0-9, "open" 10-19, "opened" on 20 only, then "rest".
        QV::test::QvfSprite& door = hall.sprite("door", 30).label(0, "closed").label(10, "open");
        door.label(20, "opened").label(21, "rest");
        door.child("panel", "panel").over(0, 30);
        hall.sprite("lamp", 100).child("panel", "bulb").over(0, 100);
        hall.sprite("chest", 1).child("panel", "lid");
        hall.sprite("panel", 1).shape(0).rect(0, 0, 80, 160, {120, 60, 20, 255});
        writeArt("data/swf/screens/hall.qvf", hall);

        QV::test::QvfWriter sparkle;
        sparkle.sprite("content", 8).child("panel", "glint").over(0, 8);
        sparkle.sprite("panel", 1).shape(0).rect(0, 0, 4, 4, {255, 255, 255, 255});
        writeArt("data/swf/sparkle_gold.qvf", sparkle);
    }

    void showHall() {
        markBlockStarted("hall");
        showScene("hall", kSceneObjectHall);
        log.clear();
        cursors().clear();
    }
    XMLEntity* hallBlock() { return entity("block", "hall"); }
    void setState(const char* object, const char* state) {
        run(hallBlock(), std::string("<a><setState object=\"") + object + "\" id=\"" + state + "\"/></a>");
    }
    std::string stored(const char* object) { return text(getScreenValue(object, "hall")); }
    std::vector<std::string> goals() {
        std::vector<std::string> out;
        for (const Goal& g : getGoals()) out.push_back(text(g.value));
        return out;
    }
    std::vector<std::string>& cursors() { return driver->platform.cursors; }
    // The cinematic depth stays `before` until `ms` from now, and is `after` from then on.
    void expectCinematicDepth(int32_t before, uint32_t ms, int32_t after) {
        EXPECT_EQ(game->cinematicDepth, before);
        step(ms - 100);
        EXPECT_EQ(game->cinematicDepth, before);
        step(100);
        EXPECT_EQ(game->cinematicDepth, after);
    }
};

}  // namespace

TEST_F(SceneObjectTest, AFirstVisitStoresEachFirstStateAndARevisitRestoresTheStoredOnes) {
    showHall();
    // Stored under the art's name and the clip's name, as the block's id and the state's id.
    EXPECT_EQ(stored("door"), "hall_closed");
    EXPECT_EQ(stored("lamp"), "hall_off");
    EXPECT_EQ(stateOn(clipNamed("door")), "closed");
    // The art lacks the ghost; the chest's block has not started.
    EXPECT_EQ(stored("ghost"), "");
    EXPECT_EQ(stored("chest"), "");
    EXPECT_EQ(stateOn(clipNamed("chest")), "");

    int32_t uses = gameSession().itemUseCount;
    setState("door", "ajar");
    setState("lamp", "on");
    EXPECT_EQ(gameSession().itemUseCount, uses + 2);
    EXPECT_EQ(stored("door"), "hall_ajar");
    EXPECT_EQ(stored("lamp"), "hall_on");

    game->showScreen("hall");
    step();
    EXPECT_EQ(stateOn(clipNamed("door")), "ajar");
    EXPECT_EQ(stateOn(clipNamed("lamp")), "on");

    // A stored value that names no state of the object, or lacks the block's
    // id, gives the first state, which is stored at once.
    setScreenValue("hall", "door", "hall_gone");
    setScreenValue("hall", "lamp", "on");
    game->showScreen("hall");
    step();
    EXPECT_EQ(stateOn(clipNamed("door")), "closed");
    EXPECT_EQ(stateOn(clipNamed("lamp")), "off");
    EXPECT_EQ(stored("door"), "hall_closed");
    EXPECT_EQ(stored("lamp"), "hall_off");
}

TEST_F(SceneObjectTest, AnObjectTheArtLacksStaysUnboundAndIgnoresSetState) {
    markBlockStarted("hall");
    showScene("hall", kSceneObjectHall);
    EXPECT_TRUE(log.contains("ERROR: Unable to find object 'ghost'"));
    auto* ghost = dynamic_cast<ObjectEntity*>(entity("object", "ghost"));
    ASSERT_TRUE(ghost);
    int32_t uses = gameSession().itemUseCount;
    setState("ghost", "s");
    EXPECT_EQ(ghost->currentState, nullptr);
    EXPECT_EQ(gameSession().itemUseCount, uses);
    EXPECT_EQ(stored("ghost"), "");
}

TEST_F(SceneObjectTest, ObjectsInAWindowAreKeyedUnderTheLocationAndTheWindow) {
    showHall();
    auto* box = dynamic_cast<ObjectEntity*>(entity("object", "box"));
    ASSERT_TRUE(box);
    auto* open = dynamic_cast<ObjectStateEntity*>(box->children[1]);
    ASSERT_TRUE(open);
    EXPECT_EQ(text(box->locationKey()), "hallcloseup");
    EXPECT_EQ(text(box->storedValue(open)), "hall_open");
    EXPECT_EQ(box->findOwningBlock(), hallBlock());

    // A window outside any block: the state's id alone.
    std::unique_ptr<QV::XML> doc =
        tables.parse(R"(<x><window id="w"><content><object name="o"><state id="s"/></object></content></window></x>)");
    XMLEntity root;
    root.load(doc.get());
    auto* loose = dynamic_cast<ObjectEntity*>(root.children[0]->children[0]->children[0]);
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->findOwningBlock(), nullptr);
    EXPECT_EQ(text(loose->storedValue(dynamic_cast<ObjectStateEntity*>(loose->children[0]))), "s");
    EXPECT_EQ(text(loose->locationKey()), "hallw");
}

TEST_F(SceneObjectTest, EachStateStylesTheClipAndTheNextOneUndoesIt) {
    showHall();
    QV::Sprite* door = clipNamed("door");
    ASSERT_TRUE(door);
    auto* closed = stateByDisplay(door);
    ASSERT_TRUE(closed);
    // "closed": stopped on its label, a tooltip, the pointer's listeners.
    EXPECT_EQ(door->timeline->currentFrame, 0u);
    EXPECT_FALSE(door->timeline->playing);
    EXPECT_EQ(text(closed->tooltipText), "TIP_DOOR");
    ASSERT_TRUE(QV::Tooltip::itemOf(door));
    EXPECT_EQ(text(QV::Tooltip::itemOf(door)->text), "TIP_DOOR");
    EXPECT_EQ(text(QV::Tooltip::itemOf(door)->style), "nav");
    EXPECT_EQ(door->mouseEnabled, 1);
    EXPECT_EQ(door->listenerCount(QV::EVENT_CLICK), 1);
    // Two of the state's, one of its tooltip's.
    EXPECT_EQ(door->listenerCount(QV::EVENT_ROLL_OVER), 3);
    EXPECT_EQ(door->listenerCount(QV::EVENT_ROLL_OUT), 1);

    // "open": plays from its label with the input locked; nothing listens for the pointer.
    setState("door", "open");
    EXPECT_EQ(door->timeline->currentFrame, 10u);
    EXPECT_TRUE(door->timeline->playing);
    EXPECT_EQ(game->inputLockDepth, 1);
    EXPECT_EQ(text(closed->tooltipText), "");
    EXPECT_EQ(QV::Tooltip::itemOf(door), nullptr);
    EXPECT_EQ(door->listenerCount(QV::EVENT_CLICK), 0);
    EXPECT_EQ(door->listenerCount(QV::EVENT_ROLL_OVER), 0);
    EXPECT_EQ(door->mouseEnabled, 0);

    // "ajar": a numbered frame, stopped. The lock goes with the state that took it.
    setState("door", "ajar");
    EXPECT_EQ(door->timeline->currentFrame, 5u);
    EXPECT_FALSE(door->timeline->playing);
    EXPECT_EQ(game->inputLockDepth, 0);

    QV::Sprite* lamp = clipNamed("lamp");
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->visible, 0);
    float lampBefore = lamp->timeline->position;
    setState("lamp", "on");
    EXPECT_EQ(lamp->visible, 1);
    // Started 120 ms further on: 3.6 frames of 33.3 ms, of which the
    // timeline's catch-up keeps the whole frames it steps through.
    EXPECT_GE(lamp->timeline->position - lampBefore, 2.0f);
    EXPECT_LE(lamp->timeline->position - lampBefore, 3.6f);
    ASSERT_EQ(gameSession().sparkleClips.count(), 1);
    QV::DisplayObject* sparkle = gameSession().sparkleClips[0].get();
    ASSERT_TRUE(sparkle);
    EXPECT_EQ(text(sparkle->name), "sparkle");
    EXPECT_EQ(sparkle->getParent(), gameSession().userArea);
    EXPECT_FLOAT_EQ(sparkle->localMatrix.tx, 600.0f);
    EXPECT_FLOAT_EQ(sparkle->localMatrix.ty, 300.0f);
    EXPECT_EQ(sparkle->mouseEnabled, 0);
    auto* sparkleSprite = dynamic_cast<QV::Sprite*>(sparkle);
    ASSERT_TRUE(sparkleSprite);
    EXPECT_FALSE(sparkleSprite->timeline->playing);
    EXPECT_EQ(sparkleSprite->timeline->currentFrame, 0u);

    // "default" makes no sparkle and takes the old one away.
    QV::Handle<QV::DisplayObject> old(sparkle);
    setState("lamp", "plain");
    EXPECT_EQ(gameSession().sparkleClips.count(), 0);
    EXPECT_EQ(old->getParent(), nullptr);
    step();
    EXPECT_FALSE(old.get());

    // A sparkle removed by someone else is forgotten.
    setState("lamp", "on");
    ASSERT_EQ(gameSession().sparkleClips.count(), 1);
    QV::DisplayObject* taken = gameSession().sparkleClips[0].get();
    taken->removeFromParent();
    QV::deleteLater(taken);
    EXPECT_EQ(gameSession().sparkleClips.count(), 0);
    EXPECT_FALSE(stateByDisplay(lamp)->sparkleClip.get());
}

TEST_F(SceneObjectTest, VisibleHidesOnlyForNoAndFalse) {
    for (const char* value : {"no", "false", "yes", "true", "", "0"}) {
        SCOPED_TRACE(value);
        resetGameState();
        markBlockStarted("b");
        showScene(
            "hall",
            std::string(R"(<s><l><block id="b"><object name="door"><state id="s"><property name="visible" value=")") +
                value + R"("/></state></object></block></l></s>)");
        bool hidden = std::string(value) == "no" || std::string(value) == "false";
        EXPECT_EQ(clipNamed("door")->visible, hidden ? 0 : 1);
        game->removeFromParent();
    }
}

TEST_F(SceneObjectTest, ACinematicStateLeavesCinematicModeThroughTheGameEvenWhenTheLocationIsGone) {
    showHall();
    setState("door", "film");
    EXPECT_EQ(game->inputLockDepth, 1);
    EXPECT_EQ(game->cinematicDepth, 1);
    setState("door", "closed");
    EXPECT_EQ(game->inputLockDepth, 0);
    expectCinematicDepth(1, 1500, 0);

    // The location goes 1000 ms into the 1500: the entry ends with its visit,
    // and the mode still goes at its time.
    setState("door", "film");
    setState("door", "closed");
    step(1000);
    game->showScreen("hall");
    expectCinematicDepth(1, 500, 0);
}

TEST_F(SceneObjectTest, CinematicModeOfTheLocationLeftEnds1500MsAfterTheChangeAndTheNewOnesStays) {
    showHall();
    setState("door", "film");
    // Left while the state is current: its mode outlives the location by
    // 1500 ms; the revisit restores the state, which enters the mode again.
    game->showScreen("hall");
    ASSERT_EQ(stateOn(clipNamed("door")), "film");
    EXPECT_EQ(game->inputLockDepth, 1);
    expectCinematicDepth(2, 1500, 1);
    EXPECT_TRUE(game->cinematicBars.topBar);
    setState("door", "closed");
    step(1500);
    EXPECT_EQ(game->cinematicDepth, 0);
}

TEST_F(SceneObjectTest, AStateGivesBackOnlyTheLocksItTook) {
    showHall();
    // A lock held by someone else survives a "lockGame" state, which took none.
    GameHold lock = game->takeHold(HoldKind::inputLock);
    setState("door", "ajar");
    setState("door", "closed");
    EXPECT_EQ(game->inputLockDepth, 1);
    lock.release();

    // Every change of state ends with the lock depth back at 0.
    for (const char* state : {"open", "closed", "open", "open", "film", "ajar", "closed"}) {
        setState("door", state);
        EXPECT_EQ(game->inputLockDepth, std::string(state) == "open" || std::string(state) == "film" ? 1 : 0) << state;
    }

    // A change of location resets the lock; the old location's state, going
    // at the end of the frame, must not take the new one's lock away.
    setState("door", "open");
    game->showScreen("hall");
    EXPECT_EQ(game->inputLockDepth, 1);
    step();
    EXPECT_EQ(game->inputLockDepth, 1);
    setState("door", "closed");
    EXPECT_EQ(game->inputLockDepth, 0);
}

TEST_F(SceneObjectTest, SettingTheSameStateAgainReenablesItWithoutDoublingItsListeners) {
    showHall();
    QV::Sprite* door = clipNamed("door");
    int32_t uses = gameSession().itemUseCount;
    setScreenValue("hall", "door", "");
    setState("door", "closed");
    setState("door", "closed");
    EXPECT_EQ(gameSession().itemUseCount, uses + 2);
    EXPECT_EQ(stored("door"), "hall_closed");
    EXPECT_EQ(door->listenerCount(QV::EVENT_CLICK), 1);
    EXPECT_EQ(door->listenerCount(QV::EVENT_ENTER_FRAME), 1);
    EXPECT_EQ(door->listenerCount(QV::EVENT_ROLL_OVER), 3);
    EXPECT_EQ(QV::Tooltip::items().count(), 1);
    EXPECT_EQ(log.count("Disabling state closed"), 2);
}

TEST_F(SceneObjectTest, AClickRunsTheClickThenTheRollOverActionsAndIsIgnoredWhileADelayRuns) {
    showHall();
    QV::Sprite* door = clipNamed("door");
    clickAt(door);
    EXPECT_EQ(text(getVariable("CLICKS")), "click");
    // Pointing at the door rolled over it first, which runs both lists too.
    EXPECT_EQ(goals(), (std::vector<std::string>{"clicked", "hovered", "clicked", "hovered"}));

    resetGameState();
    run(hallBlock(), R"(<a><delay time="500"><goal value="late"/></delay></a>)");
    QV::MouseEvent click(QV::EVENT_CLICK, door);
    door->dispatchEvent(&click);
    EXPECT_TRUE(log.contains("ha!"));
    EXPECT_EQ(goals(), std::vector<std::string>{});
    EXPECT_EQ(stateOn(door), "closed");
    steps(16);
    EXPECT_EQ(goals(), std::vector<std::string>{"late"});
    door->dispatchEvent(&click);
    EXPECT_EQ(goals(), (std::vector<std::string>{"late", "clicked", "hovered"}));
}

TEST_F(SceneObjectTest, TheCursorFollowsTheStateOnRollOverAndAfter125MsUnderThePointer) {
    showHall();
    QV::Sprite* door = clipNamed("door");
    pointAt(door);
    step();
    EXPECT_EQ(cursors(), std::vector<std::string>{"hand.ani"});
    EXPECT_TRUE(stateByDisplay(door)->hovered);

    // A new state under the pointer sets its cursor 125 ms later, unless the input is locked.
    setState("door", "open");
    EXPECT_EQ(cursors().back(), "default.ani");  // the old state was hovered
    cursors().clear();
    setState("door", "closed");
    step(120);
    EXPECT_TRUE(cursors().empty());
    step(5);
    EXPECT_EQ(cursors(), std::vector<std::string>{"hand.ani"});

    cursors().clear();
    GameHold lock = game->takeHold(HoldKind::inputLock);
    setState("door", "closed");
    steps(5);
    EXPECT_EQ(std::count(cursors().begin(), cursors().end(), "hand.ani"), 0);
    lock.release();

    // Rolling off the door shows the default cursor.
    step();
    ASSERT_TRUE(stateByDisplay(door)->hovered);
    cursors().clear();
    driver->movePointer(1000, 5);
    step();
    EXPECT_EQ(cursors(), std::vector<std::string>{"default.ani"});
    EXPECT_FALSE(stateByDisplay(door)->hovered);
}

TEST_F(SceneObjectTest, FrameEventsRunOncePerPassOfTheirFrameAndOnlyTheFirstOfAFrame) {
    showHall();
    setState("door", "open");
    // From frame 10 in steps of 33 ms (frames are 33.3 ms): frame 20 at the
    // 11th step, 25 at the 16th, back to 0 at the 21st, 20 and 25 again at
    // the 41st and 46th, 20 once more only at the 61st.
    steps(10);
    EXPECT_EQ(goals(), std::vector<std::string>{});
    step();
    EXPECT_EQ(goals(), std::vector<std::string>{"opened"});
    steps(49);
    EXPECT_EQ(goals(), (std::vector<std::string>{"opened", "frame25", "opened", "frame25"}));
}
