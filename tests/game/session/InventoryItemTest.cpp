#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/display/EventTypes.h"
#include "engine/display/TextField.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/PersistentInt.h"
#include "game/script/MessageEntity.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/InventoryItem.h"
#include "game/session/Screen.h"
#include "tests/game/script/SceneTestSupport.h"
#include "tests/support/PngWriter.h"

using QV::String;
using QV::test::SceneFixture;
using QV::test::text;

namespace {

// The hall: a lock that takes the key, a wall that takes nothing but a coin,
// a crate that keeps the held item in hand, a portal and a close-up window.
constexpr const char* kInventoryItemHall = R"(<screen><location>
  <block id="hall">
    <object name="lock"><state id="shut"><event type="click"><setSection id="useKey"/></event></state>
      <state id="open"/></object>
    <object name="wall"><state id="plain"><event type="click"><setSection id="useCoin"/></event></state></object>
    <object name="crate"><state id="plain"><event type="click"><setSection id="carry"/></event></state></object>
    <object name="door"><state id="plain"><event type="click"><portal target="cellar"/></event></state></object>
    <object name="safe"><state id="plain"><event type="click"><openWindow id="closeup"/></event></state></object>
    <section id="useKey"><requirement type="holding_item" id="key" value="true"/>
      <setState object="lock" id="open"/><session id="UNLOCKED"/></section>
    <section id="useCoin"><requirement type="holding_item" id="coin" value="true"/><session id="PAID"/></section>
    <section id="carry"><lockHeldItem/><session id="CARRIED"/></section>
    <window id="closeup"/>
  </block>
</location></screen>)";

constexpr const char* kInventoryItemCellar = R"(<screen><location><block id="cellar"/></location></screen>)";

class InventoryItemTest : public SceneFixture {
protected:
    InventoryItemTest() {
        // The cursor of the application object, which sees the stage's clicks.
        cursor = std::make_unique<Cursor>(driver->stage);
        gameSession().cursorObject = cursor.get();
        for (const char* name : {"default", "hand"})
            cursor->addCursorDef(CursorDef{name, std::string(name).append(".ani").c_str()});

        QV::test::QvfWriter hall;
        QV::test::QvfSprite& content = hall.sprite("content", 1);
        content.child("lock", "lock").place(100, 100);
        content.child("wall", "wall").place(300, 100);
        content.child("crate", "crate").place(500, 100);
        content.child("door", "door").place(700, 100);
        content.child("safe", "safe").place(100, 400);
        for (const char* name : {"lock", "wall", "crate", "door", "safe"}) hall.sprite(name, 1).child("panel", "panel");
        hall.sprite("panel", 1).shape(0).rect(0, 0, 80, 160, {120, 60, 20, 255});
        writeArt("data/swf/screens/hall.qvf", hall);
        writeArt("data/swf/screens/cellar.qvf", hall);
        for (const char* id : {"key", "rope"}) writePicture(std::string("data/images/items/INV_") + id + "_Small.png");
        writePicture("data/images/items/NO_ITEM.png");
    }

    void writePicture(const std::string& relative) {
        QV::test::PngImage image;
        image.width = 60;
        image.height = 60;
        image.samples.assign(60 * 60 * 4, 200);
        tables.folder.write(relative, QV::test::encodePng(image));
        art.add(relative, [relative] { return QV::loadBitmap(relative.c_str()); });
    }

    void showHall() {
        markBlockStarted("hall");
        writeScript("cellar", kInventoryItemCellar);
        showScene("hall", kInventoryItemHall);
        log.clear();
    }

    // A slot in a strip at the bottom of the screen, in the HUD as the
    // inventory bar holds them (the strip in a bar in the HUD).
    InventoryItem* addSlot(const char* id, float x = 100.0f) {
        if (!strip) {
            bar = QV::test::clip("inventory_bar");
            strip = QV::test::clip("strip");
            bar->addChild(strip);
            game->hud->addChild(bar);
            strip->setPosition(0, 700);
        }
        auto* item = new InventoryItem(id);
        item->setPosition(x, 0);
        strip->addChild(item);
        step();
        return item;
    }

