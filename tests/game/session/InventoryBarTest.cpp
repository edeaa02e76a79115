#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "game/app/GameState.h"
#include "game/app/PersistentInt.h"
#include "game/session/CustomInventory.h"
#include "game/session/FoundItemQueue.h"
#include "game/session/Game.h"
#include "game/session/InventoryItem.h"
#include "game/session/InventoryScroll.h"
#include "game/session/InventorySlots.h"
#include "tests/support/session/HudKit.h"

using QV::test::HudKit;
using QV::test::Lines;
using QV::test::text;

namespace {

class InventoryBarTest : public HudKit {
protected:
    std::string slotIds() const {
        std::string out;
        for (InventoryItem* slot : hud()->slots->all()) out += (out.empty() ? "" : " ") + text(slot->getItemId());
        return out;
    }
    // The items found one after the other, as a script gives them silently;
    // answers once the last has landed in its slot.
    void findItems(const std::vector<std::string>& ids) {
        std::string actions = "<a>";
        for (const std::string& id : ids) actions += "<item id=\"" + id + "\" silent=\"true\"/>";
        run(actions + "</a>");
        for (int frames = 0; hud()->foundItems->busy() && frames < 2000; ++frames) frame();
        EXPECT_FALSE(hud()->foundItems->busy());
    }
    // "item0" to "item<n - 1>".
    void findItems(int n) {
        std::vector<std::string> ids;
        for (int i = 0; i < n; ++i) ids.push_back("item" + std::to_string(i));
        findItems(ids);
    }
    // "on" for the enabled look, "off" for the disabled one.
    std::string look(const char* button) {
        QV::DisplayObject* b = find(std::string("inventory_bar/") + button);
        if (!b) return "missing";
        bool off = b->mouseEnabled == 0 && b->alpha == 0.0f && b->colorMultiplier[0] == 0.5f;
        bool on = b->mouseEnabled == 1 && b->alpha == 1.0f && b->colorMultiplier[0] == 1.0f;
        return off ? "off" : on ? "on" : "mixed";
    }
    int32_t firstVisible() const { return hud()->scroll->firstVisible(); }
    float stripX() const { return hud()->slots->strip()->localMatrix.tx; }
};

}  // namespace

TEST_F(InventoryBarTest, ItemsGetOneSlotEachAndCountTheirCopies) {
    startHall();
    findItems({"key", "coin", "key", "key"});
    EXPECT_EQ(slotIds(), "key coin");
    EXPECT_EQ(hud()->itemCount("key"), 3);
    EXPECT_EQ(hud()->itemCount("never"), 0);
    EXPECT_FLOAT_EQ(hud()->slots->at(1)->localMatrix.tx, 85.0f);
    EXPECT_EQ(hud()->slots->at(0)->getParent(), hud()->slots->strip());
    // The counts are the profile's.
    EXPECT_EQ(PersistentInt("key", 0).getValue(), 3);
    EXPECT_TRUE(hasInventoryItem("coin"));

    // Used up copy by copy: the slot goes with the last.
    run(R"(<a><item id="key" remove="true"/><item id="key" remove="true"/></a>)");
    EXPECT_TRUE(hud()->hasItem("key"));
    EXPECT_TRUE(log.contains("key_REMOVED 2"));
    run(R"(<a><item id="key" remove="true"/></a>)");
    EXPECT_FALSE(hud()->hasItem("key"));
    EXPECT_EQ(hud()->itemCount("key"), 0);
    EXPECT_FALSE(hasInventoryItem("key"));
    EXPECT_TRUE(isItemUsed("key"));
    EXPECT_EQ(PersistentInt("key_REMOVED", 0).getValue(), 3);
    // The coin slides into the freed place.
    wait(600);
    EXPECT_FLOAT_EQ(hud()->slots->at(0)->localMatrix.tx, 0.0f);

    // Nothing held: no count below 0, nothing counted as used.
    run(R"(<a><item id="key" remove="true"/><item id="ghost" remove="true"/></a>)");
    EXPECT_EQ(PersistentInt("key", 0).getValue(), 0);
    EXPECT_EQ(PersistentInt("key_REMOVED", 0).getValue(), 3);
    EXPECT_FALSE(hasPersistentInt("ghost"));
    EXPECT_EQ(slotIds(), "coin");
}

