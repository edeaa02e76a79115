/*
 * Plays the slot machine puzzle from the token to the payout, first through the steps that open
 * the panel and then through the dials that set the reels. The steps go in a fixed order, token,
 * handle, screwdriver, and each is kept in a session variable, so a test can begin later by
 * setting those before startPuzzle(). The dials themselves are not kept and begin again from the
 * jam. Time matters throughout: clips have to reach certain frames, and dials turn over several
 * frames while the reels' targets change at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/minigames/SlotMachine.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "tests/support/session/PuzzleKit.h"
#include "tests/support/session/PuzzleState.h"

namespace {

using QV::test::Lines;
using QV::test::PuzzleState;
using QV::test::text;

// This one is looked for in music(), the three below in sounds(), where the word before the path
// is part of the recorded line and its capitals count.
const std::string kJam = "data//audio//SFX//CH1//sfx_broken_spin.ogg";
const std::string kScrew = "GAME data//audio//SFX//CH1//sfx_slot_screw.ogg";
const std::string kPanel = "GAME data//audio//SFX//CH1//sfx_slot_panel.ogg";
const std::string kReelStop = "Sound data//audio//SFX//CH1//sfx_reel_stop.ogg";

class SlotMachineTest : public QV::test::PuzzleKit {
protected:
    SlotMachineTest() {
        // The last number of a clip is its frame count. The machine stops the clips by frame
        // number, so the counts must cover those stops: 134 for the token's frame 133, 78 for the
        // panel's 77, and 24 for the reels' stop on 22.
        QV::test::QvfWriter art = QV::test::puzzleArt({{"area", 100, 100, 150, 150},
                                                       {"dial1", 400, 200},
                                                       {"dial2", 500, 200},
                                                       {"dial3", 600, 200},
                                                       {"Anim_PullArm", 800, 100, 60, 200},
                                                       {"Anim_UseToken", 100, 300, 40, 40, {}, {}, 134},
                                                       {"Front_Panel", 300, 300, 40, 40, {}, {}, 78},
                                                       {"Anim_MoneyWin", 400, 300, 40, 40, {}, {}, 10},
                                                       {"Anim_ReelsSpin1", 400, 400, 40, 40, {}, {}, 24},
                                                       {"Anim_ReelsSpin2", 500, 400, 40, 40, {}, {}, 24},
                                                       {"Anim_ReelsSpin3", 600, 400, 40, 40, {}, {}, 24}});
        // The reels spin round and round until the machine stops them.
        for (const char* reel : {"Anim_ReelsSpin1", "Anim_ReelsSpin2", "Anim_ReelsSpin3"})
            art.symbol(std::string("part_") + reel).actions.clear();
        writeArt("data/swf/minigames/05_PUZ_SlotMachine.qvf", art);
        // SLOTS_PAID turns true when the puzzle is won, and 71 is the section that pulling the
        // handle runs.
        writePuzzleLocation("SLOT_MACHINE", R"(<session id="SLOTS_PAID"/>)", "", "", {71});
    }
    // Skips to the point where the panel is off and the dials can be turned. Call it before
    // startPuzzle().
    void readyToTurn() {
        for (const char* v : {"SLOT_MACHINE_SLOT_TOKEN_INSERTED", "SLOT_MACHINE_HANDLE_PULLED",
                              "SLOT_MACHINE_SCREWDRIVER_INSERTED"})
            setVariable(v, "true");
    }
    SlotMachine* machine() { return dynamic_cast<SlotMachine*>(gameSession().currentMinigame); }
    QV::Timeline* timeline(const std::string& name) {
        auto* s = dynamic_cast<QV::Sprite*>(puzzlePart(name));
        // Null when the part is missing or is not a sprite, since the cast of either gives null.
        return s ? s->timeline.get() : nullptr;
    }
    uint32_t frameOf(const std::string& name) {
        QV::Timeline* t = timeline(name);
        // 999 is past the end of every clip in this art, so a missing clip fails the comparison
        // and cannot pass for frame 0.
        return t ? t->currentFrame : 999;
    }
    std::vector<uint32_t> reelFrames() {
        return {frameOf("Anim_ReelsSpin1"), frameOf("Anim_ReelsSpin2"), frameOf("Anim_ReelsSpin3")};
    }
    std::vector<float> dialAngles() {
        std::vector<float> out;
        for (const char* d : {"dial1", "dial2", "dial3"})
            out.push_back(std::fmod(std::round(puzzlePart(d)->getRotation()), 360.0f));
        return out;
    }
    void frames(int32_t n) {
        for (int32_t i = 0; i < n; ++i) frame();
    }
    // A dial click and its quarter turn.
    void turn(const char* dial) {
        click(dial);
        // Long enough for the quarter turn to finish; a click during the turn would be ignored.
        wait(400);
    }
    void closeWarning() {
        // Closes the message through a script action and then waits for it to go, so that the next
        // click reaches the machine.
        run("<a><closeMessage/></a>");
        wait(1000);
    }
    bool won() { return text(getVariable("SLOTS_PAID")) == "true"; }
    int32_t count(const Lines& lines, const std::string& line) {
        return static_cast<int32_t>(std::count(lines.begin(), lines.end(), line));
    }
};

TEST_F(SlotMachineTest, TokenHandleAndScrewdriverOpenThePanelInTurn) {
    ASSERT_TRUE(startPuzzle());
    EXPECT_FALSE(machine()->isReady());
    wait(1000);
    click("Anim_PullArm");
    EXPECT_EQ(shownMessage(), "MG_SLOT_MACHINE_NEED_COIN");
    closeWarning();
    // The screwdriver out of turn gets the same answer as the handle did, and it is not used up.
    hold("Screwdriver");
    click("area");
    EXPECT_EQ(shownMessage(), "MG_SLOT_MACHINE_NEED_COIN");
    EXPECT_EQ(game->hud->itemCount("Screwdriver"), 1);
    closeWarning();

    hold("SlotToken");
    click("area");
    EXPECT_EQ(text(getVariable("SLOT_MACHINE_SLOT_TOKEN_INSERTED")), "true");
    EXPECT_EQ(game->hud->itemCount("SlotToken"), 0);
    // Frames of 100 ms step the clip three frames at a time: it still stops on its frame.
    wait(1500);
    // The token's clip has three resting places: frame 27 with the token in, 132 once the handle
    // is pulled and the machine has jammed, and 133 after the first turn of a dial.
    EXPECT_EQ(frameOf("Anim_UseToken"), 27u);
    click("area");
    EXPECT_EQ(shownMessage(), "MG_SLOT_MACHINE_PULL_THE_HANDLE");
    closeWarning();

    clearRecords();
    click("Anim_PullArm");
    EXPECT_EQ(text(getVariable("SLOT_MACHINE_HANDLE_PULLED")), "true");
    EXPECT_EQ(sectionsRun(), (std::vector<int32_t>{71}));
    EXPECT_EQ(music(), (Lines{kJam}));
    // The reels are bound for the jam's stops at once, long before the token's clip has ended.
    EXPECT_EQ(PuzzleState::reelTargets(*machine()), (std::array<int32_t, 3>{10, 16, 16}));
    // The journal page and the request to remove the panel come after the clip has run on to its
    // second resting place.
    wait(6000);
    EXPECT_EQ(frameOf("Anim_UseToken"), 132u);
    EXPECT_EQ(text(getVariable("PAGE_10")), "true");
    EXPECT_EQ(shownMessage(), "MG_SLOT_MACHINE_REMOVE_PANEL");
    closeWarning();
    // The handle again: the panel first, and the section does not run again.
    click("Anim_PullArm");
    EXPECT_EQ(shownMessage(), "MG_SLOT_MACHINE_REMOVE_PANEL");
    EXPECT_EQ(sectionsRun(), (std::vector<int32_t>{71}));
    closeWarning();

    clearRecords();
    click("area");
    EXPECT_EQ(shownMessage(), "MG_SLOT_MACHINE_REMOVE_PANEL");
    closeWarning();
    hold("Screwdriver");
    click("area");
    EXPECT_TRUE(machine()->isReady());
    // The click area goes and the panel's clip takes its place. The machine is ready already,
    // although the panel is still coming off.
    EXPECT_FALSE(puzzlePart("area")->visible);
    EXPECT_TRUE(puzzlePart("Front_Panel")->visible);
    // Frames shorter than the panel's: each sound still plays once.
    for (int32_t i = 0; i < 300; ++i) frame(10);
    // 300 frames of 10 ms are three seconds, enough to reach the clip's last frame, after which
    // the panel is hidden and the dials can be used.
    EXPECT_EQ(frameOf("Front_Panel"), 77u);
    EXPECT_FALSE(puzzlePart("Front_Panel")->visible);
    EXPECT_EQ(count(sounds(), kScrew), 1);
    EXPECT_EQ(count(sounds(), kPanel), 1);
    EXPECT_TRUE(puzzlePart("dial1")->mouseEnabled);
    // The dials that belong to the jam, matching the reels' 10, 16 and 16.
    EXPECT_EQ(dialAngles(), (std::vector<float>{90, 180, 180}));
    wait(1000);
    EXPECT_EQ(hintText(), "PUZ_SLOT_MACHINE_HINT");
}

TEST_F(SlotMachineTest, UprightDialsStopTheReelsOnFourAndPayOut) {
    readyToTurn();
    ASSERT_TRUE(startPuzzle());
    EXPECT_TRUE(host()->skipMeterStarted);
    EXPECT_EQ(dialAngles(), (std::vector<float>{90, 180, 180}));
    clearRecords();
    click("dial2");
    EXPECT_EQ(text(getVariable("MG_SLOTS_STARTED_ROTATING")), "true");
    EXPECT_EQ(frameOf("Anim_UseToken"), 133u);
    // The targets change with the click: 10 down to 4, 16 up to 22 and 16 down to 10. The dials
    // and the reels' frames are checked after the wait, when they have caught up.
    EXPECT_EQ(PuzzleState::reelTargets(*machine()), (std::array<int32_t, 3>{4, 22, 10}));
    EXPECT_EQ(count(sounds(), kReelStop), 3);
    // A click while the dials turn does nothing.
    click("dial3");
    EXPECT_EQ(PuzzleState::reelTargets(*machine()), (std::array<int32_t, 3>{4, 22, 10}));
    wait(400);
    // Two upright dials short. Each dial3 click moves the second back, 270, 180, 90, 0, and the
    // third forward, 90, 180, 270, 0, so both arrive on the third click.
    EXPECT_EQ(dialAngles(), (std::vector<float>{0, 270, 90}));
    EXPECT_EQ(reelFrames(), (std::vector<uint32_t>{4, 22, 10}));
    turn("dial3");
    turn("dial3");
    EXPECT_FALSE(puzzlePart("Anim_MoneyWin")->visible);
    EXPECT_FALSE(won());
    clearRecords();
    turn("dial3");
    EXPECT_EQ(dialAngles(), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(reelFrames(), (std::vector<uint32_t>{4, 4, 4}));
    EXPECT_TRUE(puzzlePart("Anim_MoneyWin")->visible);
    EXPECT_EQ(count(sounds(), "SOUND data//audio//SFX//CH1//sfx_slots_happy.ogg"), 1);
    // The dials are locked during the payout, so the winning position cannot be turned away again.
    EXPECT_FALSE(puzzlePart("dial1")->mouseEnabled);
    // The win waits for the payout to be seen: it is still open after this wait and comes within
    // the next 600 ms.
    wait(2000);
    EXPECT_FALSE(won());
    wait(600);
    EXPECT_TRUE(won());
    expectClosed();
}

TEST_F(SlotMachineTest, ReopeningAfterTheHandleRestartsTheJam) {
    setVariable("SLOT_MACHINE_SLOT_TOKEN_INSERTED", "true");
    setVariable("SLOT_MACHINE_HANDLE_PULLED", "true");
    ASSERT_TRUE(startPuzzle());
    // The jam's music starts with the puzzle and the token's clip goes straight to 132, with no
    // click on the handle.
    EXPECT_EQ(music(), (Lines{kJam}));
    EXPECT_EQ(frameOf("Anim_UseToken"), 132u);
    EXPECT_FALSE(puzzlePart("Anim_ReelsSpin1")->visible);
    EXPECT_FALSE(machine()->isReady());
    QV::String hint;
    machine()->getHintKey(hint);
    EXPECT_EQ(text(hint), "PUZ_SLOT_MACHINE_DEFAULT");
}

TEST_F(SlotMachineTest, LeftWhileTheTokenFallsTheReopeningGivesTheJournalPage) {
    setVariable("SLOT_MACHINE_SLOT_TOKEN_INSERTED", "true");
    ASSERT_TRUE(startPuzzle());
    wait(1000);
    click("Anim_PullArm");
    EXPECT_EQ(text(getVariable("SLOT_MACHINE_HANDLE_PULLED")), "true");
    wait(1000);
    // The leave strip, in a corner the HUD's bars leave open.
    driver->movePointer(50, 700);
    frame();
    driver->press();
    driver->release();
    frame();
    expectClosed();
    // With the second before leaving, this makes the 6000 ms that the first test allows for the
    // page. A closed puzzle must not hand it out.
    wait(5000);
    EXPECT_EQ(text(getVariable("PAGE_10")), "false");

    ASSERT_TRUE(startPuzzle());
    // The handle's variable is set but the page is not, so the page is given on opening, without
    // any wait.
    EXPECT_EQ(text(getVariable("PAGE_10")), "true");
    EXPECT_EQ(frameOf("Anim_UseToken"), 132u);
}

TEST_F(SlotMachineTest, ReopeningAfterTheFirstTurnStartsTheDialsAndReelsAgain) {
    readyToTurn();
    setVariable("MG_SLOTS_STARTED_ROTATING", "true");
    ASSERT_TRUE(startPuzzle());
    EXPECT_EQ(frameOf("Anim_UseToken"), 133u);
    // Only the fact that a dial was turned is kept, not where the dials stood, so they are back at
    // the jam.
    EXPECT_EQ(dialAngles(), (std::vector<float>{90, 180, 180}));
    frames(10);
    // Ten frames let the reels run to the jam's stops. They are visible here, unlike after a
    // reopening with the panel still on.
    EXPECT_EQ(reelFrames(), (std::vector<uint32_t>{10, 16, 16}));
    EXPECT_TRUE(puzzlePart("Anim_ReelsSpin2")->visible);
}

TEST_F(SlotMachineTest, SkippingWins) {
    readyToTurn();
    ASSERT_TRUE(startPuzzle());
    // The skip wins on the spot, without turning the dials and without the payout's delay.
    machine()->skip();
    EXPECT_TRUE(won());
    expectClosed();
}

}  // namespace