    static QV::DisplayObject* iconOf(InventoryItem* item) { return item->icon.get(); }
    bool inHand(InventoryItem* item) {
        return gameSession().dragItem == item && iconOf(item)->getParent() == cursor->cursorArea;
    }
    bool inSlot(InventoryItem* item) {
        return gameSession().dragItem != item && iconOf(item)->getParent() == item && !item->ghost.get();
    }
    void pickUp(InventoryItem* item) {
        steps(7);
        clickAt(iconOf(item));
        ASSERT_TRUE(inHand(item));
    }
    // Clicks the object, past the window that drops a release too close to
    // the last one, and lets the check after the click run.
    void dropOn(const char* name) {
        steps(7);
        clickAt(clipNamed(name));
        steps(4);
    }
    std::string lastCursor() const { return driver->platform.cursors.empty() ? "" : driver->platform.cursors.back(); }
    std::string remarkShown() {
        MessageEntity* box = gameSession().currentMessage.get();
        return box && box->type.equals("ITEM_FAIL") && box->textField.get() ? text(box->textField->getText()) : "";
    }

    QV::DisplayObjectContainer* bar = nullptr;
    QV::DisplayObjectContainer* strip = nullptr;
};

}  // namespace

TEST_F(InventoryItemTest, APickedUpItemFollowsThePointerAndGoesBackWhenItsUseFails) {
    showHall();
    InventoryItem* key = addSlot("key");
    EXPECT_EQ(text(key->getName()), "key");
    EXPECT_EQ(iconOf(key)->getParent(), key);

    pickUp(key);
    EXPECT_EQ(text(cursor->getCursorName()), "key");
    // Drawn above the game, which came onto the stage after the cursor.
    EXPECT_EQ(driver->stage->getChildAt(driver->stage->children.count() - 1), cursor->cursorArea);
    ASSERT_TRUE(key->ghost.get());
    EXPECT_FLOAT_EQ(key->ghost->alpha, 0.5f);
    // Centred on the pointer.
    driver->movePointer(400, 300);
    step();
    EXPECT_FLOAT_EQ(iconOf(key)->screenRect.x, 370.0f);
    EXPECT_FLOAT_EQ(iconOf(key)->screenRect.y, 270.0f);
    // The held item is the cursor: named cursors wait.
    driver->platform.cursors.clear();
    cursor->setCursor("hand");
    EXPECT_TRUE(driver->platform.cursors.empty());

    // The wall takes only a coin: a remark, and the key goes back.
    dropOn("wall");
    EXPECT_EQ(getVariable("PAID"), "false");
    EXPECT_EQ(remarkShown().rfind("ITEM_USE_FAIL_", 0), 0u) << remarkShown();
    EXPECT_TRUE(inSlot(key));
    EXPECT_EQ(iconOf(key)->localMatrix.tx, 0.0f);
    EXPECT_EQ(text(cursor->getCursorName()), "");
    EXPECT_EQ(lastCursor(), "default.ani");
}

TEST_F(InventoryItemTest, ATargetThatTakesTheItemRunsItsUseAndShowsNoRemark) {
    showHall();
    InventoryItem* key = addSlot("key");
    pickUp(key);
    int32_t uses = gameSession().itemUseCount;
    dropOn("lock");
    EXPECT_EQ(getVariable("UNLOCKED"), "true");
    EXPECT_EQ(stateOn(clipNamed("lock")), "open");
    EXPECT_GT(gameSession().itemUseCount, uses);
    EXPECT_EQ(remarkShown(), "");
    // Still held by the player, so back in the bar.
    EXPECT_TRUE(inSlot(key));

    // The slot picks up again after its return.
    pickUp(key);
    EXPECT_EQ(text(cursor->getCursorName()), "key");
}

