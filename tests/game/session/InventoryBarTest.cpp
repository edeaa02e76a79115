#include <gtest/gtest.h>

#include <string>

#include "engine/display/EventTypes.h"
#include "game/app/GameState.h"
#include "game/app/PersistentInt.h"
#include "game/frontend/Menu.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/InventoryItem.h"
#include "tests/support/session/HudKit.h"

using QV::test::HudKit;
using QV::test::Lines;
using QV::test::text;

namespace {

class InventoryBarTest : public HudKit {
protected:
    std::string slotIds() const {
        std::string out;
        for (InventoryItem* slot : hud()->slots) out += (out.empty() ? "" : " ") + text(slot->getItemId());
        return out;
    }
    void addItems(int n) {
        for (int i = 0; i < n; ++i) hud()->addItem(QV::String("item").concatInt(i));
    }
    // "on" for the enabled look, "off" for the disabled one.
    std::string look(const char* button) {
        QV::DisplayObject* b = find(std::string("inventory_bar/") + button);
        if (!b) return "missing";
        bool off = b->mouseEnabled == 0 && b->alpha == 0.0f && b->colorMultiplier[0] == 0.5f;
        bool on = b->mouseEnabled == 1 && b->alpha == 1.0f && b->colorMultiplier[0] == 1.0f;
        return off ? "off" : on ? "on" : "mixed";
    }
    float stripX() { return hud()->strip->localMatrix.tx; }
};

}  // namespace

TEST_F(InventoryBarTest, ItemsGetOneSlotEachAndCountTheirCopies) {
    startHall();
    hud()->addItem("key");
    hud()->addItem("coin");
    hud()->addItem("key");
    hud()->addItem("key");
    EXPECT_EQ(slotIds(), "key coin");
    EXPECT_EQ(hud()->itemCount("key"), 3);
    EXPECT_EQ(hud()->itemCount("never"), 0);
    EXPECT_FLOAT_EQ(hud()->slots[1]->localMatrix.tx, 85.0f);
    EXPECT_EQ(hud()->slots[0]->getParent(), hud()->strip);
    // The counts are the profile's.
    EXPECT_EQ(PersistentInt("key", 0).getValue(), 3);
    EXPECT_TRUE(hasInventoryItem("coin"));

    // Used up copy by copy: the slot goes with the last.
    hud()->removeItem("key", true);
    hud()->removeItem("key", true);
    EXPECT_TRUE(hud()->hasItem("key"));
    EXPECT_TRUE(log.contains("key_REMOVED 2"));
    hud()->removeItem("key", true);
    EXPECT_FALSE(hud()->hasItem("key"));
    EXPECT_EQ(hud()->itemCount("key"), 0);
    EXPECT_FALSE(hasInventoryItem("key"));
    EXPECT_TRUE(isItemUsed("key"));
    EXPECT_EQ(PersistentInt("key_REMOVED", 0).getValue(), 3);
    // The coin slides into the freed place.
    wait(600);
    EXPECT_FLOAT_EQ(hud()->slots[0]->localMatrix.tx, 0.0f);

    // Nothing held: no count below 0, nothing counted as used.
    hud()->removeItem("key", true);
    hud()->removeItem("ghost", true);
    EXPECT_EQ(PersistentInt("key", 0).getValue(), 0);
    EXPECT_EQ(PersistentInt("key_REMOVED", 0).getValue(), 3);
    EXPECT_FALSE(hasPersistentInt("ghost"));
    EXPECT_EQ(slotIds(), "coin");
}

TEST_F(InventoryBarTest, ScrollingMovesTheViewOneSlotAtATime) {
    // As a continued game does: the items come before the buttons are updated.
    startGame("hall", "start");
    addItems(9);
    wait(100);
    events.watch(hud(), "hud", {HUD_EVENT_SCROLL_DONE});
    EXPECT_EQ(look("left_btn"), "off");
    EXPECT_EQ(look("right_btn"), "on");

    click("inventory_bar/right_btn");
    EXPECT_EQ(hud()->scrollIndex, 1);
    EXPECT_FLOAT_EQ(hud()->stripX, 229.0f - 85.0f);
    EXPECT_EQ(look("left_btn"), "on");
    // The slot coming into view fades in.
    EXPECT_LT(hud()->slots[7]->alpha, 1.0f);
    wait(500);
    EXPECT_FLOAT_EQ(stripX(), 144.0f);
    EXPECT_EQ(events.lines, (Lines{"hud 12010"}));
    click("inventory_bar/right_btn");
    EXPECT_EQ(hud()->scrollIndex, 2);
    // The last slot is in view: no further right.
    EXPECT_EQ(look("right_btn"), "off");
    hud()->scrollRight(false);
    EXPECT_EQ(hud()->scrollIndex, 2);
    wait(500);
    click("inventory_bar/left_btn");
    click("inventory_bar/left_btn");
    EXPECT_EQ(hud()->scrollIndex, 0);
    EXPECT_EQ(look("left_btn"), "off");
    EXPECT_EQ(look("right_btn"), "on");
    wait(500);
    EXPECT_FLOAT_EQ(stripX(), 229.0f);
    hud()->scrollBy(5);
    EXPECT_EQ(hud()->scrollIndex, 2);
    hud()->scrollBy(-5);
    EXPECT_EQ(hud()->scrollIndex, 0);
}

