// The sample's hints as a player meets them: once the card cupboard has
// earned them, the HUD's label names the hint button, whose click points at
// the thing the open task needs on the location, and which recharges before
// it gives the next; in a puzzle, the skip button in its place.

#include <gtest/gtest.h>

#include "engine/display/ChildLookup.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextField.h"
#include "engine/display/Timeline.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/StringTable.h"
#include "game/minigames/Minigame.h"
#include "game/script/MessageEntity.h"
#include "game/script/MinigameEntity.h"
#include "game/script/PuzzleRegistration.h"
#include "game/session/HudHints.h"
#include "tests/tools/SampleHudKit.h"
#include "tools/SampleLocks.h"
#include "tools/SampleSuitDoor.h"

namespace QV::test {
namespace {

class SampleHintTest : public SampleHudKit {
protected:
    // The sample's puzzles open as the program opens them.
    SampleHintTest() { registerPuzzles(); }
    ~SampleHintTest() override { clearPuzzleRegistries(); }

    // A click and the time the screen takes to settle after it.
    void clickAndSettle(const sample::Place& place, uint32_t settle = 900) {
        clickAt(place);
        wait(settle);
    }

    // With the hints earned, once the lantern burns, the location's puzzle
    // opened as its script starts it, in its block; whether it runs.
    bool openPuzzle(const std::string& location, const std::string& id) {
        startGame(location, sample::kEpilogueBlock);
        run(std::string("<a><session id=\"") + sample::kHintsEarned + "\"/></a>");
        wait(1000);
        XMLEntity* puzzle = entity("minigame", id.c_str());
        if (!puzzle) return false;
        run("<a><startGame id=\"" + id + "\"/></a>", puzzle->parent);
        wait(1000);
        return gameSession().currentMinigame != nullptr;
    }

    // A button's timeline, which must stand between its first frames and its
    // last while its meter runs; null when it has none.
    static Timeline* midway(Sprite* button) {
        Timeline* t = timelineOf(button);
        EXPECT_TRUE(t) << "no timeline";
        if (!t) return nullptr;
        EXPECT_GT(t->currentFrame, 1u);
        EXPECT_LT(t->currentFrame, t->frameCount - 1);
        return t;
    }

    // The text the HUD wrote on its hint label.
    std::string label() {
        HudHints* hints = hud() ? hud()->hints.get() : nullptr;
        TextField* text = hints ? hints->skipLabel.get() : nullptr;
        return text ? text->getText().c_str() : "(no label)";
    }

    // The warning the HUD showed last, empty when none.
    std::string warning() {
        HudHints* hints = hud() ? hud()->hints.get() : nullptr;
        TextField* text = hints && hints->warningBox ? hints->warningBox->textField.get() : nullptr;
        return text ? text->getText().c_str() : "";
    }
};

TEST_F(SampleHintTest, EarnedHintsPointAtTheOpenTasksThingAndTheButtonRechargesBeforeTheNext) {
    ASSERT_TRUE(written);
    ASSERT_TRUE(startSquare());
    HudHints* hints = hud()->hints.get();
    ASSERT_TRUE(hints && hints->hintButton);
    // Before hints are earned the button is there without effect, unnamed.
    EXPECT_EQ(label(), "");
    clickAt(sample::kHudHintButton);
    EXPECT_FALSE(hints->hintPointer.get());

    // The card cupboard's prize earns them (the story's replay plays it);
    // in the shop the label then names the hint button, and lights up while
    // the pointer is on it.
    run(std::string("<a><session id=\"") + sample::kHintsEarned + "\"/></a>");
    clickAndSettle(sample::kShopDoor);
    EXPECT_EQ(label(), getString("GUI_HINT").c_str());
    EXPECT_TRUE(hints->hintButton->visible);
    DisplayObject* glow = childOf(hints->skipLabelClip, "over");
    ASSERT_TRUE(glow);
    hoverOn(hints->hintButton);
    EXPECT_TRUE(glow->visible);
    HudKit::clickAt(512, 60);
    EXPECT_FALSE(glow->visible);

    // The oil can is still on the shop's counter: the hint points at it.
    clickAt(sample::kHudHintButton);
    DisplayObject* pointer = hints->hintPointer.get();
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->localMatrix.tx, sample::kOilCan.x);
    EXPECT_EQ(pointer->localMatrix.ty, sample::kOilCan.y);
    // Its ring pulses over the can.
    frame();
    const Rect& ring = pointer->screenRect;
    EXPECT_NEAR(ring.x + ring.width / 2, static_cast<float>(sample::kOilCan.centreX()), sample::kOilCan.width / 2);
    EXPECT_NEAR(ring.y + ring.height / 2, static_cast<float>(sample::kOilCan.centreY()), sample::kOilCan.height / 2);
    EXPECT_EQ(warning(), "");