TEST_F(InventoryBarTest, ScrollingMovesTheViewOneSlotAtATime) {
    startHall();
    findItems(9);
    // A continued game: its items come before the buttons are updated.
    continueGame();
    wait(100);
    events.watch(hud(), "hud", {HUD_EVENT_SCROLL_DONE});
    EXPECT_EQ(look("left_btn"), "off");
    EXPECT_EQ(look("right_btn"), "on");

    click("inventory_bar/right_btn");
    EXPECT_EQ(firstVisible(), 1);
    EXPECT_FLOAT_EQ(hud()->scroll->targetX(), 229.0f - 85.0f);
    EXPECT_EQ(look("left_btn"), "on");
    // The slot coming into view fades in.
    EXPECT_LT(hud()->slots->at(7)->alpha, 1.0f);
    wait(500);
    EXPECT_FLOAT_EQ(stripX(), 144.0f);
    EXPECT_EQ(events.lines, (Lines{"hud 12010"}));
    click("inventory_bar/right_btn");
    EXPECT_EQ(firstVisible(), 2);
    // The last slot is in view: no further right.
    EXPECT_EQ(look("right_btn"), "off");
    click("inventory_bar/right_btn");
    EXPECT_EQ(firstVisible(), 2);
    wait(500);
    click("inventory_bar/left_btn");
    click("inventory_bar/left_btn");
    EXPECT_EQ(firstVisible(), 0);
    EXPECT_EQ(look("left_btn"), "off");
    EXPECT_EQ(look("right_btn"), "on");
    wait(500);
    EXPECT_FLOAT_EQ(stripX(), 229.0f);
}

TEST_F(InventoryBarTest, TheScrollButtonsShowHoverAndPressExceptWhileAnItemIsAnnounced) {
    startHall();
    findItems(9);
    continueGame();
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
    // A found gem shows alone on the screen for a second: the bar stays as it is.
    writeItemPicture("gem");
    run(R"(<a><item id="gem" silent="true"/></a>)");
    ASSERT_TRUE(hud()->foundItems->busy());
    driver->press();
    frame();
    EXPECT_EQ(down->alpha, 0.0f);
    driver->release();
    frame();
    ASSERT_TRUE(hud()->foundItems->busy());
    clickAt(500, 100);
    EXPECT_EQ(over->alpha, 0.0f);
    wait(3000);
    EXPECT_TRUE(hud()->hasItem("gem"));
}

TEST_F(InventoryBarTest, TheEighthFoundItemScrollsIntoTheRightmostPlace) {
    writeItemPicture("gem");
    startHall();
    findItems(7);
    EXPECT_EQ(firstVisible(), 0);
    run(R"(<a><item id="gem" silent="true"/></a>)");
    wait(1000);
    // The gem's slot is made as its flight starts, out of sight until it lands.
    EXPECT_EQ(hud()->slots->count(), 8);
    EXPECT_EQ(firstVisible(), 1);
    EXPECT_EQ(look("left_btn"), "on");
    EXPECT_EQ(hud()->slots->at(7)->alpha, 0.0f);
    QV::DisplayObject* picture = onStage("found gem");
    ASSERT_TRUE(picture);
    wait(1000);
    // It flew to the seventh visible place: 85 x 6 + 229.
    EXPECT_EQ(onStage("found gem"), nullptr);
    wait(600);
    EXPECT_FLOAT_EQ(hud()->slots->at(7)->alpha, 1.0f);
    EXPECT_FLOAT_EQ(hud()->findSlot("gem")->localToGlobal({0, 0}).x, 229.0f + 85.0f * 6.0f);
}

TEST_F(InventoryBarTest, AFoundCopyOfAHeldItemScrollsBackToItsSlot) {
    writeItemPicture("item0");
    startHall();
    // The last two finds scrolled the view to the end.
    findItems(9);
    EXPECT_EQ(firstVisible(), 2);
    run(R"(<a><item id="item0" silent="true"/></a>)");
    wait(1100);
    EXPECT_EQ(firstVisible(), 0);
    EXPECT_EQ(hud()->itemCount("item0"), 2);
    EXPECT_EQ(hud()->slots->count(), 9);
    wait(2000);
    EXPECT_EQ(game->pendingOperations, 0u);
}

