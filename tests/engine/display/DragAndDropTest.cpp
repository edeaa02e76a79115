#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineServices.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/DragCursor.h"
#include "engine/display/Event.h"
#include "engine/display/Graphics.h"
#include "engine/display/Sprite.h"
#include "tests/support/DisplayFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestPlatform.h"

using namespace QV;
using QV::test::childNames;
using QV::test::DisplayFixture;
using QV::test::FrameDriver;

namespace {

// The game cursor as a drag sees it: the current name and every change.
struct FakeCursor : DragCursor {
    void setCursorName(bool keep, const String& value) override {
        current = value.c_str();
        changes.push_back(current + (keep ? " (kept)" : ""));
    }
    String getCursorName() const override { return String(current.c_str()); }
    std::string current;
    std::vector<std::string> changes;
};

// "name type" for clicks on receivers and the drag events of the dragged
// object, with the receiver named for drops.
struct DropLog {
    void onEvent(Event* e) {
        std::string line = std::to_string(e->type);
        if (e->type == EVENT_CLICK) line = std::string(e->target->name.c_str()) + " click";
        if (e->type == EVENT_DROP) line = std::string("drop on ") + e->target->name.c_str();
        if (e->type == EVENT_DRAG_START) line = "start";
        if (e->type == EVENT_DRAG_MOVE) line = "move";
        lines.push_back(line);
    }
    int count(const std::string& line) const {
        int n = 0;
        for (const std::string& l : lines) n += l == line;
        return n;
    }
    std::vector<std::string> lines;
};

class DragAndDropTest : public DisplayFixture {
protected:
    void SetUp() override {
        services().dragCursor = &cursor;
        driver.frame();
    }
    void TearDown() override {
        DisplayFixture::TearDown();
        services().dragCursor = nullptr;
    }

    DisplayObjectContainer* layer(DisplayObjectContainer* parent, const char* name) {
        auto* c = make<DisplayObjectContainer>(name);
        parent->addChild(c);
        return c;
    }
    void watchDrag(DisplayObject* piece) {
        for (int32_t type : {EVENT_DRAG_START, EVENT_DRAG_MOVE, EVENT_DROP})
            piece->addEventListener(type, &log, &DropLog::onEvent);
    }
    void watchClicks(std::initializer_list<DisplayObject*> receivers) {
        for (DisplayObject* r : receivers) r->addEventListener(EVENT_CLICK, &log, &DropLog::onEvent);
    }

    // Pointer input through the runtime, a frame before each step so the
    // hit test sees what was drawn; releases 250 ms apart.
    void moveTo(float x, float y) {
        driver.movePointer(x, y);
        driver.frame();
    }
    void pressAt(float x, float y) {
        moveTo(x, y);
        driver.press();
    }
    void release() {
        driver.frame(250);
        driver.release();
        driver.frame();
    }
    void clickAt(float x, float y) {
        pressAt(x, y);
        release();
    }
    static std::pair<float, float> at(DisplayObject* o) { return {o->localMatrix.tx, o->localMatrix.ty}; }