    // The button recharges over its frames; meanwhile it gives no hint.
    wait(20000);
    Timeline* charge = midway(hints->hintButton);
    ASSERT_TRUE(charge);
    clickAt(sample::kHudHintButton);
    EXPECT_EQ(warning(), getString("HINT_NOT_READY_YET").c_str());
    wait(21000);
    EXPECT_EQ(charge->currentFrame, 0u);
    EXPECT_TRUE(hud()->hintReady);
}

// In a puzzle the skip button takes the hint button's place: its meter
// fills over its frames for the puzzle's host and only then does a press
// skip.
TEST_F(SampleHintTest, APuzzlesSkipButtonFillsItsMeterOverItsFramesBeforeAPressSkips) {
    ASSERT_TRUE(written);
    // In the shop once the lantern burns, the lamp lock of the store room's door.
    ASSERT_TRUE(openPuzzle("03_LanternShop", "lamp_lock"));
    HudHints* hints = hud()->hints.get();
    ASSERT_TRUE(hints && hints->skipButton);
    EXPECT_TRUE(hints->skipButton->visible);
    EXPECT_EQ(label(), getString("GUI_SKIP").c_str());

    // The meter's run, which the developer build shortens.
    auto* host = dynamic_cast<MinigameEntity*>(entity("minigame", "lamp_lock"));
    ASSERT_TRUE(host);
    const auto half = static_cast<int32_t>(host->skipMeterDuration / 2);

    // Half way the meter stands between its first and last frame, and a press does not skip.
    wait(half);
    Timeline* meter = midway(hints->skipButton);
    ASSERT_TRUE(meter);
    clickAt(sample::kHudHintButton);
    EXPECT_TRUE(gameSession().currentMinigame);
    // Full, it shows its last frame, and a press skips the puzzle, which opens the store room's door.
    wait(half + 2000);
    EXPECT_EQ(meter->currentFrame, meter->frameCount - 1);
    clickAt(sample::kHudHintButton);
    wait(1000);
    EXPECT_FALSE(gameSession().currentMinigame);
    EXPECT_TRUE(getVariable(String(sample::kStoreRoomUnlocked)).equals("true"));
}

// A puzzle still waiting for its pieces keeps the hint button, which opens
// the puzzle's help over it; its X closes it.
TEST_F(SampleHintTest, TheHintButtonOpensThePuzzlesHelpWhileItWaitsForItsPieces) {
    ASSERT_TRUE(written);
    ASSERT_TRUE(openPuzzle("02_WillowLane", "rose_cage_puzzle"));
    MinigameEntity* host = gameSession().currentMinigame->getHost();
    ASSERT_TRUE(host);
    clickAt(sample::kHudHintButton);
    ASSERT_TRUE(host->infoPanel) << "the puzzle's help did not open";
    clickOn(findPath(host->infoPanel, "close"));
    frame();
    EXPECT_FALSE(host->infoPanel);
}

}  // namespace
}  // namespace QV::test
