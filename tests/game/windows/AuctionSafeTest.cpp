/*
 * Plays the safe puzzle inside its window, from fitting the dial through typing a four-digit code
 * to the fade that shows the open safe. Progress is kept in two game variables, so it outlives the
 * window, and each opening builds the puzzle's look from them. The puzzle also holds the game's
 * input lock while it checks a code and opens the safe. Several tests close the window in the
 * middle of that to see that the lock goes back and nothing runs afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/script/MessageEntity.h"
#include "game/script/WindowEntity.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/windows/AuctionSafe.h"
#include "tests/support/session/PuzzleState.h"
#include "tests/support/session/WindowKit.h"

using QV::test::Lines;
using QV::test::PuzzleState;
using QV::test::text;
using QV::test::WindowKit;
using QV::test::WindowPart;
using QV::test::WindowWatch;

namespace {

// Fitting the dial runs "Section 260" and the open safe runs section 70. Each adds a goal with its
// own text, so the goals show which sections ran and how often.
constexpr const char* kAuctionSafeHall = R"(<screen><location>
  <block id="start">
    <window id="safe" src="22_MINI_AuctionSafe" type="circle"/>
    <section id="Section 260"><goal value="dial fitted"/></section>
    <section id="70"><goal value="safe open"/></section>
  </block>
</location></screen>)";

constexpr const char* kAuctionSafeClick = "sfx data/audio/SFX/LX/sfx_button_click.ogg";
constexpr const char* kKey = "sfx data/audio/SFX/LX/sfx_button_click2.ogg";
constexpr const char* kOpen = "sfx data/audio/SFX/CH1/sfx_safe_open.ogg";

// The dial sits at (200, 200); button2 is centred straight above it and
// button3 straight to its right; the others in a row below.
std::vector<WindowPart> safeArt() {
    std::vector<WindowPart> parts{{"safedoor", 60, 60, 280}, {"open", 60, 60, 280}, {"safe_dial", 200, 200, 20}};
    // The positions are top left corners: with a side of 16, button2 at (192, 92) has its centre
    // at (200, 100), which is 100 above the dial.
    parts.push_back({"button2", 192, 92, 16, 8, {"glow"}});
    parts.push_back({"button3", 292, 192, 16, 8, {"glow"}});
    for (int d = 4; d <= 9; ++d)
        parts.push_back(
            {"button" + std::to_string(d), 60.0f + 40.0f * static_cast<float>(d - 4), 292, 16, 8, {"glow"}});
    return parts;
}

class AuctionSafeTest : public WindowKit {
protected:
    AuctionSafeTest() { writeWindowLocation("hall", kAuctionSafeHall, "22_MINI_AuctionSafe", safeArt()); }

    void open() { openFresh("safe"); }
    // Null when the window holds another puzzle or none. The window itself has to be open.
    AuctionSafe* safe() { return dynamic_cast<AuctionSafe*>(window("safe")->puzzle.get()); }
    QV::DisplayObject* part(const std::string& name) { return windowPart("safe", name); }
    QV::DisplayObjectContainer* button(char digit) {
        QV::DisplayObject* b = part(std::string("button") + digit);
        return b ? b->asContainer() : nullptr;
    }
    bool glowing(char digit) { return button(digit)->getChildByName("glow", true)->visible != 0; }
    float dialRotation() {
        // Brings a negative angle into the range from 0 to 360, for instance -90 to 270.
        float r = std::fmod(part("safe_dial")->getRotation() + 360.0f, 360.0f);
        // An upright dial may come out as 359.99 through rounding. Taken as 0, it passes a
        // comparison with 0.
        return r > 359.5f ? 0.0f : r;
    }
    // A click on each button in turn, each past the release filter of the one before.
    void press(const std::string& digits) {
        for (char d : digits) {
            wait(200);
            click(std::string("button") + d);
        }
    }
    void clickContent() {
        wait(200);
        // The door is just the part under the mouse. The listener sits on the window's content,
        // which the click reaches from the door.
        click("safedoor");
    }
    Lines goals() {
        Lines out;
        for (const Goal& g : getGoals()) out.push_back(text(g.value));
        return out;
    }
    // Closes the window and checks it left nothing behind.
    void closeClean() {
        // The watch has to be set up while the window is open, since closing takes away what it
        // looks at.
        WindowWatch watch(window("safe"));
        closeWindow("safe");
        watch.expectClosedClean(driver->stage);
    }
};

TEST_F(AuctionSafeTest, WithoutTheDialClicksWarnInOneBoxAndTheDialFromTheInventoryArmsTheKeypad) {
    open();
    ASSERT_TRUE(safe());
    // Eight buttons, for the digits 2 to 9. There is no 0 and no 1.
    EXPECT_EQ(PuzzleState::buttons(*safe()).count(), 8);
    EXPECT_FALSE(part("safe_dial")->visible);
    EXPECT_FALSE(part("open")->visible);
    // The keypad stays dead until the dial is fitted.
    EXPECT_FALSE(button('2')->mouseEnabled);
    // Centred on their art.
    EXPECT_FLOAT_EQ(button('2')->localMatrix.tx, 200.0f);
    EXPECT_FLOAT_EQ(button('2')->localMatrix.ty, 100.0f);
    moveTo("safedoor");
    EXPECT_EQ(cursorNames(), (Lines{"spyglass"}));

    // The counter belongs to the session, so the checks below are made relative to its value here.
    int32_t shown = gameSession().messageShowCount;
    clickContent();
    MessageEntity* box = safe()->message;
    ASSERT_TRUE(box);
    EXPECT_EQ(gameSession().messageShowCount, shown + 1);
    clickContent();
    // A second click shows the same box again instead of making another: the pointer stays, while
    // the count goes up.
    EXPECT_EQ(safe()->message, box);
    EXPECT_EQ(gameSession().messageShowCount, shown + 2);
    EXPECT_EQ(getVariable("CH2_SAFE_DIAL_INSERTED"), "false");
    EXPECT_EQ(sounds(), Lines{});

    game->hud->addItem("SafeDial");
    // The puzzle takes the item that the cursor carries. It is put into the inventory as well, so
    // that its removal can be seen below.
    cursor->setCursorName(true, "SafeDial");
    clickContent();
    EXPECT_EQ(gameSession().messageShowCount, shown + 2);
    EXPECT_EQ(sounds(), (Lines{kAuctionSafeClick}));
    EXPECT_EQ(getVariable("CH2_SAFE_DIAL_INSERTED"), "true");
    EXPECT_EQ(game->hud->itemCount("SafeDial"), 0);
    EXPECT_EQ(goals(), (Lines{"dial fitted"}));
    EXPECT_TRUE(part("safe_dial")->visible);
    // The clip's own click listener goes once the dial is in, and from here on the buttons listen
    // instead.
    EXPECT_EQ(window("safe")->content->listenerCount(QV::EVENT_CLICK), 0);
    for (QV::DisplayObjectContainer* b : PuzzleState::buttons(*safe())) {
        EXPECT_TRUE(b->mouseEnabled);
        EXPECT_EQ(b->listenerCount(QV::EVENT_CLICK), 1);
    }
    // The dial is in: the clip asks for nothing any more.
    cursor->setCursorName(true, "");
    clickContent();
    EXPECT_EQ(gameSession().messageShowCount, shown + 2);
    closeClean();
}

TEST_F(AuctionSafeTest, TheDialTurnsTowardsThePressedButton) {
    setVariable("CH2_SAFE_DIAL_INSERTED", "true");
    open();
    press("2");
    // Angles run clockwise from straight up: button2 lies above the dial at 0 degrees, button3 to
    // its right at 90.
    EXPECT_NEAR(dialRotation(), 0.0f, 0.01f);
    EXPECT_TRUE(glowing('2'));
    press("3");
    EXPECT_NEAR(dialRotation(), 90.0f, 0.01f);
    // Pressed buttons keep their glow while the code is being typed.
    EXPECT_TRUE(glowing('2'));
    EXPECT_TRUE(glowing('3'));
    EXPECT_EQ(text(PuzzleState::code(*safe())), "23");
    EXPECT_EQ(sounds(), (Lines{kKey, kKey}));
    closeClean();
}

// A typed code and whether it opens the safe.
struct CodeCase {
    const char* digits;
    bool opens;
};

class AuctionSafeCodeTest : public AuctionSafeTest, public testing::WithParamInterface<CodeCase> {};

// The codes include 4792, the digits of the opening code 2974 in another order, so the position of
// a digit counts and not just its presence. A wrong code and the right one share the start of the
// test and part after the first wait.
TEST_P(AuctionSafeCodeTest, FourPressesOpenTheSafeOrResetTheKeypad) {
    const CodeCase& c = GetParam();
    setVariable("CH2_SAFE_DIAL_INSERTED", "true");
    open();
    press(c.digits);
    // The code is still there after the fourth press. A wrong one is cleared when the pause ends.
    EXPECT_EQ(text(PuzzleState::code(*safe())), c.digits);
    // Checked at once; input waits 400 ms either way.
    EXPECT_EQ(game->inputLockDepth, 1);
    EXPECT_EQ(getVariable("CH3_AUCTION_SAFE_OPENED"), c.opens ? "true" : "false");
    wait(300);
    EXPECT_EQ(game->inputLockDepth, 1);
    if (!c.opens) {
        // 300 + 200 = 500 ms, which is past the pause of 400 ms, so a wrong code has been reset by
        // now.
        wait(200);
        EXPECT_EQ(game->inputLockDepth, 0);
        EXPECT_EQ(text(PuzzleState::code(*safe())), "");
        EXPECT_NEAR(dialRotation(), 0.0f, 0.01f);
        for (char d = '2'; d <= '9'; ++d) EXPECT_FALSE(glowing(d)) << d;
        EXPECT_TRUE(part("safedoor")->visible);
        EXPECT_EQ(goals(), Lines{});
        // The keypad takes a new code.
        press("9");
        EXPECT_EQ(text(PuzzleState::code(*safe())), "9");
        closeClean();
        return;
    }
    // At 1100 ms in all, the pause and the fade that follows are both over.
    wait(800);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(sounds(), (Lines{kKey, kKey, kKey, kKey, kOpen}));
    EXPECT_EQ(goals(), (Lines{"safe open"}));
    EXPECT_FALSE(part("safedoor")->visible);
    EXPECT_FALSE(part("safe_dial")->visible);
    EXPECT_TRUE(part("open")->visible);
    EXPECT_FLOAT_EQ(part("open")->alpha, 1.0f);
    for (QV::DisplayObjectContainer* b : PuzzleState::buttons(*safe())) {
        EXPECT_FALSE(b->visible);
        EXPECT_FALSE(b->mouseEnabled);
        // A solved safe takes no more presses: the buttons are hidden, dead and without listeners.
        EXPECT_EQ(b->listenerCount(QV::EVENT_CLICK), 0);
    }
    closeClean();
}

// The opening code is typed on the buttons 2 to 9 there are.
INSTANTIATE_TEST_SUITE_P(Codes, AuctionSafeCodeTest,
                         testing::Values(CodeCase{"2974", true}, CodeCase{"2975", false}, CodeCase{"9999", false},
                                         CodeCase{"4792", false}, CodeCase{"3777", false}));

TEST_F(AuctionSafeTest, ReopeningRestoresTheFittedDialAndTheOpenSafe) {
    setVariable("CH2_SAFE_DIAL_INSERTED", "true");
    open();
    EXPECT_TRUE(part("safe_dial")->visible);
    EXPECT_TRUE(button('5')->mouseEnabled);
    EXPECT_EQ(window("safe")->content->listenerCount(QV::EVENT_CLICK), 0);
    // A lock the puzzle never took is not its to give back, on closing or
    // when it shows the solved safe.
    GameHold lock = game->takeHold(HoldKind::inputLock);
    closeWindow("safe");
    EXPECT_EQ(game->inputLockDepth, 1);

    // Set by hand, so the puzzle finds the safe solved when it opens, without a code typed.
    setVariable("CH3_AUCTION_SAFE_OPENED", "true");
    open();
    EXPECT_EQ(game->inputLockDepth, 1);
    // Both checks of the depth come before this, since they need the outside lock to be still
    // held.
    lock.release();
    EXPECT_TRUE(part("open")->visible);
    EXPECT_FALSE(part("safedoor")->visible);
    EXPECT_FALSE(part("safe_dial")->visible);
    EXPECT_FALSE(button('2')->visible);
    EXPECT_EQ(window("safe")->content->listenerCount(QV::EVENT_CLICK), 0);
    closeWindow("safe");
    open();
    // The solved section runs on every opening.
    EXPECT_EQ(goals(), (Lines{"safe open", "safe open"}));
    closeClean();
}

TEST_F(AuctionSafeTest, ClosedWhileTheCodeIsCheckedTheSafeStaysSolvedAndNothingRunsLater) {
    setVariable("CH2_SAFE_DIAL_INSERTED", "true");
    open();
    // The fourth press has already written the solved variable. The sound and the section wait for
    // the pause, and closing now cancels them.
    press("2974");
    closeClean();
    wait(1500);
    EXPECT_EQ(goals(), Lines{});
    EXPECT_EQ(sounds(), (Lines{kKey, kKey, kKey, kKey}));
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(getVariable("CH3_AUCTION_SAFE_OPENED"), "true");
    // The section that was cut off is made up for here, when the puzzle finds the safe solved.
    open();
    EXPECT_EQ(goals(), (Lines{"safe open"}));
    closeClean();
}

TEST_F(AuctionSafeTest, ClosedDuringTheOpeningFadeTheLockGoesWithThePuzzleOnly) {
    setVariable("CH2_SAFE_DIAL_INSERTED", "true");
    open();
    press("2974");
    wait(500);
    // At 500 ms the pause is over and the fade is running. The right code keeps the lock through
    // the fade, where a wrong one would have given it back.
    ASSERT_EQ(game->inputLockDepth, 1);
    // A lock of the script's, on top of the puzzle's.
    GameHold lock = game->takeHold(HoldKind::inputLock);
    closeWindow("safe");
    // Two holds were taken and closing releases the puzzle's own, so the depth is 1 and not 0.
    EXPECT_EQ(game->inputLockDepth, 1);
    lock.release();
    wait(1000);
    EXPECT_EQ(goals(), Lines{});
    EXPECT_EQ(game->inputLockDepth, 0);
}

}  // namespace

namespace {

TEST_F(AuctionSafeTest, TheSafeIsRegisteredOnceUnderItsWindowsName) {
    // A reference to the live registry, so the count read after the second registration is the
    // current one.
    const QV::Array<WindowPuzzleRegistration>& rows = WindowEntity::registry();
    int32_t count = rows.count();
    ASSERT_GE(count, 1);
    // A name that is taken is refused: the row count stays the same and the error names the
    // window.
    WindowEntity::registerWindowPuzzle("22_MINI_AuctionSafe", &AuctionSafe::create);
    EXPECT_EQ(rows.count(), count);
    EXPECT_TRUE(log.contains("ERROR: A window puzzle is registered already for 22_MINI_AuctionSafe"));
    // One puzzle per opening, on its own content.
    open();
    ASSERT_TRUE(safe());
    EXPECT_EQ(safe()->content, window("safe")->content);
    closeClean();
}

}  // namespace
