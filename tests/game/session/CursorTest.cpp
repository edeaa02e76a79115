/*
 * Checks the Cursor on a bare container used as its stage, with a platform object that records the
 * system cursors it is given. Mouse moves are dispatched on that container, and time passes
 * through step(), which drives both the per-frame motion and the delayed calls, so deadlines can
 * be tested to the millisecond. Results are read from the recorded cursors, from the state shared
 * through gameSession(), and from the cursor's own layer on the container. A game is started just
 * in the tests that need one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineServices.h"
#include "engine/display/DragCursor.h"
#include "engine/display/Event.h"
#include "engine/display/EventTypes.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/Main.h"
#include "game/script/MessageEntity.h"
#include "game/session/Cursor.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "tests/game/SessionTestSupport.h"
#include "tests/support/TestPlatform.h"

using QV::String;
using QV::test::clip;
using QV::test::SessionFixture;
using QV::test::text;

namespace {

// A leaf that reads as a decoded image.
class TestBitmap : public QV::DisplayObject {
public:
    bool isBitmap() const override { return true; }
};

class CursorTest : public SessionFixture {
protected:
    CursorTest() {
        stage.name = "main";
        cursor = std::make_unique<Cursor>(&stage);
        gameSession().cursorObject = cursor.get();
        gameSession().keepHeldItem = false;
    }
    ~CursorTest() override { cursor.reset(); }

    void define(const char* name, const char* file, int32_t x = 0, int32_t y = 0) {
        cursor->addCursorDef({name, file, x, y});
    }
    void moveTo(int32_t x, int32_t y) {
        QV::MouseEvent move(QV::EVENT_MOUSE_MOVE, &stage, x, y);
        stage.dispatchEvent(&move);
    }
    // A frame of the cursor's parent and the delayed calls.
    void step(uint32_t ms) {
        // The clock moves first, so a call due exactly at the end of this step already runs in it:
        // step(149) leaves a 150 ms call waiting and step(1) then fires it. The stage gets the
        // whole step as one frame, however long.
        clock.advance(ms);
        stage.update(static_cast<float>(ms));
        QV::updateTimeouts();
    }
    std::string lastPlatformCursor() const { return platform.cursors.empty() ? "" : platform.cursors.back(); }
    // A game showing a location with art.
    QV::DisplayObjectContainer* showLocation() {
        addLocationArt("hall");
        startGame();
        game->showScreen("hall");
        return gameSession().currentScreen->getDisplayContainer();
    }

    QV::test::TestPlatform platform;
    // Declared before the cursor and so destroyed after it: the cursor has listeners on this
    // container until its destructor removes them.
    QV::DisplayObjectContainer stage;
    std::unique_ptr<Cursor> cursor;
};

}  // namespace

TEST_F(CursorTest, DragsCarryTheirNameOnTheCursorWhileItLives) {
    ASSERT_EQ(QV::services().dragCursor, cursor.get());
    QV::DisplayObject piece;
    piece.name = "gear";
    piece.setDraggable(true);
    piece.onDragPress(nullptr);
    EXPECT_EQ(text(cursor->getCursorName()), "gear");
    piece.setDraggable(false);  // the drop releases the name
    // The release writes the text "NULL", not an empty name, and it stays until the 150 ms
    // clearing runs.
    EXPECT_EQ(text(cursor->getCursorName()), "NULL");
    step(150);
    EXPECT_EQ(text(cursor->getCursorName()), "");
    cursor.reset();
    EXPECT_EQ(QV::services().dragCursor, nullptr);
}

TEST_F(CursorTest, AReleasedNameIsClearedAfter150Ms) {
    // false marks the name as released: it can still be read until the delay has passed.
    cursor->setCursorName(false, "key");
    step(149);
    EXPECT_EQ(text(cursor->getCursorName()), "key");
    step(1);
    EXPECT_EQ(text(cursor->getCursorName()), "");

    // true marks a name still in use: no clearing is scheduled, and resetName() drops it at once.
    cursor->setCursorName(true, "rope");
    step(1000);
    EXPECT_EQ(text(gameSession().cursorName), "rope");
    cursor->resetName();
    EXPECT_EQ(text(gameSession().cursorName), "");
}

TEST_F(CursorTest, NamedCursorsComeFromTheirDefinitionsAndFallBackToHand) {
    define("default", "data//images//cursors//cursor_default.ani");
    define("hand", "data//images//cursors//cursor_hand.ani");
    cursor->setCursor("default");
    EXPECT_EQ(lastPlatformCursor(), "data//images//cursors//cursor_default.ani");
    cursor->setCursor("spyglass");
    EXPECT_EQ(lastPlatformCursor(), "data//images//cursors//cursor_hand.ani");
    // Names are matched with their case: "Default" finds no definition and ends at "hand", not at
    // cursor_default.ani.
    cursor->setCursor("Default");
    EXPECT_EQ(lastPlatformCursor(), "data//images//cursors//cursor_hand.ani");
    EXPECT_EQ(platform.cursors.size(), 3u);

    // Another system cursor stops the named ones from changing it.
    cursor->setSystemCursor("wait");
    EXPECT_FALSE(cursor->cursorVisible);
    cursor->setCursor("default");
    EXPECT_EQ(lastPlatformCursor(), "wait");
    cursor->setSystemCursor("custom");
    EXPECT_TRUE(cursor->cursorVisible);

    // Without "hand" an unknown name leaves the cursor as it was.
    cursor->clearCursorDefs();
    cursor->setCursor("spyglass");
    EXPECT_EQ(lastPlatformCursor(), "custom");
}

TEST_F(CursorTest, EveryProgramCursorShowsItsFileOfTheChosenSet) {
    const char* const names[] = {"default", "hand", "spyglass", "puzzle", "speech", "north",
                                 "south",   "east", "west",     "ne",     "nw"};
    // The test's own application object, which goes with it.
    std::unique_ptr<Main> application(Main::getInstance());
    ASSERT_TRUE(application);
    for (bool custom : {true, false}) {
        // The second pass loads the same names again, so its files have to win over the first set:
        // "north" gives cursor_north.ani, then system_cursor_north.ani.
        application->loadCursors(custom);
        std::string prefix = custom ? "data//images//cursors//cursor_" : "data//images//cursors//system_cursor_";
        for (const char* name : names) {
            cursor->setCursor(name);
            EXPECT_EQ(lastPlatformCursor(), prefix + name + ".ani") << name;
        }
        cursor->setCursor("magnifier");
        EXPECT_EQ(lastPlatformCursor(), prefix + "hand.ani");
    }
}

TEST_F(CursorTest, ADrawnCursorSitsInTheCursorLayerAtItsHotSpot) {
    art.add("data/images/telescope.png", [] { return clip("image", {new TestBitmap(), QV::test::leaf("lens")}); });
    define("telescope", "data/images/telescope.png", 5, 7);
    define("broken", "data/images/missing.png");
    cursor->setCursor("telescope");
    EXPECT_EQ(lastPlatformCursor(), "custom");
    ASSERT_TRUE(cursor->drawnCursor);
    EXPECT_EQ(cursor->drawnCursor->getParent(), cursor->cursorArea);
    EXPECT_EQ(cursor->drawnCursor->localMatrix.tx, 5.0f);
    EXPECT_EQ(cursor->drawnCursor->localMatrix.ty, 7.0f);
    EXPECT_TRUE(cursor->drawnCursor->asContainer()->getChildAt(0)->hasRenderFlag(1));
    cursor->setVisible(false);
    EXPECT_EQ(cursor->drawnCursor->visible, 0);
    cursor->setVisible(true);

    // The handle empties when the picture is destroyed, so it tells destroyed from merely
    // detached. A file that cannot be loaded still removes the former picture and leaves the layer
    // empty.
    QV::Handle<QV::DisplayObject> drawn(cursor->drawnCursor);
    cursor->setCursor("broken");
    frame();
    EXPECT_FALSE(drawn.get());
    EXPECT_FALSE(cursor->drawnCursor);
    EXPECT_EQ(cursor->cursorArea->children.count(), 0);
}

TEST_F(CursorTest, TheCursorLayerFollowsThePointer) {
    EXPECT_EQ(cursor->cursorArea->getParent(), &stage);
    EXPECT_EQ(text(cursor->cursorArea->name), "_cursorArea");
    EXPECT_EQ(cursor->cursorArea->mouseEnabled, 0);
    moveTo(120, 340);
    EXPECT_EQ(gameSession().pointerX, 120.0f);
    EXPECT_EQ(gameSession().pointerY, 340.0f);
    step(16);
    EXPECT_EQ(cursor->cursorArea->localMatrix.tx, 120.0f);
    EXPECT_EQ(cursor->cursorArea->localMatrix.ty, 340.0f);
    EXPECT_EQ(cursor->cursorArea->alpha, 1.0f);
}

// A click with an item in hand starts a check that runs 100 ms later and asks whether an item use
// or a message was counted since. If so, the cursor goes back to default without a remark, even
// over the HUD. If not, a click at y 700 brings the ITEM_FAIL remark and the reset, while one at y
// 701 does nothing. keepHeldItem suppresses both remark and reset.
TEST_F(CursorTest, AClickWithAHeldItemThatDidNothingEndsInARemark) {
    define("default", "default.ani");
    startGame();
    struct Case {
        const char* name;
        int32_t y;
        bool useItem;
        bool showMessage;
        bool remark;
        bool cursorReset;
        bool kept = false;
    };
    const Case cases[] = {
        {"empty scenery", 300, false, false, true, true},
        {"the HUD band edge", 700, false, false, true, true},
        {"over the HUD", 701, false, false, false, false},
        {"an item use", 300, true, false, false, true},
        {"a message", 300, false, true, false, true},
        {"an item use over the HUD", 701, true, false, false, true},
        {"kept in hand by the script", 300, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        log.clear();
        platform.cursors.clear();
        gameSession().keepHeldItem = c.kept;
        moveTo(400, c.y);
        cursor->onStageClickWhileDragging(nullptr);
        if (c.useItem) ++gameSession().itemUseCount;
        if (c.showMessage) ++gameSession().messageShowCount;
        step(99);
        EXPECT_TRUE(platform.cursors.empty()) << c.name;
        step(1);
        MessageEntity* remark = gameSession().currentMessage.get();
        EXPECT_EQ(remark && remark->type.equals("ITEM_FAIL"), c.remark) << c.name;
        // A remark left open would still be the current message in the next row and be taken for
        // its own.
        if (remark) remark->close();
        EXPECT_EQ(lastPlatformCursor(), c.cursorReset ? "default.ani" : "") << c.name;
        // The flag covers one click: the check clears it, so the next click is judged normally.
        EXPECT_FALSE(gameSession().keepHeldItem) << c.name;
    }
}

TEST_F(CursorTest, CancelledChecksAndDragsDoNothingLater) {
    define("default", "default.ani");
    moveTo(400, 300);
    cursor->onStageClickWhileDragging(nullptr);
    cursor->cancelTimers();
    step(200);
    EXPECT_TRUE(platform.cursors.empty());

    cursor->onStageClickWhileDragging(nullptr);
    // The argument decides about the cursor: false puts the default one back, true leaves the
    // platform's cursor alone. The record is emptied in between to tell them apart.
    cursor->cancelDrag(false);
    step(200);
    EXPECT_EQ(lastPlatformCursor(), "default.ani");
    platform.cursors.clear();
    cursor->onStageClickWhileDragging(nullptr);
    cursor->cancelDrag(true);
    step(200);
    EXPECT_TRUE(platform.cursors.empty());

    EXPECT_EQ(cursor->getDragItem(), nullptr);
    EXPECT_EQ(log.count("ERROR: drag item not found."), 0) << "asking whether an item is held is no error";
}

TEST_F(CursorTest, TheOverClickPenaltyTrailsThePointerAndLocksTheLocationFor5s) {
    QV::DisplayObjectContainer* hallArt = showLocation();
    ASSERT_TRUE(hallArt);
    // From 0, 0 to the pointer at 300, 400 is 500 px, so the direction is 0.6, 0.8 and a 38 px
    // step moves the layer by 22.8 and 30.4.
    cursor->cursorArea->setPosition(0, 0);
    moveTo(300, 400);
    cursor->lockOverClick();
    EXPECT_EQ(hallArt->mouseEnabled, 0);
    step(100);
    // 380 px/s: 38 px in 100 ms, along the line to the pointer.
    EXPECT_NEAR(cursor->cursorArea->localMatrix.tx, 22.8f, 0.01f);
    EXPECT_NEAR(cursor->cursorArea->localMatrix.ty, 30.4f, 0.01f);
    EXPECT_FLOAT_EQ(cursor->cursorArea->alpha, 0.6f);
    step(4899);
    EXPECT_EQ(hallArt->mouseEnabled, 0);
    step(1);
    EXPECT_EQ(hallArt->mouseEnabled, 1);
    step(16);
    EXPECT_EQ(cursor->cursorArea->localMatrix.tx, 300.0f);
    EXPECT_EQ(cursor->cursorArea->alpha, 1.0f);

    // Near the pointer the layer lands on it.
    cursor->lockOverClick();
    // The layer is 5 px away while the step could cover 38: it stops at 300 instead of
    // overshooting to 333.
    cursor->cursorArea->setPosition(295, 400);
    step(100);
    EXPECT_EQ(cursor->cursorArea->localMatrix.tx, 300.0f);
}

// The first call runs with no game, the second with a game that shows no location. Both log the
// error, yet the timed part must still end and set followPointer again, or the layer would go on
// trailing.
TEST_F(CursorTest, ThePenaltyWithoutALocationOnlyTrailsThePointer) {
    cursor->lockOverClick();
    EXPECT_EQ(log.count("ERROR: Screen inactive."), 1);
    startGame();
    step(5000);
    EXPECT_TRUE(cursor->followPointer);
    cursor->lockOverClick();
    EXPECT_EQ(log.count("ERROR: Screen inactive."), 2);
    step(5000);
    EXPECT_TRUE(cursor->followPointer);
}

TEST_F(CursorTest, DestroyingTheCursorLetsGoOfItsParent) {
    QV::Handle<QV::DisplayObject> area(cursor->cursorArea);
    // Leaves a check pending, so the later step would run it on a destroyed cursor if the
    // destructor did not cancel it.
    cursor->onStageClickWhileDragging(nullptr);
    cursor.reset();
    EXPECT_EQ(gameSession().cursorObject, nullptr);
    EXPECT_EQ(stage.listenerCount(QV::EVENT_ENTER_FRAME), 0);
    EXPECT_EQ(stage.listenerCount(QV::EVENT_MOUSE_MOVE), 0);
    step(200);
    frame();
    EXPECT_FALSE(area.get());
}
