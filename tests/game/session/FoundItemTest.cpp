/*
 * Runs item scripts in a game with a HUD and follows each found item from its announcement to its
 * slot. A normal find shows its picture in a popup over a dim layer and waits for a click; then it
 * flies to its slot, its script actions run on landing, and the next find in the queue follows.
 * Alongside the items, the tests check that the queue gives back what it took from the game:
 * pendingOperations and inputLockDepth must return to 0. Pictures are written before startHall(),
 * and time passes through wait().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "game/app/GameState.h"
#include "game/app/PersistentInt.h"
#include "game/session/CustomInventory.h"
#include "game/session/FoundItemQueue.h"
#include "game/session/Game.h"
#include "game/session/InventoryItem.h"
#include "game/session/InventorySlots.h"
#include "tests/support/session/HudKit.h"

using QV::test::HudKit;
using QV::test::Lines;
using QV::test::text;

namespace {

class FoundItemTest : public HudKit {
protected:
    // Call it after startHall(), since it listens on the HUD of the running game. Events are
    // recorded as "hud " and the event number, in order of arrival.
    void watchQueue() {
        events.watch(hud(), "hud",
                     {HUD_EVENT_POPUP_OPEN, HUD_EVENT_POPUP_CLOSED, HUD_EVENT_ITEM_COLLECTED, HUD_EVENT_HO_LEVEL_START,
                      HUD_EVENT_HO_LEVEL_END});
    }
    // The goals the items' actions set, in order.
    std::string goals() const {
        std::string out;
        QV::Array<Goal> list = getGoals();
        for (int32_t i = 0; i < list.count(); ++i) out += (out.empty() ? "" : " ") + text(list[i].value);
        return out;
    }
    std::string slotIds() const {
        std::string out;
        for (InventoryItem* slot : hud()->slots->all()) out += (out.empty() ? "" : " ") + text(slot->getItemId());
        return out;
    }
    // The items' pictures still shown, on the stage or in the popup.
    int picturesShown() const {
        int n = 0;
        for (const char* id : {"key", "coin", "gem"}) n += onStage(std::string("found ") + id) != nullptr;
        return n;
    }
    // Looked up anew on each call because the popup comes and goes; null while no popup is shown.
    QV::DisplayObject* okButton() const { return onStage("inventory popup/button1"); }
};

// Each item sets a goal of its own, so goals() shows both the order of the landings and any action
// run twice.
constexpr const char* kThreeFinds = R"(<a>
    <item id="key"><goal value="tookKey"/></item>
    <item id="coin"><goal value="tookCoin"/></item>
    <item id="gem"><goal value="tookGem"/></item></a>)";

}  // namespace

TEST_F(FoundItemTest, QuittingFromThePauseMenuSavesAnItemFoundJustBefore) {
    writeItemPicture("key");
    startHall();
    // Shown alone for a second before its flight: the player pauses meanwhile.
    run(R"(<a><item id="key" silent="true"/></a>)");
    frame();
    EXPECT_EQ(PersistentInt("key", 0).getValue(), 0) << "not counted before its flight";
    // The waiting key has to be counted before the save is written, or a player who quits now
    // would lose it.
    quitFromThePauseMenu();
    EXPECT_EQ(PersistentInt("key", 0).getValue(), 1) << "the save before the menu holds the key";
}

TEST_F(FoundItemTest, AnItemUsedUpOnArrivalEndsItsAnnouncement) {
    writeItemPicture("key");
    startHall();
    watchQueue();
    // The inner item is an action of the outer one, so the key is taken away again as it lands.
    // The queue must still finish, though the slot it just filled is gone.
    run(R"(<a><item id="key"><item id="key" remove="true"/><goal value="usedKey"/></item></a>)");
    wait(300);
    clickOn(okButton());
    wait(3000);
    EXPECT_EQ(goals(), "usedKey");
    EXPECT_EQ(hud()->itemCount("key"), 0);
    EXPECT_EQ(slotIds(), "");
    EXPECT_FALSE(hud()->foundItems->busy());
    EXPECT_EQ(std::count(events.lines.begin(), events.lines.end(), "hud 12006"), 1);
    EXPECT_EQ(game->pendingOperations, 0u);
    EXPECT_EQ(game->inputLockDepth, 0);

    // The bar switches wait no more.
    hud()->showHOListBar();
    EXPECT_EQ(text(hud()->mode), "hidden object");
}

TEST_F(FoundItemTest, ThreeFindsAreEachShownOnceAndLandInOrderAfterOneClick) {
    for (const char* id : {"key", "coin", "gem"}) writeItemPicture(id);
    startHall();
    watchQueue();
    clearRecords();
    run(kThreeFinds);
    // The queue as a whole counts as one pending operation, not one for each find.
    EXPECT_EQ(game->pendingOperations, 1u);
    EXPECT_TRUE(hud()->foundItems->busy());
    // Each announcement put its picture in the one popup and locked the game's
    // input while its dim layer fades in; the replaced layers gave theirs back.
    EXPECT_EQ(picturesShown(), 3);
    EXPECT_EQ(game->inputLockDepth, 1);
    EXPECT_EQ(sounds(), (Lines(3, "sfx data//audio//SFX//Game//inventory_item_find.ogg")));
    EXPECT_EQ(events.lines, (Lines{"hud 12005", "hud 12012", "hud 12005", "hud 12012", "hud 12005", "hud 12012"}));
    events.lines.clear();
    wait(300);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_FLOAT_EQ(onStage("inventory popup")->alpha, 1.0f);
    // Nothing is held until the player acknowledges the find.
    EXPECT_EQ(hud()->itemCount("key"), 0);
    wait(2000);
    EXPECT_EQ(goals(), "");

    // The click puts the key in its slot and counts it at once, before its flight is over; the
    // goal follows on landing. Whoever reads the inventory in between already sees the key.
    clickOn(okButton());
    EXPECT_EQ(slotIds(), "key");
    EXPECT_EQ(hud()->itemCount("key"), 1);
    EXPECT_TRUE(hasInventoryItem("key"));
    wait(1000);
    // The key landed: its picture went and its actions ran; its slot fades in.
    EXPECT_EQ(goals(), "tookKey");
    EXPECT_EQ(picturesShown(), 2);
    wait(500);
    // The coin follows without another click, then the gem.
    EXPECT_EQ(slotIds(), "key coin");
    wait(1500);
    EXPECT_EQ(goals(), "tookKey tookCoin");
    // No closing event may come between two finds: the popup and the queue are closed once, after
    // the last item has landed.
    EXPECT_EQ(events.lines, (Lines{}));
    wait(1500);
    EXPECT_EQ(goals(), "tookKey tookCoin tookGem");
    EXPECT_EQ(slotIds(), "key coin gem");
    EXPECT_EQ(game->pendingOperations, 0u);
    wait(600);
    EXPECT_EQ(events.lines, (Lines{"hud 12006", "hud 12008", "hud 12013"}));
    EXPECT_FALSE(hud()->foundItems->busy());
    EXPECT_EQ(onStage("inventory popup"), nullptr);
    EXPECT_EQ(onStage("inventory dim"), nullptr);
    EXPECT_EQ(picturesShown(), 0);
    for (const char* id : {"key", "coin", "gem"}) {
        EXPECT_EQ(hud()->itemCount(id), 1) << id;
        EXPECT_FLOAT_EQ(hud()->findSlot(id)->alpha, 1.0f) << id;
    }
    // Three find sounds were checked before the click, so three more were played after it.
    EXPECT_EQ(sounds().size(), 6u);
}

TEST_F(FoundItemTest, TheDimLayerAloneAlsoDismissesThePopup) {
    writeItemPicture("key");
    startHall();
    run(R"(<a><item id="key"/></a>)");
    // The game's input is locked while the dim layer fades in, so the click has to wait for that.
    // By 300 ms the lock has been given back.
    wait(300);
    // Outside the popup.
    clickAt(50, 50);
    wait(2000);
    EXPECT_EQ(hud()->itemCount("key"), 1);
    EXPECT_EQ(onStage("inventory dim"), nullptr);
    EXPECT_EQ(game->pendingOperations, 0u);
}

TEST_F(FoundItemTest, ASilentItemFliesByItselfAndStillClosesTheQueue) {
    writeItemPicture("gem");
    startHall();
    watchQueue();
    run(R"(<a><item id="gem" silent="true"><goal value="never"/></item></a>)");
    EXPECT_EQ(onStage("inventory popup"), nullptr);
    QV::DisplayObject* picture = onStage("found gem");
    ASSERT_TRUE(picture);
    EXPECT_FLOAT_EQ(picture->localMatrix.tx, 422.0f);
    EXPECT_FLOAT_EQ(picture->localMatrix.ty, 294.0f);
    EXPECT_EQ(game->inputLockDepth, 0);
    wait(900);
    // The silent item shows its picture for about a second before it counts: still 0 after 900 ms,
    // 1 after 1100 ms.
    EXPECT_EQ(hud()->itemCount("gem"), 0);
    wait(200);
    EXPECT_EQ(hud()->itemCount("gem"), 1);
    wait(2000);
    // Without a popup there is no "hud 12005" here, but the three closing events are the same as
    // after an announced find.
    EXPECT_EQ(events.lines, (Lines{"hud 12012", "hud 12006", "hud 12008", "hud 12013"}));
    // A silent item brings no actions.
    EXPECT_EQ(goals(), "");
    EXPECT_EQ(game->pendingOperations, 0u);
}

// The coin arrives 100 ms into the key's popup, while the dim layer still holds the input lock.
// Removing the popup must therefore give the lock back too. It also takes away the button, so both
// items have to land without a click, and the key keeps its actions although its popup was cut
// short.
TEST_F(FoundItemTest, ASilentItemDuringThePopupTakesThePopupButNoPicture) {
    for (const char* id : {"key", "coin"}) writeItemPicture(id);
    startHall();
    watchQueue();
    run(R"(<a><item id="key"><goal value="tookKey"/></item></a>)");
    wait(100);
    run(R"(<a><item id="coin" silent="true"/></a>)");
    // The popup went; the key's picture waits on the stage with the coin's.
    EXPECT_EQ(onStage("inventory popup"), nullptr);
    EXPECT_EQ(picturesShown(), 2);
    wait(6000);
    EXPECT_EQ(slotIds(), "key coin");
    EXPECT_EQ(goals(), "tookKey");
    EXPECT_EQ(picturesShown(), 0);
    EXPECT_EQ(onStage("inventory dim"), nullptr);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(game->pendingOperations, 0u);
    EXPECT_EQ(std::count(events.lines.begin(), events.lines.end(), "hud 12006"), 1);
}

TEST_F(FoundItemTest, MissingArtCostsTheShowNeverTheItem) {
    struct Row {
        const char* label;
        bool popupArt;
        bool picture;
    };
    for (const Row& row : {Row{"no popup art", false, true}, Row{"no picture and no stand-in", true, false},
                           Row{"neither", false, false}}) {
        SCOPED_TRACE(row.label);
        if (!row.popupArt) folder.write("data/swf/GUI_InventoryPopUp.qvf", "");
        // Takes away the picture left by an earlier row; removing a file that does not exist is no
        // error here.
        std::filesystem::remove(folder / "data/images/items/INV_key_Large.png");
        if (row.picture) writeItemPicture("key");
        startHall();
        watchQueue();
        run(R"(<a><item id="key"><goal value="tookKey"/></item></a>)");
        wait(300);
        // Without popup art there is nothing to click, so the item has to go on to its slot by
        // itself.
        if (onStage("inventory popup")) clickOn(okButton());
        wait(3000);
        EXPECT_EQ(hud()->itemCount("key"), 1);
        EXPECT_TRUE(hasInventoryItem("key"));
        EXPECT_EQ(goals(), "tookKey");
        EXPECT_EQ(std::count(events.lines.begin(), events.lines.end(), "hud 12006"), 1);
        EXPECT_EQ(game->pendingOperations, 0u);
        EXPECT_EQ(game->inputLockDepth, 0);
        EXPECT_FALSE(hud()->foundItems->busy());
        EXPECT_EQ(onStage("inventory dim"), nullptr);
        if (!row.picture) {
            EXPECT_TRUE(log.contains("Unable to load inventory image: data/images/items/INV_key_Large.png"));
        }
        // The rows share one fixture, so the game, the saved state, the recorded events and the
        // popup art are all put back before the next row.
        endGame();
        resetGameState();
        events.lines.clear();
        writeArt("data/swf/GUI_InventoryPopUp.qvf", QV::test::foundPopupArt());
    }
}

TEST_F(FoundItemTest, AnItemAnnouncedWhenTheGameEndsIsStillHeld) {
    writeItemPicture("key");
    writeItemPicture("coin");
    startHall();
    run(R"(<a><item id="key"/><item id="coin"/></a>)");
    wait(300);
    clickOn(okButton());
    wait(200);
    // The key is flying, the coin still waits in the popup.
    endGame();
    // The key was counted when its flight began. The coin was never acknowledged, so ending the
    // game has to hand it over and clear its picture away.
    EXPECT_TRUE(hasInventoryItem("key"));
    EXPECT_TRUE(hasInventoryItem("coin"));
    EXPECT_EQ(PersistentInt("key", 0).getValue(), 1);
    EXPECT_EQ(PersistentInt("coin", 0).getValue(), 1);
    EXPECT_EQ(onStage("inventory popup"), nullptr);
    EXPECT_EQ(onStage("inventory dim"), nullptr);
    EXPECT_EQ(onStage("found coin"), nullptr);
}

TEST_F(FoundItemTest, AnItemAnnouncedBeforeALocationChangeStillLands) {
    writeItemPicture("key");
    startHall();
    run(R"(<a><item id="key"><goal value="tookKey"/></item></a>)");
    game->showScreen("yard");
    frame();
    wait(300);
    clickOn(okButton());
    wait(2000);
    EXPECT_EQ(hud()->itemCount("key"), 1);
    // The hall's scope has gone: its actions are dropped.
    EXPECT_EQ(goals(), "");
    EXPECT_EQ(game->pendingOperations, 0u);
    EXPECT_EQ(game->inputLockDepth, 0);
}

TEST_F(FoundItemTest, AnotherFindWhileThePopupFadesOutBringsItBack) {
    writeItemPicture("key");
    writeItemPicture("coin");
    startHall();
    run(R"(<a><item id="key"/></a>)");
    wait(300);
    clickOn(okButton());
    wait(1100);
    // The key landed: the popup fades out.
    EXPECT_LT(onStage("inventory popup")->alpha, 1.0f);
    run(R"(<a><item id="coin"/></a>)");
    // Long enough for a fade-out still running to finish: if the new find did not stop it, the
    // popup would vanish with the coin's picture in it.
    wait(600);
    ASSERT_TRUE(onStage("inventory popup"));
    EXPECT_FLOAT_EQ(onStage("inventory popup")->alpha, 1.0f);
    EXPECT_TRUE(onStage("inventory popup/found coin"));
    clickOn(okButton());
    wait(2000);
    EXPECT_EQ(hud()->itemCount("coin"), 1);
    EXPECT_EQ(onStage("inventory popup"), nullptr);
    EXPECT_EQ(game->pendingOperations, 0u);
}
