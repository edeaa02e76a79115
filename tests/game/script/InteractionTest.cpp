#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/script/InteractionEntity.h"
#include "game/script/ScriptTargets.h"
#include "game/script/WindowEntity.h"
#include "game/session/Cursor.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "tests/support/session/WindowKit.h"

using QV::DisplayObject;
using QV::DisplayObjectContainer;
using QV::Matrix;
using QV::Sprite;
using QV::String;
using QV::test::QvfSprite;
using QV::test::QvfWriter;
using QV::test::text;
using QV::test::WindowKit;

namespace {

// The cellar: a crate to carry onto a hatch, a rail whose handle slides from
// (600, 300) to the far end at (400, 300), a pressure gauge for the drawer
// pump and a dial for the valve wheel of the close-up. The rail lies at the
// art's origin, so its track ends are stage positions too. Each mechanism is
// started by the location script when the block is entered.
constexpr const char* kCellar = R"(<screen><location>
  <block id="cellar">
    <object name="crate" id="crate"><state id="here"/></object>
    <object name="hatch" id="hatch">
      <state id="shut"><property name="cursor" value="hand"/><event type="click"><setSection id="useCrate"/></event></state>
    </object>
    <section id="useCrate"><requirement type="holding_item" id="crate" value="true"/><goal value="crate on hatch"/></section>
    <object name="rail" id="rail"><state id="idle"/><state id="worn"/></object>
    <object name="pressure" id="pressure"><state id="low"/></object>
    <object name="dial" id="dial"><state id="closed"/></object>
    <object name="cabinet" id="cabinet"><state id="still"/></object>
    <window id="valve" src="valve" type="rect"><content>
      <object name="wheel" id="wheel"><state id="stuck"/><state id="loose"/></object>
      <object name="token" id="token"><state id="here"/></object>
      <interaction type="drag" id="take"><source><setObject id="token" window="valve"/></source></interaction>
      <interaction type="rotator" id="wheel" rotations="2"><source><setObject id="wheel" window="valve"/></source>
        <target><setObject id="dial"/></target><complete><session id="VALVE_OPEN"/></complete></interaction>
      <interaction type="rotator" id="spinAbsent"><source><setObject id="wheel" window="valve"/></source>
        <target><setObject id="dial"/></target><complete><session id="VALVE_OPEN"/></complete></interaction>
      <interaction type="rotator" id="spinWord" rotations="many"><source><setObject id="wheel" window="valve"/></source>
        <target><setObject id="dial"/></target><complete><session id="VALVE_OPEN"/></complete></interaction>
      <interaction type="rotator" id="spinZero" rotations="0"><source><setObject id="wheel" window="valve"/></source>
        <target><setObject id="dial"/></target><complete><session id="VALVE_OPEN"/></complete></interaction>
    </content></window>
    <interaction type="drag" id="carry"><source><setObject id="crate"/></source></interaction>
    <interaction type="slide" id="bolt"><source><setObject id="rail"/></source>
      <complete><session id="BOLT_OPEN"/></complete></interaction>
    <interaction type="pump" id="pump"><source><setObject id="cabinet"/></source>
      <target><setObject id="pressure"/></target><complete><session id="PUMPED"/></complete></interaction>
    <interaction type="lever" id="odd"><source><setObject id="crate"/></source></interaction>
    <enterScreen><startInteraction id="carry"/><startInteraction id="bolt"/><startInteraction id="odd"/></enterScreen>
  </block>
</location></screen>)";

Matrix placedAt(float x, float y) { return Matrix(1, 0, 0, 1, x, y); }