TEST_F(InventoryItemTest, ClicksOverTheHudKeepTheItemAndASecondPickUpSwapsItems) {
    showHall();
    InventoryItem* key = addSlot("key");
    InventoryItem* rope = addSlot("rope", 200);
    pickUp(key);
    // The bar is below y 700: the click there is no failed use.
    steps(7);
    clickAt(strip);
    steps(4);
    EXPECT_TRUE(inHand(key));
    EXPECT_EQ(remarkShown(), "");

    pickUp(rope);
    steps(4);
    EXPECT_TRUE(inSlot(key));
    EXPECT_TRUE(inHand(rope));
    EXPECT_EQ(text(cursor->getCursorName()), "rope");

    // The right button puts it back.
    QV::MouseEvent right(QV::EVENT_RIGHT_MOUSE_UP, driver->stage);
    driver->stage->dispatchEvent(&right);
    EXPECT_TRUE(inSlot(rope));
    EXPECT_EQ(text(cursor->getCursorName()), "rope");
    step(20);
    EXPECT_EQ(text(cursor->getCursorName()), "");
}

TEST_F(InventoryItemTest, AScriptThatKeepsTheItemCarriesItIntoTheNextLocation) {
    showHall();
    InventoryItem* key = addSlot("key");
    pickUp(key);
    dropOn("crate");
    EXPECT_EQ(getVariable("CARRIED"), "true");
    EXPECT_TRUE(inHand(key));
    EXPECT_FALSE(gameSession().keepHeldItem);

    game->showScreen("cellar");
    steps(2);
    EXPECT_TRUE(inHand(key));
    EXPECT_EQ(text(cursor->getCursorName()), "key");

    // The next click that does nothing ends the drag.
    dropOn("wall");
    EXPECT_TRUE(inSlot(key));
}

TEST_F(InventoryItemTest, LeavingThroughAPortalCancelsTheDrag) {
    showHall();
    InventoryItem* key = addSlot("key");
    pickUp(key);
    driver->platform.cursors.clear();
    dropOn("door");
    EXPECT_EQ(text(gameSession().currentScreen->getScreenId()), "cellar");
    EXPECT_TRUE(inSlot(key));
    EXPECT_EQ(text(cursor->getCursorName()), "");
    EXPECT_EQ(remarkShown(), "");
    EXPECT_EQ(lastCursor(), "default.ani");
}

TEST_F(InventoryItemTest, AWindowOpenedWithTheItemKeepsItInHandUntilTheDragIsCancelled) {
    showHall();
    InventoryItem* key = addSlot("key");
    pickUp(key);
    dropOn("safe");
    EXPECT_TRUE(inHand(key));
    EXPECT_FALSE(gameSession().keepHeldItem);

    // Closing the window, or the menu button, cancels the drag.
    cursor->onStageClickWhileDragging(nullptr);
    cursor->cancelDrag(true);
    steps(4);
    EXPECT_TRUE(inSlot(key));
    EXPECT_EQ(text(cursor->getCursorName()), "");
    EXPECT_EQ(remarkShown(), "");
}

TEST_F(InventoryItemTest, DestroyingTheDraggedSlotEndsTheDragCleanly) {
    showHall();
    InventoryItem* key = addSlot("key");
    pickUp(key);
    QV::Handle<QV::DisplayObject> icon(iconOf(key));
    delete key;
    EXPECT_EQ(gameSession().dragItem, nullptr);
    step();
    EXPECT_FALSE(icon.get());
    EXPECT_EQ(cursor->cursorArea->children.count(), 0);
    // A later click finds nothing to return.
    dropOn("wall");
    EXPECT_EQ(remarkShown(), "");

    // Without a drag the slot's end asks whether it is held: no error.
    log.clear();
    delete addSlot("rope");
    EXPECT_EQ(log.count("ERROR: drag item not found."), 0);
}