    FrameDriver driver;
    FakeCursor cursor;
    DropLog log;
    QV::test::LogCapture logLines;
};

using Lines = std::vector<std::string>;
using Position = std::pair<float, float>;

TEST_F(DragAndDropTest, PressDragFollowsOutsideTheDeadZoneAndDropsOnRelease) {
    // stage > board > slotFrame > slot, and stage > tray > rack > piece; the
    // board lies below the tray, whose rectangle holds the piece wherever it goes.
    auto* board = layer(driver.stage, "board");
    auto* slotFrame = layer(board, "slotFrame");
    Sprite* slot = rectSprite(slotFrame, "slot", 300, 100);
    auto* tray = layer(driver.stage, "tray");
    auto* rack = layer(tray, "rack");
    rectSprite(rack, "before", 0, 300);
    Sprite* piece = rectSprite(rack, "piece", 100, 100);
    rectSprite(rack, "after", 60, 300);
    piece->setDraggable(true);
    EXPECT_TRUE(logLines.contains("SETTING DRAG!!!!"));
    watchDrag(piece);
    watchClicks({slot, slotFrame, board});

    pressAt(110, 110);
    EXPECT_EQ(DisplayObject::dragged.get(), piece);
    EXPECT_EQ(childNames(rack), "before,after,piece");  // lifted above its siblings
    EXPECT_EQ(cursor.current, "piece");

    moveTo(114, 113);  // 5 pixels: still inside the dead zone
    EXPECT_EQ(at(piece), (Position{100, 100}));
    EXPECT_EQ(log.count("move"), 0);

    moveTo(130, 110);
    EXPECT_EQ(at(piece), (Position{120, 100}));
    moveTo(320, 120);
    EXPECT_EQ(at(piece), (Position{310, 110}));
    EXPECT_EQ(log.count("move"), 2);

    release();
    EXPECT_EQ(log.lines, (Lines{"start", "move", "move", "slot click", "drop on slot", "slotFrame click",
                                "drop on slotFrame", "board click", "drop on board"}));
    EXPECT_EQ(at(piece), (Position{100, 100}));
    EXPECT_EQ(childNames(rack), "before,piece,after");
    EXPECT_EQ(DisplayObject::dragged.get(), nullptr);
    EXPECT_EQ(cursor.changes, (Lines{"piece (kept)", "NULL"}));
    EXPECT_EQ(piece->stickyDrag, 0);
    EXPECT_TRUE(slot->ignoreNextClick);

    // Armed again: the next press-drag works the same way.
    log.lines.clear();
    pressAt(110, 110);
    moveTo(200, 200);
    release();
    EXPECT_EQ(log.lines, (Lines{"start", "move"}));  // nothing but its own layers under the pointer: no drop
    EXPECT_EQ(at(piece), (Position{100, 100}));
    EXPECT_EQ(cursor.current, "NULL");
}

TEST_F(DragAndDropTest, ClickInsideTheDeadZonePicksUpAndTheNextClickDrops) {
    auto* board = layer(driver.stage, "board");
    Sprite* slot = rectSprite(board, "slot", 300, 100);
    auto* tray = layer(driver.stage, "tray");
    Sprite* piece = rectSprite(tray, "piece", 100, 100);
    piece->setDraggable(true);
    watchDrag(piece);
    watchClicks({slot, board});

    pressAt(110, 110);
    moveTo(113, 110);
    release();  // delivered as a click: a click-drag starts
    EXPECT_EQ(piece->stickyDrag, 1);
    EXPECT_EQ(log.lines, (Lines{"start"}));
    EXPECT_EQ(at(piece), (Position{100, 100}));

    moveTo(200, 150);
    EXPECT_EQ(at(piece), (Position{190, 140}));  // follows without a button held
    clickAt(315, 115);
    EXPECT_EQ(log.lines,
              (Lines{"start", "move", "move", "slot click", "drop on slot", "board click", "drop on board"}));
    EXPECT_EQ(piece->stickyDrag, 0);
    EXPECT_EQ(at(piece), (Position{100, 100}));

    // The pointer moving on does not carry the piece any more.
    moveTo(400, 400);
    EXPECT_EQ(at(piece), (Position{100, 100}));
}

TEST_F(DragAndDropTest, TheSearchCoversTheLayerAroundTheObjectOnly) {
    // stage > scene > tray > rack > piece: the search starts at the scene,
    // so a slot of the scene is found and one beside the scene is not.
    auto* scene = layer(driver.stage, "scene");
    auto* table = layer(scene, "table");
    Sprite* inScene = rectSprite(table, "inScene", 300, 100);
    auto* hud = layer(driver.stage, "hud");
    Sprite* outside = rectSprite(hud, "outside", 300, 300);
    auto* tray = layer(scene, "tray");
    auto* rack = layer(tray, "rack");
    Sprite* piece = rectSprite(rack, "piece", 100, 100);
    piece->setDraggable(true);
    watchDrag(piece);
    watchClicks({inScene, table, outside, hud});

    pressAt(110, 110);
    moveTo(310, 110);
    release();
    EXPECT_EQ(log.lines, (Lines{"start", "move", "inScene click", "drop on inScene", "table click", "drop on table",
                                "drop on scene"}));

    log.lines.clear();
    pressAt(110, 110);
    moveTo(310, 310);
    release();
    EXPECT_EQ(log.lines, (Lines{"start", "move"}));
}

TEST_F(DragAndDropTest, ShallowObjectsSearchFromTheirHighestAncestor) {
    Sprite* slot = rectSprite(driver.stage, "slot", 300, 100);
    Sprite* direct = rectSprite(driver.stage, "direct", 100, 100);
    auto* tray = layer(driver.stage, "tray");
    Sprite* nested = rectSprite(tray, "nested", 100, 300);
    watchClicks({slot});
    for (Sprite* piece : {direct, nested}) {
        piece->setDraggable(true);
        watchDrag(piece);
        log.lines.clear();
        const float y = piece->localMatrix.ty + 10;
        pressAt(110, y);
        moveTo(310, 110);
        release();
        EXPECT_EQ(log.lines, (Lines{"start", "move", "slot click", "drop on slot"})) << piece->name.c_str();
    }
}

TEST_F(DragAndDropTest, DeepestEnabledNonDraggableObjectIsTheTarget) {
    auto* table = layer(driver.stage, "table");
    Sprite* cloth = rectSprite(table, "cloth", 280, 80, 100, 100);
    Sprite* cup = rectSprite(cloth, "cup", 20, 20, 30, 30);  // at (300, 100) on the stage
    Sprite* ghost = rectSprite(table, "ghost", 290, 90, 60, 60);
    ghost->setEnabled(false, false);
    Sprite* other = rectSprite(table, "other", 295, 95, 20, 20);
    other->setDraggable(true);
    auto* tray = layer(driver.stage, "tray");
    Sprite* piece = rectSprite(tray, "piece", 100, 100);
    piece->setDraggable(true);
    watchDrag(piece);
    watchClicks({cloth, cup, ghost, other, table});

    // Over the cup, under a disabled ghost and another draggable piece.
    pressAt(110, 110);
    moveTo(310, 110);
    release();
    EXPECT_EQ(log.lines, (Lines{"start", "move", "cup click", "drop on cup", "cloth click", "drop on cloth",
                                "table click", "drop on table"}));
    // The other piece got nothing and was not picked up.
    EXPECT_EQ(other->stickyDrag, 0);
    EXPECT_EQ(DisplayObject::dragged.get(), nullptr);
    EXPECT_EQ(at(other), (Position{295, 95}));
}

TEST_F(DragAndDropTest, DropClickOnADraggableReceiverIsSwallowed) {
    Sprite* lid = rectSprite(driver.stage, "lid", 300, 100);
    lid->setDraggable(true);
    lid->ignoreNextClick = 1;  // as a drop leaves each receiver, before its click
    MouseEvent click(EVENT_CLICK, lid, 310, 110);
    lid->dispatchEvent(&click);
    EXPECT_EQ(lid->stickyDrag, 0);
    EXPECT_EQ(lid->ignoreNextClick, 0);
    clickAt(310, 110);  // a real click afterwards picks it up
    EXPECT_EQ(lid->stickyDrag, 1);
    EXPECT_EQ(DisplayObject::dragged.get(), lid);
}

TEST_F(DragAndDropTest, ACursorTakenElsewhereCancelsTheDrag) {
    auto* tray = layer(driver.stage, "tray");
    Sprite* slot = rectSprite(driver.stage, "slot", 300, 100);
    Sprite* piece = rectSprite(tray, "piece", 100, 100);
    piece->setDraggable(true);
    watchDrag(piece);
    watchClicks({slot});
    pressAt(110, 110);
    moveTo(150, 110);
    cursor.current = "rusty key";  // the player picked up an item meanwhile
    moveTo(310, 110);
    EXPECT_EQ(log.lines, (Lines{"start", "move", "slot click", "drop on slot"}));
    EXPECT_EQ(at(piece), (Position{100, 100}));
    EXPECT_TRUE(piece->draggable);
    EXPECT_EQ(cursor.current, "NULL");
    release();
    EXPECT_EQ(log.count("move"), 1);
    // Re-armed: a new press picks it up again.
    pressAt(110, 110);
    EXPECT_EQ(DisplayObject::dragged.get(), piece);
}

TEST_F(DragAndDropTest, TurningDraggingOffIsADrop) {
    Sprite* slot = rectSprite(driver.stage, "slot", 300, 100);
    Sprite* piece = rectSprite(driver.stage, "piece", 100, 100);
    watchClicks({slot});
    piece->setDraggable(true);
    watchDrag(piece);
    moveTo(310, 110);
    piece->setDraggable(false);  // never pressed: it stays where it was armed
    EXPECT_EQ(log.lines, (Lines{"slot click", "drop on slot"}));
    EXPECT_EQ(at(piece), (Position{100, 100}));
    EXPECT_EQ(cursor.current, "NULL");
    EXPECT_FALSE(piece->draggable);

    // Off for good: presses and clicks do nothing.
    log.lines.clear();
    clickAt(110, 110);
    moveTo(200, 200);
    EXPECT_EQ(at(piece), (Position{100, 100}));
    EXPECT_TRUE(log.lines.empty());

    // Off in the middle of a drag puts it back at once.
    piece->setDraggable(true);
    pressAt(110, 110);
    moveTo(160, 110);
    piece->setDraggable(false);
    EXPECT_EQ(at(piece), (Position{100, 100}));
    EXPECT_EQ(DisplayObject::dragged.get(), nullptr);
    moveTo(250, 250);
    EXPECT_EQ(at(piece), (Position{100, 100}));
    release();
}

TEST_F(DragAndDropTest, OneDraggedObjectAtATimeAndLockedAxesStay) {
    auto* tray = layer(driver.stage, "tray");
    Sprite* first = rectSprite(tray, "first", 100, 100);
    Sprite* second = rectSprite(tray, "second", 100, 300);
    rectSprite(tray, "third", 400, 400);
    first->setDraggable(true);
    second->setDraggable(true);
    first->lockY = 1;
    clickAt(110, 110);  // a click-drag of the first
    moveTo(200, 200);
    EXPECT_EQ(at(first), (Position{190, 100}));
    EXPECT_EQ(DisplayObject::dragged.get(), first);

    // A press on the second while the first is dragged does not lift it.
    second->onDragPress(nullptr);
    EXPECT_EQ(DisplayObject::dragged.get(), first);
    EXPECT_EQ(childNames(tray), "second,third,first");

    // Turning the second off does not end the first's drag.
    second->setDraggable(false);
    EXPECT_EQ(DisplayObject::dragged.get(), first);
    first->setDraggable(false);
    EXPECT_EQ(childNames(tray), "second,third,first");  // index 0 records nothing: a first child stays on top
}

TEST_F(DragAndDropTest, AnObjectDeletedWhileDraggedLeavesNoListenerOnTheStage) {
    Sprite* piece = rectSprite(driver.stage, "piece", 100, 100);
    piece->setDraggable(true);
    pressAt(110, 110);
    moveTo(150, 110);
    piece->removeFromParent();
    delete piece;
    EXPECT_EQ(driver.stage->listenerCount(EVENT_MOUSE_MOVE), 0);
    moveTo(200, 110);
    release();
    EXPECT_EQ(DisplayObject::dragged.get(), nullptr);
}

}  // namespace