class InteractionTest : public WindowKit {
protected:
    InteractionTest() {
        QvfWriter cellar;
        QvfSprite& content = cellar.sprite("content", 1);
        content.child("block", "crate").place(100, 100);
        content.child("block", "hatch").place(100, 500);
        content.child("rail", "rail");
        content.child("gauge", "pressure").place(900, 100);
        content.child("gauge", "dial").place(900, 300);
        content.child("block", "cabinet").place(700, 600);
        cellar.sprite("block", 1).shape(0).rect(0, 0, 60, 60, {120, 80, 40, 255});
        QvfSprite& rail = cellar.sprite("rail", 2);
        rail.child("handle", "item").over(0, 2).frameKey(0, 1, placedAt(600, 300)).frameKey(1, 1, placedAt(400, 300));
        cellar.sprite("handle", 1).shape(0).rect(0, 0, 40, 40, {200, 200, 200, 255});
        cellar.sprite("gauge", 100);

        // The drawer slides from (0, 0) to (-150, 0) in its own clip.
        QvfWriter drawer;
        drawer.sprite("content", 1).child("drawer", "drawer");
        drawer.sprite("drawer", 2)
            .child("handle", "item")
            .over(0, 2)
            .frameKey(0, 1, placedAt(0, 0))
            .frameKey(1, 1, placedAt(-150, 0));
        drawer.sprite("handle", 1).shape(0).rect(0, 0, 40, 40, {90, 90, 90, 255});
        writeArt("basement_drawer.qvf", drawer);

        // The close-up: a 360-frame wheel whose origin is its hub.
        QvfWriter valve;
        QvfSprite& closeUp = valve.sprite("content", 1);
        closeUp.child("wheel", "wheel").place(300, 300);
        closeUp.child("token", "token").place(600, 200);
        valve.sprite("token", 1).shape(0).rect(0, 0, 30, 30, {220, 180, 0, 255});
        valve.sprite("wheel", 360).shape(0).rect(-50, -50, 100, 100, {60, 60, 160, 255});
        writeArt("data/swf/windows/valve.qvf", valve);

        writeLevels(R"(<block id="cellar"/>)");
        writeLocation("cellar", kCellar, cellar);
        startGame("cellar", "cellar");
        frame(300);
    }

    static InteractionEntity* findInteraction(XMLEntity* root, const char* id) {
        for (XMLEntity* child : root->children) {
            if (auto* i = dynamic_cast<InteractionEntity*>(child); i && i->id.equals(id)) return i;
            if (InteractionEntity* found = findInteraction(child, id)) return found;
        }
        return nullptr;
    }
    InteractionEntity* interaction(const char* id) {
        InteractionEntity* found =
            gameSession().currentScreen ? findInteraction(gameSession().currentScreen, id) : nullptr;
        EXPECT_TRUE(found) << "no interaction " << id;
        return found;
    }
    void startInteraction(const char* id, const char* window = "") {
        run(std::string("<a><startInteraction id=\"") + id + "\" window=\"" + window + "\"/></a>",
            entity("block", "cellar"));
    }
    DisplayObject* clipNamed(const char* name) { return find(std::string("cellar/") + name); }
    DisplayObjectContainer* locationArt() {
        return gameSession().currentScreen ? gameSession().currentScreen->getDisplayContainer() : nullptr;
    }
    std::vector<std::string> goals() {
        std::vector<std::string> out;
        for (const Goal& g : getGoals()) out.push_back(text(g.value));
        return out;
    }

    // A press, pointer moves and a release, each in frames of their own, and a
    // pause so that the next release is not taken for a double one.
    void press(float x, float y) {
        driver->movePointer(x, y);
        frame();
        driver->press();
        frame();
    }
    void moveTo(float x, float y) { driver->movePointer(x, y); }
    void release() {
        frame();
        driver->release();
        frame(300);
    }
    void clickAtPoint(float x, float y) {
        press(x, y);
        release();
    }

    static uint32_t frameOf(DisplayObject* o) {
        auto* s = dynamic_cast<Sprite*>(o);
        return s && s->timeline ? s->timeline->currentFrame : 9999u;
    }
    int32_t stageListeners(int32_t type) { return driver->stage->listenerCount(type); }
    std::string variable(const char* name) { return text(getVariable(name)); }
};

TEST_F(InteractionTest, ADraggedObjectIsCarriedAsTheHeldItemAndPutBackByTheNextClick) {
    DisplayObject* crate = clipNamed("crate");
    ASSERT_TRUE(crate);
    int32_t moves = stageListeners(QV::EVENT_MOUSE_MOVE);
    click("cellar/crate");
    // Picked up: carried in the user area, centred on the pointer, as the held item.
    EXPECT_EQ(crate->getParent(), gameSession().userArea);
    EXPECT_EQ(text(cursor->getCursorName()), "crate");
    EXPECT_FALSE(crate->mouseEnabled);
    moveTo(400, 420);
    EXPECT_FLOAT_EQ(crate->localMatrix.tx + crate->getWidth() / 2, 400.0f);
    EXPECT_FLOAT_EQ(crate->localMatrix.ty + crate->getHeight() / 2, 420.0f);
    frame(300);

    // The drop click lands on the hatch, which sees the crate as the held item.
    clickAtPoint(130, 530);
    EXPECT_EQ(goals(), (std::vector<std::string>{"crate on hatch"}));
    EXPECT_EQ(crate->getParent(), locationArt());
    EXPECT_FLOAT_EQ(crate->localMatrix.tx, 100.0f);
    EXPECT_FLOAT_EQ(crate->localMatrix.ty, 100.0f);
    EXPECT_TRUE(crate->mouseEnabled);
    EXPECT_EQ(stageListeners(QV::EVENT_MOUSE_MOVE), moves);
    wait(200);
    EXPECT_EQ(text(cursor->getCursorName()), "");

    // It can be picked up again from where it went back to.
    clickAtPoint(130, 130);
    EXPECT_EQ(crate->getParent(), gameSession().userArea);
}

