/*
 * Covers how a location is built from its art and script, how it is taken down, and what is left
 * when art or script is absent. Art and script are registered first and showScreen() then builds
 * the location, so blocks have to be marked as started before that call. Results that outlive the
 * objects, such as deletions and late callbacks, are gathered in variables of the file. Much of
 * the rest is read from the log, where a failed load shows that a piece of art was asked for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/Sprite.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/script/StoryBlockEntities.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "game/session/StoryGraph.h"
#include "tests/game/SessionTestSupport.h"

using QV::String;
using QV::test::clip;
using QV::test::dumpChildren;
using QV::test::leaf;
using QV::test::SessionFixture;
using QV::test::text;

namespace {

// Kept outside the blocks because their last record is made by the destructor.
std::vector<std::string> blockCalls;

// A "block" that records being enabled, disabled and deleted.
class RecordingBlock : public BlockEntity {
public:
    ~RecordingBlock() override { blockCalls.push_back("delete " + text(id)); }
    void enable() override { blockCalls.push_back("enable " + text(id)); }
    void disable() override { blockCalls.push_back("disable " + text(id)); }
};

// Has to stay 0: each step up is a timeout or a fade that called into a location already deleted.
int ticks = 0;

// A child entity with a timeout of its own, to show that the children's callbacks die with the
// location too.
struct ScreenTicker : XMLEntity {
    void tick(int32_t) { ++ticks; }
};

struct TickingScreen : Screen {
    void tick(int32_t) { ++ticks; }
    void faded() { ++ticks; }
};

class ScreenTest : public SessionFixture {
protected:
    void SetUp() override {
        // The record is shared by all tests of the program, so entries left by an earlier one are
        // dropped here.
        blockCalls.clear();
        startGame();
    }

    void recordBlocks() {
        auto row = std::make_unique<EntityTypeRecord>();
        row->name = "block";
        row->creator = &createEntity<RecordingBlock>;
        // The row goes to the front so that it is met before the ordinary row for "block". It has
        // to be there before showScreen() creates the entities; the table takes ownership of it.
        entityTypeTable().insertAt(0, std::move(row));
    }

    // The block under the second element, "ignored", must not turn up in the entity tree.
    static constexpr const char* kHall = R"(<screen>
  <location>
    <block id="intro"><object name="door" id="d"/><enterScreen id="e"/></block>
    <block id="later"><object name="lamp"/></block>
  </location>
  <second><block id="ignored"/></second>
</screen>)";
};

}  // namespace

TEST_F(ScreenTest, TheScriptsFirstElementBecomesTheEntityTreeWithTheStartedBlocksEnabled) {
    recordBlocks();
    addLocationArt("hall");
    writeScript("hall", kHall);
    markBlockStarted("later");
    game->showScreen("hall");
    EXPECT_EQ(dumpChildren(gameSession().currentScreen),
              "block(intro)[object(door), enterScreen(e)], block(later)[object(lamp)]");
    // Only "later" was marked as started, so "intro" is disabled as the location is built.
    EXPECT_EQ(blockCalls, (std::vector<std::string>{"disable intro", "enable later"}));
    EXPECT_TRUE(log.contains("later"));

    // Leaving disables every block before the entities go.
    blockCalls.clear();
    game->showScreen("cellar");
    // The old location outlives showScreen() and goes in the next frame. The cellar has no script
    // here, so it adds no records of its own.
    EXPECT_TRUE(blockCalls.empty());
    frame();
    EXPECT_EQ(blockCalls, (std::vector<std::string>{"disable intro", "disable later", "delete intro", "delete later"}));
}

TEST_F(ScreenTest, LoadingPreparesTheArtAndShowsTheInventoryBar) {
    // The names probe the rule for hiding: a clip goes when something stands before the ending
    // "_full", be it "a" or a two-byte UTF-8 letter. The bare "_full" stays, and so does
    // "fullness", which only contains the word.
    addLocationArt("hall", [] {
        return std::vector<QV::DisplayObject*>{leaf("a_full"), leaf("_full"),    leaf("lamp"),
                                               leaf("key"),    leaf("fullness"), leaf("\xC3\xA9_full")};
    });
    art.add("data/swf/GUI_HUD.qvf", [] { return clip("hud", {clip("inventory_bar")}); });
    // SetUp started the game before this HUD art was registered, so the game is started anew to
    // make its HUD from it.
    endGame();
    startGame();
    writeScript("hall", kHall);
    game->showScreen("hall");
    QV::DisplayObjectContainer* hallArt = gameSession().currentScreen->getDisplayContainer();
    ASSERT_TRUE(hallArt);
    EXPECT_EQ(text(hallArt->name), "hall");
    EXPECT_EQ(hallArt->mouseEnabled, 1);
    std::vector<std::string> shown;
    for (const auto& h : hallArt->children) {
        // The location's container takes the mouse while its direct children do not.
        EXPECT_EQ(h->mouseEnabled, 0) << text(h->name);
        if (h->visible) shown.push_back(text(h->name));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"_full", "lamp", "key", "fullness"}));
    EXPECT_EQ(log.count("key"), 1);
    EXPECT_EQ(text(game->hud->mode), "inventory");
    EXPECT_EQ(text(gameSession().currentScreen->displayPart()->name), "Screen");
}

TEST_F(ScreenTest, MissingArtOrScriptLeavesAnEmptyLocation) {
    writeScript("hall", kHall);
    game->showScreen("hall");
    EXPECT_FALSE(gameSession().currentScreen->getDisplayContainer());
    // The script is there, but without art none of its entities are made.
    EXPECT_TRUE(gameSession().currentScreen->entityPart()->children.empty());
    EXPECT_TRUE(log.contains("Unable to load art: data//swf//screens//hall.qvf"));
    EXPECT_EQ(log.count("Failed to load screen"), 1);
    EXPECT_EQ(log.count("data//swf//screens//hall.qvf"), 1);
    EXPECT_EQ(log.count("Failed to load xml or it is empty"), 1);
    EXPECT_EQ(gameSession().userArea->children.count(), 0);

    addLocationArt("cellar");
    game->showScreen("cellar");
    EXPECT_TRUE(gameSession().currentScreen->getDisplayContainer());
    // The log is not cleared, so the counts add up: hall without art, cellar without a script,
    // attic with an empty root element, and vault with XML that breaks off.
    EXPECT_EQ(log.count("Failed to load xml or it is empty"), 2);
    addLocationArt("attic");
    writeScript("attic", "<screen/>");
    game->showScreen("attic");
    EXPECT_EQ(log.count("Failed to load xml or it is empty"), 3);
    writeScript("vault", "<screen><location><block id=");
    addLocationArt("vault");
    game->showScreen("vault");
    EXPECT_EQ(log.count("Failed to load xml or it is empty"), 4);
}

TEST_F(ScreenTest, TheNewGameBlockHidesTheJournalButtonAndAsksForTheTutorialPromptOnce) {
    art.add("data/swf/GUI_HUD.qvf", [] {
        auto* book = new QV::Sprite();
        book->name = "book";
        return clip("hud", {book});
    });
    endGame();
    setVariable("JOURNAL_ACHIEVED", "true");
    // Started again with the journal already earned, so that there is a visible button for the
    // location to hide.
    startGame();
    ASSERT_TRUE(game->hud->journalButton);
    EXPECT_EQ(game->hud->journalButton->visible, 1);
    addLocationArt("hall");
    writeScript("hall", R"(<screen><location><block id="box_item 49"/></location></screen>)");
    // A new game: the block starts, then its location shows.
    StoryGraph::startBlock("box_item 49");
    game->showScreen("hall");
    EXPECT_EQ(game->hud->journalButton->visible, 0);
    // The prompt's art is not registered, so the failed load is the sign that the prompt was asked
    // for, and the count tells how often.
    EXPECT_EQ(log.count("Unable to load art: data//swf//GUI_TutorialOptions.qvf"), 1);
    // And again at every visit while the block is started.
    game->showScreen("hall");
    EXPECT_EQ(log.count("Unable to load art: data//swf//GUI_TutorialOptions.qvf"), 2);
}

TEST_F(ScreenTest, EitherPartDeletesTheWholeLocationAndBothHandlesDie) {
    std::vector<QV::Sprite*> faders;
    // One pass deletes through the display part and the deletion queue, the other deletes the
    // entity part directly. Both have to end with every handle empty.
    for (bool throughDisplay : {true, false}) {
        auto* screen = new TickingScreen();
        auto* ticker = new ScreenTicker();
        ticker->parent = screen;
        // The ticker now belongs to the entity part and is deleted with it, as its own handle
        // shows below.
        screen->entityPart()->children.push(ticker);
        QV::setTimeout(screen->entityPart(), 10, &TickingScreen::tick);
        QV::setTimeout(ticker, 10, &ScreenTicker::tick);
        QV::Handle<XMLEntity> entity(screen->entityPart());
        QV::Handle<QV::DisplayObject> display(screen->displayPart());
        QV::Handle<XMLEntity> child(ticker);
        QV::Handle<Screen> whole(screen);
        // Each part has its own handle block, so deleting one part must also empty the handles
        // held on the other.
        EXPECT_NE(entity.getBlock(), display.getBlock());
        EXPECT_EQ(whole.getBlock(), entity.getBlock()) << "one block for the Screen itself";
        // Another object's fade calling back into the location is skipped once the location has gone.
        auto* fader = new QV::Sprite();
        // The fader is not part of the location and outlives it; only the receiver of its callback
        // disappears.
        QV::tweenToCallback(fader, 0.05f, QV::TWEEN_ALPHA, 0.0f, screen, &TickingScreen::faded);
        if (throughDisplay) {
            screen->displayPart()->removeAndDeleteLater();
            QV::flushDeletions();
        } else {
            delete screen->entityPart();
        }
        EXPECT_FALSE(whole.get()) << throughDisplay;
        EXPECT_FALSE(entity.get()) << throughDisplay;
        EXPECT_FALSE(display.get()) << throughDisplay;
        faders.push_back(fader);
        EXPECT_FALSE(child.get()) << throughDisplay;
        // The log runs on through both passes, so it holds one line after the first and two after
        // the second. More would mean a location was torn down twice.
        EXPECT_EQ(log.count("Removed screen"), throughDisplay ? 1 : 2);
    }
    // No frame passes inside the loop, so this is the first chance for a surviving timeout of 10
    // to run.
    frame(100);
    frame();
    EXPECT_EQ(ticks, 0);
    // Released only now, since fades whose own target was gone would not show that the missing
    // receiver is skipped.
    for (QV::Sprite* fader : faders) QV::deleteLater(fader);
}

TEST_F(ScreenTest, EachShakeKindPlaysItsOwnOverlay) {
    addLocationArt("hall");
    writeScript("hall", kHall);
    game->showScreen("hall");
    log.clear();
    // None of the overlays is registered, so each call leaves one failed load that names its
    // choice. Only "SHAKE_ELEVATOR" and "loop" have their own; "elevator" and "screen" both get
    // the plain one.
    for (const char* kind : {"SHAKE_ELEVATOR", "loop", "elevator", "screen"}) gameSession().currentScreen->shake(kind);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Unable to load art: data//swf//GUI_ElevatorShake.qvf",
                                                     "Unable to load art: data//swf//GUI_ScreenShake_loop.qvf",
                                                     "Unable to load art: data//swf//GUI_ScreenShake.qvf",
                                                     "Unable to load art: data//swf//GUI_ScreenShake.qvf"}));
    // A location without art does not look for the overlay.
    game->showScreen("cellar");
    // Cleared after the switch, because showing the cellar without art logs failures of its own.
    log.clear();
    gameSession().currentScreen->shake("loop");
    EXPECT_TRUE(log.lines().empty());
}
