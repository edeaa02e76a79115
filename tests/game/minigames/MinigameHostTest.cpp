#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/Main.h"
#include "game/minigames/Minigame.h"
#include "game/script/MinigameEntity.h"
#include "game/script/PuzzleRegistration.h"
#include "game/script/WindowEntity.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "tests/support/session/PuzzleKit.h"

namespace {

using QV::test::Lines;
using QV::test::text;
using QV::test::kMeterFilledSound;

constexpr const char* kMinigameHostArt = "data/swf/minigames/test_socket.qvf";
constexpr int32_t kGemSection = 12;

// A puzzle of one socket that takes a gem and one button that wins once the
// gem is in; "TEST_SOCKET_1" to "_4" are replays of it.
class SocketPuzzle : public Minigame {
public:
    static Minigame* create(MinigameEntity* host) { return new SocketPuzzle(host); }

    explicit SocketPuzzle(MinigameEntity* host) : Minigame(host) {
        variant = variantOf("TEST_SOCKET");
        loadArtClip(kMinigameHostArt);
        socket = dynamic_cast<QV::Sprite*>(part("socket"));
        button = part("button");
        QV::DisplayObjectContainer* buttonClip = button ? button->asContainer() : nullptr;
        over = buttonClip ? buttonClip->getChildByName("over", true) : nullptr;
        if (over) over->visible = 0;
        if (button) {
            button->addEventListener(QV::EVENT_CLICK, this, &SocketPuzzle::onButton);
            button->addEventListener(QV::EVENT_ROLL_OVER, this, &SocketPuzzle::onOver);
            button->addEventListener(QV::EVENT_ROLL_OUT, this, &SocketPuzzle::onOut);
        }
        if (isSet("TEST_GEM_INSERTED"))
            showGem();
        else if (socket)
            socket->addEventListener(QV::EVENT_CLICK, this, &SocketPuzzle::onSocket);
    }

    bool win() override {
        if (variant > 0) {
            markReplayCompleted(7, variant);
            saveGame();
        }
        host->winGame();
        return true;
    }
    bool isReady() override { return isSet("TEST_GEM_INSERTED"); }
    void getHintKey(QV::String& key) override { key = isReady() ? "MG_TEST_TURN" : "MG_TEST_NEED_GEM"; }

    int32_t variant = -1;

private:
    void showGem() {
        if (!socket) return;
        socket->removeEventListener(QV::EVENT_CLICK, this, &SocketPuzzle::onSocket);
        if (QV::Timeline* t = socket->timeline.get()) t->gotoAndStop(QV::String("activate"));
    }
    void onSocket(QV::Event*) {
        if (!takePiece("Gem", "TEST_GEM_INSERTED", "MG_TEST_WRONG_ITEM")) return;
        showGem();
        QV::playSound("data/audio/SFX/CH1/sfx_gem.ogg", "sfx", 1.0f);
        runStorySection(kGemSection);
    }
    void onButton(QV::Event*) {
        if (isReady()) win();
    }
    void onOver(QV::Event*) { over->visible = 1; }
    void onOut(QV::Event*) { over->visible = 0; }