TEST_F(InteractionTest, LeavingWhileCarryingTakesTheObjectAndTheListenersAway) {
    DisplayObject* crate = clipNamed("crate");
    QV::Handle<DisplayObject> carried(crate);
    int32_t moves = stageListeners(QV::EVENT_MOUSE_MOVE);
    int32_t clicks = stageListeners(QV::EVENT_CLICK);
    click("cellar/crate");
    ASSERT_EQ(crate->getParent(), gameSession().userArea);
    game->showScreen("cellar");
    frame();
    EXPECT_EQ(carried.get(), nullptr);
    EXPECT_EQ(stageListeners(QV::EVENT_MOUSE_MOVE), moves);
    EXPECT_EQ(stageListeners(QV::EVENT_CLICK), clicks);
    wait(200);
    EXPECT_EQ(text(cursor->getCursorName()), "");
}

TEST_F(InteractionTest, ASlideReleasedAtHalfWayStaysAndPastItSnapsToTheFarEndAndCompletes) {
    DisplayObject* item = interaction("bolt")->item.get();
    ASSERT_TRUE(item);
    EXPECT_FLOAT_EQ(interaction("bolt")->trackLength, 200.0f);
    int32_t ups = stageListeners(QV::EVENT_MOUSE_UP);

    // Along the track towards the far end: 100 of 200 pixels.
    press(610, 300);
    moveTo(560, 300);
    moveTo(510, 300);
    EXPECT_FLOAT_EQ(item->localMatrix.tx, 500.0f);
    release();
    EXPECT_FLOAT_EQ(item->localMatrix.tx, 500.0f);
    EXPECT_EQ(variable("BOLT_OPEN"), "false");
    EXPECT_EQ(stageListeners(QV::EVENT_MOUSE_UP), ups);
    wait(1000);
    EXPECT_FLOAT_EQ(item->localMatrix.tx, 500.0f);

    // Grabbed again where it stopped: two more pixels make 51%.
    press(510, 300);
    moveTo(508, 300);
    release();
    EXPECT_EQ(variable("BOLT_OPEN"), "false");  // still snapping
    wait(700);
    EXPECT_FLOAT_EQ(item->localMatrix.tx, 400.0f);
    EXPECT_EQ(frameOf(clipNamed("rail")), 1u);
    EXPECT_EQ(variable("BOLT_OPEN"), "true");
    EXPECT_EQ(stageListeners(QV::EVENT_MOUSE_UP), ups);
    // Complete: a press on the handle grabs nothing any more.
    press(410, 300);
    moveTo(300, 300);
    release();
    EXPECT_FLOAT_EQ(item->localMatrix.tx, 400.0f);
}

// The rail changes state before it is used: the slide's press listener
// keeps its mouse on, so it is grabbed and completed all the same.
TEST_F(InteractionTest, ASlideWhoseClipChangedStateIsStillGrabbed) {
    run(R"(<a><setState object="rail" id="worn"/></a>)", entity("block", "cellar"));
    frame();
    EXPECT_TRUE(clipNamed("rail")->mouseEnabled);
    press(610, 300);
    moveTo(560, 300);
    moveTo(500, 300);
    moveTo(450, 300);
    release();
    wait(700);
    EXPECT_EQ(variable("BOLT_OPEN"), "true");
}

TEST_F(InteractionTest, ASlideNeverRunsPastItsEndsAndMovesAwayFromTheFarEndDoNothing) {
    InteractionEntity* bolt = interaction("bolt");
    DisplayObject* item = bolt->item.get();
    press(610, 300);
    moveTo(700, 300);  // away from the far end: no change on a track that runs left
    EXPECT_FLOAT_EQ(bolt->progress, 0.0f);
    moveTo(400, 300);  // 300 pixels nearer, on a track of 200
    EXPECT_FLOAT_EQ(bolt->progress, 200.0f);
    moveTo(100, 300);  // past the far end: away from it again
    EXPECT_FLOAT_EQ(bolt->progress, 200.0f);
    EXPECT_FLOAT_EQ(item->localMatrix.tx, 400.0f);
    release();
    wait(700);
    EXPECT_EQ(variable("BOLT_OPEN"), "true");
}