TEST_F(InventoryBarTest, TheScrollButtonsShowHoverAndPressExceptWhileBusy) {
    startGame("hall", "start");
    addItems(9);
    wait(100);
    QV::DisplayObject* right = find("inventory_bar/right_btn");
    QV::DisplayObject* over = find("inventory_bar/right_btn/over");
    QV::DisplayObject* down = find("inventory_bar/right_btn/down");
    EXPECT_EQ(over->alpha, 0.0f);
    hoverOn(right);
    EXPECT_EQ(over->alpha, 1.0f);
    driver->press();
    frame();
    EXPECT_EQ(over->alpha, 0.0f);
    EXPECT_EQ(down->alpha, 1.0f);
    driver->release();
    frame();
    EXPECT_EQ(over->alpha, 1.0f);
    EXPECT_EQ(down->alpha, 0.0f);
    hud()->busy = true;
    driver->press();
    frame();
    EXPECT_EQ(down->alpha, 0.0f);
    driver->release();
    frame();
    hud()->busy = false;
    clickAt(500, 100);
    EXPECT_EQ(over->alpha, 0.0f);
}

TEST_F(InventoryBarTest, TheEighthFoundItemScrollsIntoTheRightmostPlace) {
    writeItemPicture("gem");
    startHall();
    addItems(7);
    run(R"(<a><item id="gem" silent="true"/></a>)");
    wait(1000);
    // The gem's slot is made as its flight starts, out of sight until it lands.
    EXPECT_EQ(hud()->slots.count(), 8);
    EXPECT_EQ(hud()->scrollIndex, 1);
    EXPECT_EQ(look("left_btn"), "on");
    EXPECT_EQ(hud()->slots[7]->alpha, 0.0f);
    QV::DisplayObject* picture = onStage("found gem");
    ASSERT_TRUE(picture);
    wait(1000);
    // It flew to the seventh visible place: 85 x 6 + 229.
    EXPECT_EQ(onStage("found gem"), nullptr);
    wait(600);
    EXPECT_FLOAT_EQ(hud()->slots[7]->alpha, 1.0f);
    EXPECT_FLOAT_EQ(hud()->findSlot("gem")->localToGlobal({0, 0}).x, 229.0f + 85.0f * 6.0f);
}

TEST_F(InventoryBarTest, AFoundCopyOfAHeldItemScrollsBackToItsSlot) {
    writeItemPicture("item0");
    startHall();
    addItems(9);
    hud()->scrollBy(2);
    run(R"(<a><item id="item0" silent="true"/></a>)");
    wait(1100);
    EXPECT_EQ(hud()->scrollIndex, 0);
    EXPECT_EQ(hud()->itemCount("item0"), 2);
    EXPECT_EQ(hud()->slots.count(), 9);
    wait(2000);
    EXPECT_EQ(game->pendingOperations, 0u);
}

TEST_F(InventoryBarTest, AContinuedGameWithMoreThanSevenItemsCanScrollToTheLastOnes) {
    startHall();
    addItems(9);
    // Continue rebuilds the strip from the held items.
    Menu::restoreHeldItems(game);
    EXPECT_EQ(hud()->slots.count(), 9);
    EXPECT_EQ(look("left_btn"), "off");
    EXPECT_EQ(look("right_btn"), "on");
    click("inventory_bar/right_btn");
    click("inventory_bar/right_btn");
    wait(600);
    EXPECT_EQ(hud()->scrollIndex, 2);
    EXPECT_EQ(look("right_btn"), "off");
}

TEST_F(InventoryBarTest, AContinuedGameRebuildsItsSlotsFromTheStoredCounts) {
    startHall();
    hud()->addItem("key");
    hud()->addItem("key");
    hud()->addItem("coin");
    hud()->clearItems();
    EXPECT_EQ(hud()->slots.count(), 0);
    EXPECT_TRUE(hud()->itemCounts.empty());
    // Nothing is used up: the items stay held with their counts.
    EXPECT_TRUE(hasInventoryItem("key"));
    EXPECT_FALSE(isItemUsed("key"));
    EXPECT_EQ(PersistentInt("key", 0).getValue(), 2);
    hud()->addItemDirect("key");
    EXPECT_EQ(hud()->itemCount("key"), 2);
    hud()->clearItems();

    PersistentInt stored("lamp", 0);
    stored = 2;
    hud()->addItemDirect("lamp");
    EXPECT_EQ(slotIds(), "lamp");
    EXPECT_EQ(hud()->itemCount("lamp"), 2);
    EXPECT_TRUE(hasInventoryItem("lamp"));
}