TEST_F(InventoryItemTest, PiecedItemsCountTheirPiecesAndRefuseToBePickedUpShort) {
    showHall();
    PersistentInt("key_TOTAL", 3);
    PersistentInt("key_REMOVED", 1);
    game->hud->addItem("key");
    InventoryItem* key = addSlot("key");
    key->updateCounter();
    ASSERT_TRUE(key->counter.get());
    EXPECT_EQ(text(key->counter->getText()), "1/2");
    EXPECT_EQ(key->piecesNeeded, 2);
    EXPECT_EQ(key->getChildIndex(key->counter.get()), key->getChildIndex(iconOf(key)) + 1);

    steps(7);
    clickAt(iconOf(key));
    EXPECT_EQ(gameSession().dragItem, nullptr);
    ASSERT_TRUE(key->warning);
    EXPECT_TRUE(key->warning->type.equals("warning"));
    EXPECT_EQ(gameSession().currentMessage.get(), key->warning.get());
    EXPECT_EQ(text(key->warning->textField->getText()), "KEY_NOTENOUGH");

    game->hud->addItem("key");
    key->updateCounter();
    EXPECT_EQ(text(key->counter->getText()), "2/2");
    steps(4);
    pickUp(key);
    // The counter comes back above the returned icon.
    cursor->stopDrag();
    EXPECT_EQ(key->getChildIndex(key->counter.get()), key->getChildIndex(iconOf(key)) + 1);

    // An ordinary item has no counter.
    InventoryItem* rope = addSlot("rope", 200);
    rope->updateCounter();
    EXPECT_FALSE(rope->counter.get());
    EXPECT_EQ(rope->piecesNeeded, 0);
}

TEST_F(InventoryItemTest, ASlotHasAShadowAStandInPictureAndALabelOnRollOver) {
    showHall();
    InventoryItem* key = addSlot("key");
    ASSERT_TRUE(key->shadow.get());
    EXPECT_EQ(key->shadow->localMatrix.tx, 7.0f);
    EXPECT_EQ(key->shadow->localMatrix.ty, 5.0f);
    EXPECT_EQ(key->shadow->colorMultiplier[0], 0.0f);
    EXPECT_FLOAT_EQ(key->shadow->alpha, 0.5f);
    EXPECT_LT(key->getChildIndex(key->shadow.get()), key->getChildIndex(iconOf(key)));

    InventoryItem* lamp = addSlot("lamp", 300);
    ASSERT_TRUE(iconOf(lamp));
    EXPECT_EQ(text(lamp->getName()), "lamp");
    EXPECT_FALSE(lamp->shadow.get());

    pointAt(iconOf(key));
    step();
    ASSERT_TRUE(key->label.get());
    EXPECT_EQ(key->labelLayer->getParent(), game->hud);
    EXPECT_EQ(text(key->label->name), "key");
    pointAt(clipNamed("wall"));
    step();
    EXPECT_FALSE(key->label.get());

    // A faded slot shows no label.
    iconOf(key)->alpha = 0.5f;
    pointAt(iconOf(key));
    step();
    EXPECT_FALSE(key->label.get());
}

TEST_F(InventoryItemTest, APickUpRightAfterANameWasReleasedKeepsTheNewName) {
    showHall();
    InventoryItem* key = addSlot("key");
    // A drag of the engine has just dropped: its name is cleared 150 ms later.
    cursor->setCursorName(false, "NULL");
    cursor->startDrag(key);
    step(200);
    EXPECT_EQ(text(cursor->getCursorName()), "key");
    // And the 20 ms after a drop.
    cursor->stopDrag();
    cursor->startDrag(key);
    step(40);
    EXPECT_EQ(text(cursor->getCursorName()), "key");
    EXPECT_TRUE(inHand(key));
}

TEST_F(InventoryItemTest, TheCursorGoingFirstAtShutdownGivesTheIconBack) {
    showHall();
    InventoryItem* key = addSlot("key");
    pickUp(key);
    cursor.reset();
    EXPECT_EQ(gameSession().dragItem, nullptr);
    EXPECT_EQ(iconOf(key)->getParent(), key);
    // The slot's end then touches no cursor.
    delete key;
    step();
}
