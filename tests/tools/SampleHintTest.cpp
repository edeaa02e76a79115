// The sample's hints as a player meets them: once the card cupboard has
// earned them, the HUD's label names the hint button, whose click points at
// the thing the open task needs on the location, and which recharges before
// it gives the next.

#include <gtest/gtest.h>

#include "engine/display/ChildLookup.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextField.h"
#include "engine/display/Timeline.h"
#include "game/app/GameState.h"
#include "game/app/StringTable.h"
#include "game/script/MessageEntity.h"
#include "game/session/HudHints.h"
#include "tests/tools/SampleHudKit.h"
#include "tools/SampleSuitDoor.h"

namespace QV::test {
namespace {

class SampleHintTest : public SampleHudKit {
protected:
    // A click and the time the screen takes to settle after it.
    void clickAndSettle(const sample::Place& place, uint32_t settle = 900) {
        clickAt(place);
        wait(settle);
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
    Timeline* charge = timelineOf(hints->hintButton);
    ASSERT_TRUE(charge);
    EXPECT_GT(charge->currentFrame, 0u);
    EXPECT_LT(charge->currentFrame, charge->frameCount - 1);
    clickAt(sample::kHudHintButton);
    EXPECT_EQ(warning(), getString("HINT_NOT_READY_YET").c_str());
    wait(21000);
    EXPECT_EQ(charge->currentFrame, 0u);
    EXPECT_TRUE(hud()->hintReady);
}

}  // namespace
}  // namespace QV::test
