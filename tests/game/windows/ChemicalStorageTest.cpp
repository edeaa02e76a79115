/*
 * Plays the chemical storage puzzle inside its window: powder first, then the black light, then a
 * three-digit code on the keys this reveals. Two game variables record the powder and the light,
 * and a reopened window is restored from them. Dusting switches off the mouse for the whole
 * application, while checking a code takes the game's input lock. Both have to be given back when
 * the window closes early, which the last tests check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "engine/display/Timeline.h"
#include "game/app/GameState.h"
#include "game/app/Main.h"
#include "game/script/WindowEntity.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/windows/ChemicalStorage.h"
#include "tests/support/session/WindowKit.h"
#include "tests/support/session/PuzzleState.h"

using QV::test::Lines;
using QV::test::PuzzleState;
using QV::test::text;
using QV::test::WindowKit;
using QV::test::WindowPart;

namespace {

// The one section runs for the right code, and its goal is the sign that it ran.
constexpr const char* kLab = R"(<screen><location>
  <block id="start">
    <window id="storage" src="15_MINI_ChemicalStorage" type="rect"/>
    <section id="Section 121"><goal value="storage open"/></section>
  </block>
</location></screen>)";

constexpr const char* kBrush = "Sound data//audio//SFX//CH2//sfx_powder_brush.ogg";
constexpr const char* kLight = "Sound data//audio//SFX//CH2//sfx_blacklight_on.ogg";
constexpr const char* kChemicalStorageKey = "Sound data//audio//SFX//CH2//sfx_numpad_button.ogg";
constexpr const char* kRight = "Sound data//audio//SFX//CH2//sfx_numpad_correct.ogg";
constexpr const char* kWrong = "Sound data//audio//SFX//CH2//sfx_numpad_wrong.ogg";

// The plate under everything takes the clicks on the clip; the powder
// animation brushes on frames 5 to 11.
std::vector<WindowPart> storageArt() {
    // The keys lie inside "buttons" in two rows of five: button7 gets x = 40 * (7 % 5) = 80 and y
    // = 40 * (7 / 5) = 40 within it.
    std::vector<WindowPart> parts{{"plate", 40, 40, 320}, {"BlackLightOn", 40, 40, 100}, {"buttons", 150, 150, 8}};
    for (int d = 0; d <= 9; ++d)
        parts.push_back(WindowPart("button" + std::to_string(d), 40.0f * static_cast<float>(d % 5),
                                   40.0f * static_cast<float>(d / 5), 30, 0, {"up"})
                            .inside("buttons"));
    // The pairs give the frame at which a label begins, and a label holds until the next one:
    // "brushSound" from 5 to 11, "finish" from 12 to the last frame, 20.
    parts.push_back(
        WindowPart("Anim_Dust", 40, 300, 30).animated(20, {{1, "activate"}, {5, "brushSound"}, {12, "finish"}}));
    return parts;
}

class ChemicalStorageTest : public WindowKit {
protected:
    ChemicalStorageTest() { writeWindowLocation("lab", kLab, "15_MINI_ChemicalStorage", storageArt()); }

    void open() { openFresh("storage"); }
    ChemicalStorage* storage() { return dynamic_cast<ChemicalStorage*>(window("storage")->puzzle.get()); }
    QV::DisplayObject* part(const std::string& name) { return windowPart("storage", name); }
    // A pressed key is told by its hidden "up" picture, so true means not pressed.
    bool keyUp(int digit) {
        auto* button = part("button" + std::to_string(digit))->asContainer();
        return button->getChildByName("up", true)->visible != 0;
    }
    std::string dustLabel() { return text(PuzzleState::dust(*storage())->timeline->getCurrentLabel()); }
    void hold(const char* item) {
        // An item already owned is not added twice, which keeps the counts of 1 and 0 below
        // meaningful. An empty name just clears the cursor.
        if (*item && game->hud->itemCount(item) == 0) game->hud->addItem(item);
        cursor->setCursorName(true, item);
    }
    void press(const std::string& digits) {
        for (char d : digits) tap(std::string("button") + d);
    }
    void armed() {
        // The variables have to be set before the window opens, because the puzzle is restored
        // from them at that moment.
        setVariable("CH2_FINGERPRINT_POWDER_INSERTED", "true");
        setVariable("CH2_BLACKLIGHT_INSERTED", "true");
        open();
    }
};

// Tests the rule alone, without a window. Fewer than three digits are incomplete even when they
// begin the code, as 41 does. From three on the whole text has to match, so 914 is wrong for its
// order and 4194 for its length.
TEST(StorageKeypadRule, ThreeDigitsAreCheckedAgainstTheCodeTheHintNames) {
    struct Row {
        const char* code;
        StorageKeypadVerdict verdict;
    };
    for (const Row& row : {Row{"", StorageKeypadVerdict::Incomplete}, Row{"41", StorageKeypadVerdict::Incomplete},
                           Row{"419", StorageKeypadVerdict::Right}, Row{"411", StorageKeypadVerdict::Wrong},
                           Row{"770", StorageKeypadVerdict::Wrong}, Row{"914", StorageKeypadVerdict::Wrong},
                           Row{"4194", StorageKeypadVerdict::Wrong}})
        EXPECT_EQ(checkStorageCode(row.code), row.verdict) << row.code;
}

TEST_F(ChemicalStorageTest, PowderThenBlackLightRevealTheKeypadEachStepWithItsWarning) {
    open();
    ASSERT_TRUE(storage());
    EXPECT_FALSE(part("button4")->visible);
    EXPECT_FALSE(part("BlackLightOn")->visible);
    EXPECT_FALSE(part("Anim_Dust")->visible);
    moveTo("plate");
    EXPECT_EQ(cursorNames(), (Lines{"spyglass"}));

    tap("plate");
    EXPECT_EQ(shownMessage(), "CH2_NEED_FINGERPRINT_POWDER");
    // The light before the powder changes nothing.
    hold("Blacklight");
    // The light is refused for now and stays in the inventory, and its variable stays false.
    tap("plate");
    EXPECT_EQ(shownMessage(), "CH2_NEED_POWDER_FIRST");
    EXPECT_EQ(getVariable("CH2_BLACKLIGHT_INSERTED"), "false");
    EXPECT_EQ(game->hud->itemCount("Blacklight"), 1);

    hold("FingerprintPowder");
    tap("plate");
    EXPECT_EQ(getVariable("CH2_FINGERPRINT_POWDER_INSERTED"), "true");
    EXPECT_EQ(game->hud->itemCount("FingerprintPowder"), 0);
    EXPECT_TRUE(part("Anim_Dust")->visible);
    // Input is off for the whole application while the powder animation plays, not just for this
    // window.
    EXPECT_FALSE(main->mouseEnabled);
    // The brush label lasts seven frames; its sound plays once.
    wait(1000);
    EXPECT_TRUE(main->mouseEnabled);
    EXPECT_EQ(dustLabel(), "finish");
    EXPECT_EQ(sounds(), (Lines{kBrush}));
    // The label stays current over seven frames, so a sound started on every frame that shows it
    // would have played seven times.
    EXPECT_EQ(PuzzleState::brushSoundCount(*storage()), 1);

    hold("");
    tap("plate");
    EXPECT_EQ(shownMessage(), "CH2_NEED_BLACK_LIGHT");
    hold("Blacklight");
    tap("plate");
    EXPECT_EQ(shownMessage(), "CH2_PRESS_419");
    EXPECT_EQ(getVariable("CH2_BLACKLIGHT_INSERTED"), "true");
    EXPECT_EQ(game->hud->itemCount("Blacklight"), 0);
    EXPECT_EQ(sounds(), (Lines{kBrush, kLight}));
    EXPECT_TRUE(part("BlackLightOn")->visible);
    // The clip has nothing left to ask for, so its listener is gone and the keys take the clicks.
    EXPECT_EQ(window("storage")->content->listenerCount(QV::EVENT_CLICK), 0);
    for (int d = 0; d <= 9; ++d) {
        EXPECT_TRUE(part("button" + std::to_string(d))->visible) << d;
        EXPECT_TRUE(keyUp(d)) << d;
    }
    EXPECT_EQ(goals(), Lines{});
    closeClean("storage");
}

TEST_F(ChemicalStorageTest, ReopeningRestoresTheDustedAndTheLitKeypad) {
    setVariable("CH2_FINGERPRINT_POWDER_INSERTED", "true");
    open();
    EXPECT_TRUE(part("Anim_Dust")->visible);
    // Dust from an earlier visit is shown at its last label straight away, without playing the
    // animation or blocking input.
    EXPECT_EQ(dustLabel(), "finish");
    // Powder alone does not bring up the keys. They wait for the light.
    EXPECT_FALSE(part("button1")->visible);
    EXPECT_TRUE(main->mouseEnabled);
    closeWindow("storage");

    setVariable("CH2_BLACKLIGHT_INSERTED", "true");
    open();
    EXPECT_EQ(dustLabel(), "finish");
    EXPECT_TRUE(part("BlackLightOn")->visible);
    EXPECT_TRUE(part("button1")->visible);
    EXPECT_EQ(window("storage")->content->listenerCount(QV::EVENT_CLICK), 0);
    // Restoring is silent: neither the brush nor the light is heard again.
    EXPECT_EQ(sounds(), Lines{});
    closeClean("storage");
}

TEST_F(ChemicalStorageTest, TheRightCodeRunsItsSectionOnceAfterThePause) {
    armed();
    press("419");
    EXPECT_FALSE(keyUp(4));
    EXPECT_FALSE(keyUp(9));
    // 2 is not part of the typed code, so its key stays up.
    EXPECT_TRUE(keyUp(2));
    EXPECT_EQ(game->inputLockDepth, 1);
    // The code is right, but its section waits for the pause and input is locked until then.
    EXPECT_EQ(goals(), Lines{});
    wait(450);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(goals(), (Lines{"storage open"}));
    EXPECT_EQ(sounds(), (Lines{kChemicalStorageKey, kChemicalStorageKey, kChemicalStorageKey, kRight}));
    wait(1000);
    // Another second adds no second goal, so the section ran once.
    EXPECT_EQ(goals(), (Lines{"storage open"}));
    closeClean("storage");
}

TEST_F(ChemicalStorageTest, AWrongCodeWarnsAtOnceAndRestoresEveryKeyAfterThePause) {
    armed();
    press("411");
    EXPECT_EQ(shownMessage(), "CH2_CHEMICAL_STORAGE_WRONG_INPUT");
    EXPECT_EQ(sounds(), (Lines{kChemicalStorageKey, kChemicalStorageKey, kChemicalStorageKey, kWrong}));
    // 1 was pressed twice in 411. The second press does not raise the key again.
    EXPECT_FALSE(keyUp(1));
    EXPECT_EQ(game->inputLockDepth, 1);
    wait(450);
    EXPECT_EQ(game->inputLockDepth, 0);
    // The typed digits are dropped with the pause. Otherwise the next three would be added to 411
    // and no later code could match.
    EXPECT_EQ(text(PuzzleState::code(*storage())), "");
    for (int d = 0; d <= 9; ++d) EXPECT_TRUE(keyUp(d)) << d;
    // The code that does not open it is a wrong one too.
    press("770");
    wait(450);
    EXPECT_EQ(goals(), Lines{});
    // Two wrong codes leave no trace, and the right one still opens the storage.
    press("419");
    wait(450);
    EXPECT_EQ(goals(), (Lines{"storage open"}));
    closeClean("storage");
}

TEST_F(ChemicalStorageTest, ClosedWhileThePowderIsDustedTheApplicationTakesInputAgain) {
    open();
    hold("FingerprintPowder");
    tap("plate");
    // Short enough to stop before the brushing frames, which is why no sound is expected below.
    wait(100);
    ASSERT_FALSE(main->mouseEnabled);
    closeClean("storage");
    // The animation that would have switched input on again is gone with the window, so closing
    // has to do it.
    EXPECT_TRUE(main->mouseEnabled);
    wait(1000);
    EXPECT_EQ(sounds(), Lines{});
    // The powder is in: the next opening shows it dusted.
    open();
    // The powder counts as used from the click on, not from the end of the animation.
    EXPECT_EQ(dustLabel(), "finish");
    closeClean("storage");
}

TEST_F(ChemicalStorageTest, ClosedWhileTheCodeIsCheckedTheSectionNeverRuns) {
    armed();
    press("419");
    // The code has been accepted but the pause still runs. Closing drops the waiting section and
    // gives back the lock.
    closeClean("storage");
    wait(1000);
    EXPECT_EQ(goals(), Lines{});
    EXPECT_EQ(game->inputLockDepth, 0);
}

}  // namespace