TEST_F(InteractionTest, APumpAdvancesItsGaugeByEveryThirtyPixelsOfOneStepAndCompletesAtTheLastFrame) {
    startInteraction("pump");
    InteractionEntity* pump = interaction("pump");
    DisplayObject* drawer = pump->object.get();
    ASSERT_TRUE(drawer);
    EXPECT_EQ(text(drawer->name), "drawer");
    EXPECT_EQ(drawer->getParent()->getParent(), locationArt());
    DisplayObject* gauge = clipNamed("pressure");
    frame();
    DisplayObject* handle = pump->item.get();
    ASSERT_TRUE(handle);
    float y = handle->screenRect.y;
    press(handle->screenRect.x + 10, y);
    // On the line through the far end, a step's change is its length.
    moveTo(600, y);
    uint32_t base = frameOf(gauge);
    moveTo(640, y);  // 40 px: one frame
    EXPECT_EQ(frameOf(gauge), base + 1);
    moveTo(660, y);  // 20 px: none
    EXPECT_EQ(frameOf(gauge), base + 1);
    moveTo(600, y);  // 60 px back: two, whichever way
    EXPECT_EQ(frameOf(gauge), base + 3);
    for (int i = 0; frameOf(gauge) < 99 && i < 200; ++i) moveTo(i % 2 ? 600 : 640, y);
    EXPECT_EQ(frameOf(gauge), 99u);
    EXPECT_EQ(variable("PUMPED"), "true");
    // Complete: the pointer no longer works it.
    float x = handle->localMatrix.tx;
    moveTo(700, y);
    EXPECT_FLOAT_EQ(handle->localMatrix.tx, x);
    release();
}

TEST_F(InteractionTest, APumpReleasedPastTheMiddleOfItsTrackSnapsAndCompletes) {
    startInteraction("pump");
    InteractionEntity* pump = interaction("pump");
    frame();
    DisplayObject* handle = pump->item.get();
    float y = handle->screenRect.y;
    press(handle->screenRect.x + 10, y);
    moveTo(600, y);
    moveTo(680, y);
    moveTo(700, y);
    ASSERT_GT(pump->progress / pump->trackLength, 0.5f);
    EXPECT_LT(frameOf(clipNamed("pressure")), 99u);
    release();
    wait(700);
    EXPECT_FLOAT_EQ(handle->localMatrix.tx, -150.0f);
    EXPECT_EQ(variable("PUMPED"), "true");
}

class RotatorTest : public InteractionTest {
protected:
    // Opens the close-up through the script; the wheel's hub is where its origin shows.
    void openValve() {
        openWindow("valve");
        DisplayObject* wheel = windowPart("valve", "wheel");
        ASSERT_TRUE(wheel);
        frame();
        hub = wheel->localToGlobal(QV::Point{0.0f, 0.0f});
    }
    // The pointer on the wheel's rim at that many degrees, clockwise from the right.
    void turnTo(float degrees) {
        float r = degrees * 3.1415927f / 180.0f;
        moveTo(hub.x + 80 * std::cos(r), hub.y + 80 * std::sin(r));
    }
    void grabWheel() {
        press(hub.x + 10, hub.y);
        turnTo(1);
    }
    // Whole turns of 30-degree steps, ending just past the start line.
    void turnOnce() {
        for (float d = 30; d < 360; d += 30) turnTo(d);
        turnTo(355);
        turnTo(5);
    }

    QV::Point hub{300.0f, 300.0f};
};

