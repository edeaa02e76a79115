#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "game/app/GameState.h"
#include "game/session/CustomInventory.h"
#include "tests/game/SessionTestSupport.h"
#include "tests/support/DisplayFixture.h"

using QV::test::clip;
using QV::test::EventLog;
using QV::test::leaf;
using QV::test::SessionFixture;
using QV::test::text;

namespace {

class HudTest : public SessionFixture {
protected:
    void withHudArt() {
        art.add("data/swf/GUI_HUD.qvf", [] {
            return clip("hud", {leaf("hint_btn"), clip("inventory_bar"), clip("ho_bar", {leaf("list", 86)}),
                                clip("puzzle_bar", {leaf("instructions")}), leaf("book"), leaf("skip_btn")});
        });
    }
    void makeHud() {
        hud = new CustomInventory();
        events.watch(hud, "hud",
                     {HUD_EVENT_SLIDE_IN, HUD_EVENT_SLIDE_OUT, HUD_EVENT_INVENTORY_BAR, HUD_EVENT_HO_BAR,
                      HUD_EVENT_PUZZLE_BAR, HUD_EVENT_HINT_CLICK});
    }
    void TearDown() override {
        if (hud) QV::deleteLater(hud);
    }
    // Which of the three bars are visible, as "i h p" letters.
    std::string visibleBars() const {
        std::string out;
        if (hud->inventoryBar->visible) out += "i";
        if (hud->hoBar->visible) out += "h";
        if (hud->puzzleBar->visible) out += "p";
        return out;
    }

    EventLog events;
    CustomInventory* hud = nullptr;
};

}  // namespace

TEST_F(HudTest, WithoutItsArtTheHudOnlySendsItsSlideNotices) {
    makeHud();
    EXPECT_TRUE(log.contains("Unable to load art: data/swf/GUI_HUD.qvf"));
    EXPECT_EQ(hud->hudArt, nullptr);
    EXPECT_EQ(hud->children.count(), 0);
    hud->showInventoryBar();
    hud->showHOListBar();
    hud->showPuzzleBar();
    hud->slideOut();
    hud->slideIn();
    hud->setJournalButtonVisible(true);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"hud 12001", "hud 12000"}));
    EXPECT_EQ(text(hud->mode), "");
    EXPECT_TRUE(hud->hintReady);
}

TEST_F(HudTest, TheArtIsWiredUpAndTheHiddenBarsMoveBelowThemselves) {
    withHudArt();
    makeHud();
    ASSERT_TRUE(hud->hudArt);
    EXPECT_EQ(hud->hudArt->getParent(), hud);
    EXPECT_EQ(hud->hudArt->hitTestMode, 1);
    EXPECT_EQ(hud->hudArt->getChildByName("book", true)->mouseEnabled, 0);
    EXPECT_EQ(hud->hudArt->getChildByName("hint_btn", true)->mouseEnabled, 1);
    EXPECT_EQ(hud->inventoryBar->mouseEnabled, 1);
    EXPECT_EQ(hud->hoBar->mouseEnabled, 1);
    EXPECT_EQ(hud->puzzleBar->mouseEnabled, 0);
    // Without the journal achieved the button stays hidden.
    EXPECT_EQ(hud->journalButton->visible, 0);
    hud->setJournalButtonVisible(true);
    EXPECT_EQ(hud->journalButton->visible, 1);

    hud->hoBar->screenRect.height = 86;
    hud->puzzleBar->screenRect.height = 40;
    frame(79);
    EXPECT_EQ(hud->hoBar->localMatrix.ty, 0.0f);
    frame(1);
    EXPECT_EQ(hud->hoBar->localMatrix.ty, 86.0f);
    EXPECT_EQ(hud->puzzleBar->localMatrix.ty, 40.0f);

    QV::Event click(QV::EVENT_CLICK);
    hud->hudArt->getChildByName("hint_btn", true)->dispatchEvent(&click);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"hud 12011"}));
}

TEST_F(HudTest, EachBarSwitchShowsOneBarSetsTheModeAndTweensItIn) {
    withHudArt();
    makeHud();
    hud->hoBar->setY(86);
    hud->hoBar->alpha = 0.0f;
    hud->showHOListBar();
    EXPECT_EQ(visibleBars(), "h");
    EXPECT_EQ(text(hud->mode), "hidden object");
    frame(250);
    EXPECT_NEAR(hud->hoBar->localMatrix.ty, 43.0f, 0.5f);
    frame(250);
    EXPECT_EQ(hud->hoBar->localMatrix.ty, 0.0f);
    EXPECT_EQ(hud->hoBar->alpha, 1.0f);

    hud->showPuzzleBar();
    EXPECT_EQ(visibleBars(), "p");
    EXPECT_EQ(text(hud->mode), "minigame");
    hud->showInventoryBar();
    EXPECT_EQ(visibleBars(), "i");
    EXPECT_EQ(text(hud->mode), "inventory");
    EXPECT_EQ(events.lines, (std::vector<std::string>{"hud 12003", "hud 12004", "hud 12002"}));

    // While a found item is announced the switches are dropped.
    hud->busy = true;
    hud->showHOListBar();
    hud->showPuzzleBar();
    EXPECT_EQ(visibleBars(), "i");
    EXPECT_EQ(events.lines.size(), 3u);
}

TEST_F(HudTest, ShowingABarEarlyCancelsTheHiddenBarPlacement) {
    withHudArt();
    for (bool puzzle : {true, false}) {
        makeHud();
        hud->hoBar->screenRect.height = 86;
        hud->puzzleBar->screenRect.height = 40;
        if (puzzle)
            hud->showPuzzleBar();
        else
            hud->showHOListBar();
        frame(100);
        QV::killTweensOf(hud->hoBar);
        QV::killTweensOf(hud->puzzleBar);
        EXPECT_EQ(hud->hoBar->localMatrix.ty, 0.0f) << puzzle;
        EXPECT_EQ(hud->puzzleBar->localMatrix.ty, 0.0f) << puzzle;
        QV::deleteLater(hud);
        hud = nullptr;
        frame();
    }
}

TEST_F(HudTest, SlidingMovesTheArtOutOfViewAndBack) {
    withHudArt();
    makeHud();
    hud->slideOut();
    frame(500);
    EXPECT_EQ(hud->hudArt->localMatrix.ty, 400.0f);
    hud->slideIn();
    frame(500);
    EXPECT_EQ(hud->hudArt->localMatrix.ty, 0.0f);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"hud 12001", "hud 12000"}));
}

TEST_F(HudTest, ArtOnlyFeaturesSayTheyAreUnavailable) {
    makeHud();
    hud->playJournalHintReceived();
    EXPECT_TRUE(log.contains("The journal button's hint animation is not available"));
}