    QV::Sprite* socket = nullptr;
    QV::DisplayObject* button = nullptr;
    QV::DisplayObject* over = nullptr;
};

class MinigameHostTest : public QV::test::PuzzleKit {
protected:
    MinigameHostTest() {
        for (const char* key : {"TEST_SOCKET", "TEST_SOCKET_1", "TEST_SOCKET_2", "TEST_SOCKET_3", "TEST_SOCKET_4"})
            registerPuzzle(key, &SocketPuzzle::create);
        writePuzzleArt(kMinigameHostArt, {{"socket", 300, 200, 60, 60, {{0, "empty"}, {3, "activate"}}},
                                          {"button", 600, 200, 80, 40, {}, {"over"}}});
    }
    void open(const std::string& src = "TEST_SOCKET", const std::string& window = "") {
        writePuzzleLocation(src, R"(<session id="PRIZE_TAKEN"/>)", R"(<session id="LEFT_PUZZLE"/>)", window,
                            {kGemSection});
        ASSERT_TRUE(startPuzzle());
    }
    float locationAlpha() const {
        return gameSession().currentScreen ? gameSession().currentScreen->displayPart()->alpha : -1.0f;
    }
    uint32_t socketFrame() {
        auto* s = dynamic_cast<QV::Sprite*>(puzzlePart("socket"));
        return s && s->timeline.get() ? s->timeline.get()->currentFrame : 99;
    }
    bool puzzleBarShown() { return game->hud->puzzleBar && game->hud->puzzleBar->visible; }
};

TEST_F(MinigameHostTest, EveryKeyOfTheProgramHasItsRowAndBuildsItsPuzzle) {
    clearPuzzleRegistries();
    registerPuzzles();
    const std::vector<std::string> keys = {
        "SUITDOOR_1", "SUITDOOR_2", "SUITDOOR_3", "SUITDOOR_4", "CRAPS_TABLE_1", "CRAPS_TABLE_2", "CRAPS_TABLE_3",
        "CRAPS_TABLE_4", "SUITDOOR", "SLOT_MACHINE", "CRAPS_TABLE", "MIRROR", "NUTRIENT_DERLIVERY", "PH_LEVELS",
        "AC_CONTROLS", "AUCTION_ROOM_DOOR", "BOMB_DEFUSE", "FLOOR_SELECTION", "JEWLERY_BOX", "CURTAIN_CONTROLS",
        "SEWER_LID", "FAMILY_DOOR", "MACHINE_DISABLE", "ALTER_CAGE_1", "ALTER_CAGE_2", "ALTER_CAGE_3",
        "ALTER_CAGE_4", "ALTER_CAGE", "PHONE_BOX", "CELLAR_DOOR", "RED_VITAL_SIGNS", "BLUE_VITAL_SIGNS",
        "YELLOW_VITAL_SIGNS", "GREEN_VITAL_SIGNS", "MAP_TRANSLATION"};
    std::vector<std::string> names;
    for (const MinigameRegistration& row : MinigameEntity::registry()) names.emplace_back(row.name.c_str());
    EXPECT_EQ(names, keys);
    EXPECT_TRUE(WindowEntity::registry().count() >= 1);

    MinigameEntity probe;
    for (const std::string& key : keys) {
        const MinigameRegistration* row = MinigameEntity::findRegistration(key.c_str());
        ASSERT_TRUE(row && row->factory) << key;
        probe.src = key.c_str();
        log.clear();
        // Every puzzle is built, art or not.
        Minigame* built = row->factory(&probe);
        ASSERT_NE(built, nullptr) << key;
        EXPECT_EQ(built->getHost(), &probe) << key;
        delete built;
    }
    EXPECT_EQ(MinigameEntity::findRegistration("Mirror"), nullptr);
    // A second row of a name could never be reached.
    MinigameEntity::registerMinigame("MIRROR", &SocketPuzzle::create);
    EXPECT_EQ(MinigameEntity::registry().count(), 35);
    EXPECT_TRUE(log.contains("ERROR: A minigame is registered already for MIRROR"));
}

TEST_F(MinigameHostTest, AnUnbuiltPuzzleLeavesTheLocationAsItIs) {
    registerPuzzle("TEST_UNBUILT", [](MinigameEntity*) -> Minigame* { return nullptr; });
    writePuzzleLocation("TEST_UNBUILT");
    EXPECT_EQ(startPuzzle(), nullptr);
    EXPECT_EQ(locationAlpha(), 1.0f);
    EXPECT_TRUE(log.contains("ERROR: No puzzle was built for TEST_UNBUILT"));
}

TEST_F(MinigameHostTest, AKeyInAnotherCaseBuildsNothing) {
    writePuzzleLocation("test_socket");
    EXPECT_EQ(startPuzzle(), nullptr);
    EXPECT_FALSE(log.contains("Minigame mode"));
}

TEST_F(MinigameHostTest, APuzzlePlaysThroughFromPiecesToTheSkipAndItsPrize) {
    open("TEST_SOCKET", "True");  // not exactly "true": full screen
    ASSERT_TRUE(gameSession().currentMinigame);
    EXPECT_TRUE(log.contains("Minigame mode True"));
    EXPECT_EQ(gameSession().currentMinigame->getParent(), gameSession().userArea);
    EXPECT_EQ(locationAlpha(), 0.0f);
    ASSERT_TRUE(host()->leaveStrip);
    EXPECT_EQ(host()->leaveStrip->getParent(), gameSession().currentMinigame);

    // Not ready: no meter, no puzzle bar.
    wait(1000);
    EXPECT_FALSE(puzzleBarShown());
    EXPECT_FALSE(host()->skipMeterStarted);

    // The wrong item is refused with a warning and nothing consumed.
    hold("Key");
    click("socket");
    EXPECT_EQ(shownMessage(), "MG_TEST_WRONG_ITEM");
    EXPECT_EQ(text(getVariable("TEST_GEM_INSERTED")), "false");
    EXPECT_EQ(game->hud->itemCount("Key"), 1);
    EXPECT_TRUE(sectionsRun().empty());
    run("<a><closeMessage/></a>");
    wait(1000);

    hold("Gem");
    click("socket");
    EXPECT_EQ(text(getVariable("TEST_GEM_INSERTED")), "true");
    EXPECT_EQ(game->hud->itemCount("Gem"), 0);
    EXPECT_EQ(socketFrame(), 3u);
    EXPECT_EQ(sounds(), (Lines{"sfx data/audio/SFX/CH1/sfx_gem.ogg"}));
    EXPECT_EQ(sectionsRun(), (std::vector<int32_t>{kGemSection}));

    // The next frame polls it ready: the puzzle bar, the meter and the hint.
    frame();
    EXPECT_TRUE(puzzleBarShown());
    EXPECT_TRUE(host()->skipMeterStarted);
    wait(1000);
    EXPECT_EQ(hintText(), "MG_TEST_TURN");
    // The meter fills in 150 seconds; the developer build's in two.
    if constexpr (quickStartEnabled) {
        EXPECT_EQ(skipFrame(), 5u);
        clearRecords();
        wait(850);
        EXPECT_EQ(skipFrame(), 9u);
    } else {
        EXPECT_EQ(skipFrame(), 0u);
        clearRecords();
        wait(45000);
        EXPECT_EQ(skipFrame(), 3u);
        wait(103000);
        EXPECT_EQ(skipFrame(), 9u);
    }
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(find("skip_btn")->listenerCount(QV::EVENT_CLICK), 0);
    wait(1500);
    EXPECT_EQ(skipFrame(), 9u);
    EXPECT_EQ(sounds(), (Lines{kMeterFilledSound}));

    click("skip_btn");
    EXPECT_EQ(text(getVariable("PRIZE_TAKEN")), "true");
    EXPECT_EQ(text(getVariable("LEFT_PUZZLE")), "false");
    EXPECT_EQ(locationAlpha(), 1.0f);
    EXPECT_TRUE(log.contains(" MinigameEntity::winGame()"));
    expectClosed();
}

TEST_F(MinigameHostTest, APieceInsertedBeforeIsInPlaceAndTheMeterStartsAtOnce) {
    setVariable("TEST_GEM_INSERTED", "true");
    open();
    EXPECT_EQ(socketFrame(), 3u);
    EXPECT_TRUE(host()->skipMeterStarted);
    EXPECT_TRUE(puzzleBarShown());
    // Taking the piece away again brings the inventory bar back; the meter keeps its start.
    double started = host()->skipMeterStart;
    setVariable("TEST_GEM_INSERTED", "false");
    wait(1000);
    EXPECT_FALSE(puzzleBarShown());
    EXPECT_EQ(host()->skipMeterStart, started);
    EXPECT_EQ(text(getVariable("PRIZE_TAKEN")), "false");
}

TEST_F(MinigameHostTest, TheButtonWinsTheRunningPuzzleAndASecondStartBuildsAFreshOne) {
    setVariable("TEST_GEM_INSERTED", "true");
    open();
    roll("button");
    click("button");
    EXPECT_EQ(text(getVariable("PRIZE_TAKEN")), "true");
    expectClosed();

    setVariable("PRIZE_TAKEN", "false");
    ASSERT_TRUE(startPuzzle());
    EXPECT_TRUE(host()->skipMeterStarted);
    EXPECT_LT(host()->skipMeterProgress, 1.5f);
    click("button");
    EXPECT_EQ(text(getVariable("PRIZE_TAKEN")), "true");
    expectClosed();
}

TEST_F(MinigameHostTest, ADelayInThePrizeOutlivesThePuzzleAndRunsItsActions) {
    setVariable("TEST_GEM_INSERTED", "true");
    writePuzzleLocation("TEST_SOCKET", R"(<delay time="500" lockInput="true"><session id="PRIZE_TAKEN"/></delay>)");
    ASSERT_TRUE(startPuzzle());
    click("button");
    EXPECT_EQ(gameSession().pendingDelays, 1);
    EXPECT_EQ(game->inputLockDepth, 1);
    wait(600);
    EXPECT_EQ(text(getVariable("PRIZE_TAKEN")), "true");
    EXPECT_EQ(gameSession().pendingDelays, 0);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(game->pendingOperations, 0u);
    expectClosed();
}

TEST_F(MinigameHostTest, AReplayWinMarksItsVariantAndSaves) {
    setVariable("TEST_GEM_INSERTED", "true");
    open("TEST_SOCKET_2");
    EXPECT_EQ(static_cast<SocketPuzzle*>(gameSession().currentMinigame)->variant, 2);
    click("button");
    EXPECT_EQ(text(getVariable("puz_7play_2_completed")), "true");
    EXPECT_GE(saves, 1);
    expectClosed();
}

TEST_F(MinigameHostTest, TheLeaveStripRunsTheLeaveActionsWithoutThePrize) {
    open();
    // A corner of the strip that the HUD's bars leave open.
    driver->movePointer(50, 700);
    frame();
    EXPECT_EQ(cursorNames().back(), "south");
    driver->press();
    driver->release();
    frame();
    EXPECT_EQ(text(getVariable("LEFT_PUZZLE")), "true");
    EXPECT_EQ(text(getVariable("PRIZE_TAKEN")), "false");
    EXPECT_EQ(locationAlpha(), 1.0f);
    expectClosed();
}

TEST_F(MinigameHostTest, LeavingThePuzzleBringsTheHintButtonBackBeforeHintsAreEarnedToo) {
    for (const char* earned : {"false", "true"}) {
        SCOPED_TRACE(std::string("hints earned: ") + earned);
        setVariable("HINT_MIRROR_ACHIEVED", earned);
        setVariable("TEST_GEM_INSERTED", "true");  // ready: the puzzle bar shows
        open();
        wait(600);  // the puzzle bar in place of the inventory bar
        EXPECT_FALSE(find("hint_btn")->visible);
        EXPECT_TRUE(find("skip_btn")->visible);
        driver->movePointer(50, 700);
        frame();
        driver->press();
        driver->release();
        frame();
        expectClosed();
        wait(600);  // the inventory bar slides back in
        EXPECT_TRUE(find("hint_btn")->visible);
        EXPECT_FALSE(find("skip_btn")->visible);
        // And it takes the pointer: without a goal here an earned hint says so.
        click("hint_btn");
        EXPECT_EQ(shownMessage(), std::string(earned) == "true" ? "HINT_NOT_AVAILABLE" : "");
        wait(7000);  // a warning goes by itself
    }
}

TEST_F(MinigameHostTest, TheMiniScreenHasAFrameAndItsCloseButtonLeaves) {
    open("TEST_SOCKET", "true");
    MinigameEntity* h = host();
    ASSERT_TRUE(h->blocker && h->closeButton && h->frameClip);
    EXPECT_EQ(h->leaveStrip, nullptr);
    EXPECT_EQ(h->closeButton->getParent(), gameSession().currentMinigame);
    EXPECT_EQ(h->frameClip->getParent(), gameSession().currentMinigame);
    EXPECT_EQ(h->blocker->getParent(), gameSession().userArea);
    EXPECT_FALSE(h->frameClip->mouseEnabled);
    EXPECT_TRUE(h->closeButton->mouseEnabled);
    wait(1000);
    EXPECT_FALSE(h->skipMeterStarted);
    moveTo("close");
    EXPECT_EQ(cursorNames().back(), "hand");
    click("close");
    EXPECT_EQ(text(getVariable("LEFT_PUZZLE")), "true");
    expectClosed();
}

TEST_F(MinigameHostTest, TheMiniScreensDimmingLayerLeavesToo) {
    open("TEST_SOCKET", "true");
    // Beside the puzzle's art and the HUD's bars.
    driver->movePointer(50, 700);
    frame();
    driver->press();
    driver->release();
    frame();
    EXPECT_EQ(text(getVariable("LEFT_PUZZLE")), "true");
    EXPECT_EQ(text(getVariable("PRIZE_TAKEN")), "false");
    expectClosed();
}

TEST_F(MinigameHostTest, ThePhoneCallWinsThePuzzleThatRuns) {
    open();
    setVariable("LX_PHONE_CALL_MADE", "true");
    EXPECT_EQ(text(getVariable("PRIZE_TAKEN")), "true");
    expectClosed();
}

TEST_F(MinigameHostTest, AHintWithoutAPuzzleIsRefusedAndTheInfoPanelOpensOnlyWithTheMirror) {
    setVariable("HINT_MIRROR_ACHIEVED", "true");
    writeArt("data/swf/GUI_PuzzleInfo.qvf", QV::test::puzzleArt({{"underlay", 0, 0, 1024, 768}, {"close", 900, 40}}));
    open();
    QV::Event hint(HUD_EVENT_HINT_CLICK);
    game->hud->dispatchEvent(&hint);
    ASSERT_TRUE(host()->infoPanel);
    EXPECT_EQ(host()->infoPanel->getParent(), gameSession().currentMinigame);
    click("close");
    EXPECT_EQ(host()->infoPanel, nullptr);
    // The HUD answers the same click with its own box.
    run("<a><closeMessage/></a>");
    wait(1000);

    run("<a><startGame id=\"puzzle\"/></a>", host()->parent);  // a second start while it runs changes nothing
    EXPECT_TRUE(gameSession().currentMinigame);
    host()->tearDown();
    expectClosed();
    EXPECT_TRUE(find("hint_btn")->visible);
    EXPECT_FALSE(find("skip_btn")->visible);
    log.clear();
    host()->showPuzzleHint();
    EXPECT_TRUE(log.contains("OH NO"));
}

TEST_F(MinigameHostTest, AGameThatEndsWithThePuzzleOpenTakesItAlong) {
    int32_t before = main->totalListenerCount();
    open();
    endGame();
    EXPECT_EQ(gameSession().currentMinigame, nullptr);
    EXPECT_EQ(main->totalListenerCount(), before);
}

}  // namespace
