/*
 * These tests start a game through the HudKit fixture, call the HUD's methods or click its parts,
 * and read the result back from display objects, from the HUD's mode and from a log of its events.
 * Watched events are logged as "hud" plus their number, so comparing the list checks which ones
 * came and in what order. Bars and art move by timed tweens, so tests advance the clock with frame
 * or wait before they read a position.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/display/EventTypes.h"
#include "engine/display/TextField.h"
#include "engine/display/Tween.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/session/CustomInventory.h"
#include "game/session/FoundItemQueue.h"
#include "game/session/Game.h"
#include "game/session/InventorySlots.h"
#include "tests/support/session/HudKit.h"

using QV::test::HudKit;
using QV::test::Lines;
using QV::test::text;

namespace {

class HudTest : public HudKit {
protected:
    // Call this after the game has started: events sent during the start would otherwise join the
    // log, and the tests compare the whole list, so one extra line fails them.
    void watchBars() {
        events.watch(hud(), "hud",
                     {HUD_EVENT_SLIDE_IN, HUD_EVENT_SLIDE_OUT, HUD_EVENT_INVENTORY_BAR, HUD_EVENT_HO_BAR,
                      HUD_EVENT_PUZZLE_BAR, HUD_EVENT_HINT_CLICK});
    }
    // Which of the three bars are visible, as "i h p" letters.
    std::string visibleBars() const {
        // The order of the letters is fixed, so a result of "h" also proves that the other two
        // bars are hidden.
        std::string out;
        if (hud()->inventoryBar->visible) out += "i";
        if (hud()->hoBar->visible) out += "h";
        if (hud()->puzzleBar->visible) out += "p";
        return out;
    }
    std::string labelOf(const std::string& path) {
        // A missing child and a child that is no text field both give a null pointer here, so a
        // wrong path fails as "(none)" instead of crashing.
        auto* field = dynamic_cast<QV::TextField*>(find(path + "/text_tag"));
        return field ? text(field->getText()) : "(none)";
    }
};

}  // namespace

TEST_F(HudTest, WithoutItsArtTheHudOnlySendsItsSlideNotices) {
    // The file must go before the start, because the HUD loads its art then.
    std::filesystem::remove(folder / "data/swf/GUI_HUD.qvf");
    startHall();
    watchBars();
    EXPECT_TRUE(log.contains("Unable to load art: data/swf/GUI_HUD.qvf"));
    EXPECT_EQ(hud()->hudArt, nullptr);
    hud()->showInventoryBar();
    hud()->showHOListBar();
    hud()->showPuzzleBar();
    hud()->slideOut();
    hud()->slideIn();
    hud()->setJournalButtonVisible(true);
    hud()->scrollRight(false);
    hud()->scrollLeft();
    // slideOut sends 12001 and slideIn 12000. The three bar switches add no line and leave the
    // mode empty.
    EXPECT_EQ(events.lines, (Lines{"hud 12001", "hud 12000"}));
    EXPECT_EQ(text(hud()->mode), "");
    EXPECT_TRUE(hud()->hintReady);
    // Items are still counted and held.
    hud()->addItem("key");
    EXPECT_TRUE(hud()->hasItem("key"));
    EXPECT_TRUE(hasInventoryItem("key"));
}

TEST_F(HudTest, TheArtIsBuiltFromItsFileAndTheHiddenBarsMoveBelowThemselves) {
    startGame("hall", "start");
    CustomInventory* h = hud();
    ASSERT_TRUE(h->hudArt);
    EXPECT_EQ(h->getParent(), game);
    // Directly above the user area.
    EXPECT_EQ(game->getChildIndex(h), game->getChildIndex(gameSession().userArea) + 1);
    EXPECT_EQ(h->hudArt->hitTestMode, 1);
    EXPECT_EQ(find("masks")->mouseEnabled, 0);
    EXPECT_EQ(find("hint_btn")->mouseEnabled, 1);
    EXPECT_EQ(h->inventoryBar->mouseEnabled, 1);
    EXPECT_EQ(h->hoBar->mouseEnabled, 1);
    EXPECT_EQ(h->puzzleBar->mouseEnabled, 0);
    // The strip, inside a clip seven slots wide, in the inventory bar.
    ASSERT_TRUE(h->slots->stripClip()->clipRect);
    EXPECT_EQ(h->slots->stripClip()->getParent(), h->inventoryBar);
    EXPECT_FLOAT_EQ(h->slots->stripClip()->clipRect->x, 229.0f);
    // Seven slots of 85 make 595.
    EXPECT_FLOAT_EQ(h->slots->stripClip()->clipRect->width, 595.0f);
    EXPECT_FLOAT_EQ(h->slots->stripClip()->clipRect->height, 768.0f);
    EXPECT_FLOAT_EQ(h->slots->strip()->localMatrix.tx, 229.0f);
    EXPECT_FLOAT_EQ(h->slots->strip()->localMatrix.ty, 700.0f);

    // The location's switch to the inventory bar hid the others: hidden, they
    // still move down by the height they are drawn with.
    ASSERT_FALSE(h->hoBar->visible || h->puzzleBar->visible);
    // The placement is delayed: nothing has moved after the first 30, and both bars have moved by
    // 60.
    float barY = h->hoBar->localMatrix.ty;
    wait(30);
    EXPECT_FLOAT_EQ(h->hoBar->localMatrix.ty, barY);
    wait(30);
    const float hoY = h->hoBar->localMatrix.ty, puzzleY = h->puzzleBar->localMatrix.ty;
    EXPECT_FLOAT_EQ(hoY, 86.0f);
    EXPECT_FLOAT_EQ(puzzleY, 40.0f);
    // The bars are shown and drawn for one frame before they are measured, which ties the offsets
    // 86 and 40 to the drawn heights.
    h->hoBar->visible = 1;
    h->puzzleBar->visible = 1;
    frame();
    EXPECT_FLOAT_EQ(h->hoBar->getHeight(), hoY);
    EXPECT_FLOAT_EQ(h->puzzleBar->getHeight(), puzzleY);

    watchBars();
    click("hint_btn");
    EXPECT_EQ(events.lines, (Lines{"hud 12011"}));
}

TEST_F(HudTest, TheBarsAreLabelled) {
    startHall();
    EXPECT_EQ(labelOf("inventory_bar"), "GUI_HUD_INVENTORY");
    EXPECT_EQ(labelOf("ho_bar"), "GUI_HUD_HO");
    EXPECT_EQ(labelOf("puzzle_bar"), "GUI_SKIP_PUZZLE");
    EXPECT_EQ(labelOf("menu_btn"), "GUI_HUD_MENU");
    EXPECT_EQ(labelOf("nav_guide"), "GUI_STATEGY_GUIDE");
    // The hidden-object counter: the objects of the running level not found yet.
    QV::Event counted(HUD_EVENT_HO_ITEM_FOUND, hud());
    // The event makes the HUD rewrite its counter. The count follows the label after a space, and
    // in the hall it is 0.
    hud()->dispatchEvent(&counted);
    EXPECT_EQ(labelOf("ho_bar"), "GUI_HUD_HO 0");
}

TEST_F(HudTest, EachBarSwitchShowsOneBarSetsTheModeAndTweensItIn) {
    startHall();
    watchBars();
    CustomInventory* h = hud();
    float hidden = 86.0f;
    // Setting the start by hand makes the tween predictable: from 86 and alpha 0, it is at 43 and
    // 0.5 after 250, and at 0 and 1 after 500.
    h->hoBar->setY(hidden);
    h->hoBar->alpha = 0.0f;
    h->showHOListBar();
    EXPECT_EQ(visibleBars(), "h");
    EXPECT_EQ(text(h->mode), "hidden object");
    frame(250);
    EXPECT_NEAR(h->hoBar->localMatrix.ty, hidden / 2, 0.5f);
    EXPECT_NEAR(h->hoBar->alpha, 0.5f, 0.01f);
    frame(250);
    EXPECT_EQ(h->hoBar->localMatrix.ty, 0.0f);
    EXPECT_EQ(h->hoBar->alpha, 1.0f);

    h->showPuzzleBar();
    EXPECT_EQ(visibleBars(), "p");
    EXPECT_EQ(text(h->mode), "minigame");
    h->showInventoryBar();
    EXPECT_EQ(visibleBars(), "i");
    EXPECT_EQ(text(h->mode), "inventory");
    EXPECT_EQ(events.lines, (Lines{"hud 12003", "hud 12004", "hud 12002"}));
}

TEST_F(HudTest, BarSwitchesDuringAnAnnouncementWaitForItsEndWhereTheLastOneShows) {
    writeItemPicture("key");
    startHall();
    // Starting from the puzzle bar means that the "i" below can only come from the announcement.
    hud()->showPuzzleBar();
    watchBars();
    run(R"(<a><item id="key"/></a>)");
    // The announcement brings the inventory bar first.
    EXPECT_EQ(visibleBars(), "i");
    // Both requests are held back, and the second replaces the first, so 12004 is logged at the
    // end and 12003 never is.
    hud()->showHOListBar();
    hud()->showPuzzleBar();
    EXPECT_EQ(visibleBars(), "i");
    wait(300);
    clickOn(onStage("inventory popup/button1"));
    wait(2000);
    EXPECT_FALSE(hud()->foundItems->busy());
    EXPECT_EQ(visibleBars(), "p");
    EXPECT_EQ(events.lines, (Lines{"hud 12002", "hud 12004"}));
}

TEST_F(HudTest, ShowingABarEarlyCancelsTheHiddenBarPlacement) {
    for (bool puzzle : {true, false}) {
        startGame("hall", "start");
        if (puzzle)
            hud()->showPuzzleBar();
        else
            hud()->showHOListBar();
        // With the bars' own tweens stopped, a movement during the wait could only come from the
        // delayed placement, which would be due well within 200.
        QV::killTweensOf(hud()->hoBar);
        QV::killTweensOf(hud()->puzzleBar);
        float hoY = hud()->hoBar->localMatrix.ty, puzzleY = hud()->puzzleBar->localMatrix.ty;
        wait(200);
        EXPECT_EQ(hud()->hoBar->localMatrix.ty, hoY) << puzzle;
        EXPECT_EQ(hud()->puzzleBar->localMatrix.ty, puzzleY) << puzzle;
    }
}

TEST_F(HudTest, SlidingMovesTheArtOutOfViewAndBackAndTheSmokeFollows) {
    startHall();
    watchBars();
    QV::DisplayObject* smoke = find("Anim_SmokeOutlet");
    hud()->slideOut();
    // The smoke switches at the call itself, before a frame has passed, while the art takes 500 to
    // move by 400.
    EXPECT_EQ(smoke->visible, 0);
    frame(500);
    EXPECT_EQ(hud()->hudArt->localMatrix.ty, 400.0f);
    hud()->slideIn();
    EXPECT_EQ(smoke->visible, 1);
    // Halfway through, the art is still between 400 and 0 when the next two calls arrive. Both
    // still send their notices, though only the last one decides where the art ends.
    frame(250);
    // Out then in again at once: the later tween wins.
    hud()->slideOut();
    hud()->slideIn();
    frame(500);
    EXPECT_EQ(hud()->hudArt->localMatrix.ty, 0.0f);
    EXPECT_EQ(events.lines, (Lines{"hud 12001", "hud 12000", "hud 12001", "hud 12000"}));
}

TEST_F(HudTest, LeavingAHiddenObjectSceneReturnsToThePreviousLocation) {
    startHall();
    // Going from the hall to the yard makes the hall the previous location, which the leave event
    // returns to.
    game->showScreen("yard");
    frame();
    QV::Event leave(HUD_EVENT_HO_LEAVE, hud());
    hud()->dispatchEvent(&leave);
    EXPECT_EQ(text(game->getScreenName()), "hall");
    QV::Event complete(HUD_EVENT_HO_LEVEL_COMPLETE, hud());
    hud()->dispatchEvent(&complete);
    EXPECT_EQ(text(game->getScreenName()), "hall") << "outside a bonus replay a finished scene changes nothing";
    // The same Game object is still current, so the finished scene did not start another game.
    EXPECT_EQ(currentGame(), game);
}