TEST_F(InventoryBarTest, AContinuedGameWithMoreThanSevenItemsCanScrollToTheLastOnes) {
    startHall();
    findItems(9);
    continueGame();
    EXPECT_EQ(hud()->slots->count(), 9);
    EXPECT_EQ(look("left_btn"), "off");
    EXPECT_EQ(look("right_btn"), "on");
    click("inventory_bar/right_btn");
    click("inventory_bar/right_btn");
    wait(600);
    EXPECT_EQ(firstVisible(), 2);
    EXPECT_EQ(look("right_btn"), "off");
}

TEST_F(InventoryBarTest, AContinuedGameRebuildsItsSlotsFromTheStoredCounts) {
    startHall();
    findItems({"key", "key", "coin"});
    continueGame();
    EXPECT_EQ(slotIds(), "key coin");
    EXPECT_EQ(hud()->itemCount("key"), 2);
    EXPECT_EQ(hud()->itemCount("coin"), 1);
    // Nothing is used up: the items stay held with their counts.
    EXPECT_TRUE(hasInventoryItem("key"));
    EXPECT_FALSE(isItemUsed("key"));
    EXPECT_EQ(PersistentInt("key", 0).getValue(), 2);
    // Continued once more, the strip is the same.
    continueGame();
    EXPECT_EQ(slotIds(), "key coin");
    EXPECT_EQ(hud()->itemCount("key"), 2);
}

TEST_F(InventoryBarTest, AContinuedGameWhoseLocationGivesAnItemOnEntryShowsEachItemOnce) {
    // The hall gives a lamp whenever it is entered; it has no picture, so it lands at once.
    writeLocation("hall", R"(<screen><location><block id="start">
        <enterScreen id="in"><item id="lamp" silent="true"/></enterScreen></block></location></screen>)",
                  {{"floor", 0, 0, 1024, 600}});
    startHall();
    findItems({"key"});
    run(R"(<a><item id="lamp" remove="true"/></a>)");
    EXPECT_EQ(slotIds(), "key");
    // Entering again as the game continues gives the lamp before the held items come back.
    continueGame();
    wait(600);
    EXPECT_EQ(slotIds(), "key lamp");
    EXPECT_EQ(hud()->itemCount("lamp"), 1);
}

// A slot fading in as its item lands may go before the fade ends: the strip
// emptied as a game continues, or the item taken away. The announcement ends
// all the same, and the HUD is free for what comes next.
TEST_F(InventoryBarTest, AStripEmptiedAsTheGameContinuesEndsTheLandingAnnouncement) {
    writeLocation("hall", R"(<screen><location><block id="start">
        <enterScreen id="in"><item id="lamp" silent="true"/></enterScreen></block></location></screen>)",
                  {{"floor", 0, 0, 1024, 600}});
    startHall();
    findItems({"key"});
    // The lamp, given on entry, lands at once (it has no picture) and its slot
    // is fading in when the held items come back.
    continueGame();
    wait(1000);
    EXPECT_EQ(hud()->foundItems->phase(), FoundItemQueue::Phase::idle);
    EXPECT_FALSE(hud()->foundItems->busy());
}

TEST_F(InventoryBarTest, AnItemTakenAwayAsItsSlotFadesInEndsItsAnnouncement) {
    startHall();
    run(R"(<a><item id="lamp" silent="true"/></a>)");
    for (int frames = 0; hud()->foundItems->phase() != FoundItemQueue::Phase::landing && frames < 2000; ++frames)
        frame();
    ASSERT_EQ(hud()->foundItems->phase(), FoundItemQueue::Phase::landing);
    run(R"(<a><item id="lamp" remove="true"/></a>)");
    wait(1000);
    EXPECT_EQ(hud()->foundItems->phase(), FoundItemQueue::Phase::idle);
    EXPECT_FALSE(hud()->foundItems->busy());
}