TEST_F(RotatorTest, TwoTurnsCompleteOnTheMoveAfterSevenHundredTwentyDegrees) {
    openValve();
    startInteraction("wheel", "valve");
    InteractionEntity* wheel = interaction("wheel");
    ASSERT_TRUE(wheel->knob.get());
    DisplayObject* dial = clipNamed("dial");
    int32_t moves = stageListeners(QV::EVENT_MOUSE_MOVE);
    grabWheel();
    turnTo(90);
    EXPECT_NEAR(wheel->turned, 90.0f, 1.0f);
    EXPECT_EQ(frameOf(wheel->knob.get()), static_cast<uint32_t>(wheel->lastAngle));
    EXPECT_EQ(frameOf(dial), static_cast<uint32_t>(wheel->turned / 720.0f * 99.0f));
    // Backwards counts for nothing and leaves the knob.
    turnTo(60);
    EXPECT_NEAR(wheel->turned, 90.0f, 1.0f);
    EXPECT_NEAR(wheel->lastAngle, 90.0f, 1.0f);
    // Across the start line from above 350 degrees: taken, without credit.
    for (float d = 120; d < 360; d += 30) turnTo(d);
    turnTo(355);
    float beforeCrossing = wheel->turned;
    turnTo(5);
    EXPECT_FLOAT_EQ(wheel->turned, beforeCrossing);
    EXPECT_NEAR(wheel->lastAngle, 5.0f, 1.0f);
    turnOnce();
    // A release changes nothing: the knob keeps following the pointer.
    release();
    EXPECT_EQ(variable("VALVE_OPEN"), "false");
    for (float d = 30; wheel->turned < 720.0f && d < 360; d += 30) turnTo(d);
    ASSERT_GE(wheel->turned, 720.0f);
    EXPECT_EQ(variable("VALVE_OPEN"), "false");
    turnTo(340);
    EXPECT_EQ(variable("VALVE_OPEN"), "true");
    EXPECT_EQ(frameOf(wheel->knob.get()), 0u);
    EXPECT_EQ(frameOf(dial), 99u);
    EXPECT_EQ(stageListeners(QV::EVENT_MOUSE_MOVE), moves);
    closeWindow("valve");
}

TEST_F(RotatorTest, ARotatorWhoseClipChangedStateStillTurns) {
    openValve();
    startInteraction("wheel", "valve");
    run(R"(<a><setState window="valve" objectId="wheel" id="loose"/></a>)", entity("block", "cellar"));
    frame();
    InteractionEntity* wheel = interaction("wheel");
    grabWheel();
    turnOnce();
    turnOnce();
    for (float d = 30; wheel->turned < 720.0f && d < 360; d += 30) turnTo(d);
    turnTo(340);
    EXPECT_EQ(variable("VALVE_OPEN"), "true");
    release();
    closeWindow("valve");
}

TEST_F(RotatorTest, WithoutAUsableTurnCountTheFirstAcceptedMoveCompletes) {
    openValve();
    for (const char* id : {"spinAbsent", "spinWord", "spinZero"}) {
        SCOPED_TRACE(id);
        setVariable("VALVE_OPEN", "false");
        startInteraction(id, "valve");
        grabWheel();
        EXPECT_EQ(variable("VALVE_OPEN"), "true");
        release();
    }
    closeWindow("valve");
}

TEST_F(RotatorTest, AnObjectCarriedOutOfAWindowThatClosesIsLetGo) {
    openValve();
    startInteraction("take", "valve");
    int32_t moves = stageListeners(QV::EVENT_MOUSE_MOVE);
    int32_t clicks = stageListeners(QV::EVENT_CLICK);
    QV::Handle<DisplayObject> token(find("token"));
    click("token");
    ASSERT_EQ(token.get()->getParent(), gameSession().userArea);
    EXPECT_EQ(text(cursor->getCursorName()), "token");
    // The window goes: what was carried out of it goes too.
    closeWindow("valve");
    frame();
    EXPECT_EQ(token.get(), nullptr);
    EXPECT_EQ(stageListeners(QV::EVENT_MOUSE_MOVE), moves);
    EXPECT_EQ(stageListeners(QV::EVENT_CLICK), clicks);
    wait(200);
    EXPECT_EQ(text(cursor->getCursorName()), "");
    moveTo(500, 500);
    clickAtPoint(500, 500);
    EXPECT_EQ(interaction("take")->object.get(), nullptr);
}

TEST_F(RotatorTest, AClosedWindowLeavesTheRotatorInert) {
    startInteraction("wheel", "valve");
    InteractionEntity* wheel = interaction("wheel");
    EXPECT_EQ(wheel->object.get(), nullptr);
    grabWheel();
    turnTo(90);
    release();
    EXPECT_EQ(variable("VALVE_OPEN"), "false");
}

TEST_F(InteractionTest, AnUnknownTypeArmsNothing) {
    InteractionEntity* odd = interaction("odd");
    EXPECT_EQ(odd->object.get(), nullptr);
    EXPECT_EQ(odd->item.get(), nullptr);
    // The crate answers only to the drag mechanism, once.
    EXPECT_EQ(clipNamed("crate")->listenerCount(QV::EVENT_CLICK), 1);
}

}  // namespace
