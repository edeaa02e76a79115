/*
 * Plays the phone box puzzle by clicks and frames on made-up art: the rusted door, the number pad,
 * the cover, the two pieces behind it and the phone call. Progress lives in session variables, so
 * a test either plays its way to a stage or sets the variables first and then calls open(), which
 * starts the puzzle from them. Steps are checked through the variables they set, the parts they
 * show or hide, and the sounds, sections and messages recorded since the last clearRecords().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/ChildLookup.h"
#include "engine/display/EventTypes.h"
#include "engine/display/PartFrames.h"
#include "engine/display/Timeline.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/Main.h"
#include "game/minigames/PhoneBox.h"
#include "game/script/MessageEntity.h"
#include "game/script/MinigameEntity.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/HudHints.h"
#include "tests/support/session/PuzzleKit.h"
#include "tests/support/session/PuzzleState.h"
#include "tests/support/session/WindowKit.h"

namespace {

using QV::test::Lines;
using QV::test::PuzzleState;
using QV::test::text;
using QV::test::WindowPart;

constexpr const char* kPhoneBoxArt = "data//swf//minigames//51_PUZ_PhoneBox.qvf";
// A recorded sound line, not a bare path: the word before the path is part of what sounds()
// returns and has to match too.
constexpr const char* kCover = "sfx data/audio/SFX/LX/sfx_metallid.ogg";
// One frame per digit, counted from 0, so a wheel's frame number is the digit it shows and
// wheels() gets one character from each.
constexpr int kWheelFrames = 10;

std::vector<WindowPart> phoneBoxArt() {
    // Frames count from 0, so "finish" sits on the last frame of each clip: 79 of 80 for the rust,
    // 9 of 10 for the door and the cover. The frame counts decide how many frames the tests have
    // to run, so a change here shifts those waits.
    std::vector<WindowPart> parts{
        WindowPart("box", 0, 0, 580),
        WindowPart("Anim_Rust", 40, 40, 120).animated(80, {{0, "rusty"}, {1, "activate"}, {79, "finish"}}),
        WindowPart("Anim_Door", 180, 40, 120).animated(10, {{0, "shut"}, {1, "activate"}, {9, "finish"}}),
        WindowPart("Anim_Cover", 320, 40, 60).animated(10, {{0, "shut"}, {1, "activate"}, {9, "finish"}}),
        WindowPart("Anim_FieldPhone", 40, 450, 60).animated(6),
        WindowPart("Anim_Sparks", 120, 450, 40),
        WindowPart("fixed", 180, 450, 40),
        WindowPart("cable", 240, 450, 40),
        WindowPart("foreground", 540, 540, 30),
        WindowPart("Anim_Numbers", 700, 40, 40).animated(kWheelFrames, {{2, "two"}, {4, "four"}, {6, "six"}, {9, "nine"}}),
        WindowPart("INV_SkeletonKey", 320, 200, 60).bitmapFace(),
        WindowPart("INV_MapPiece", 420, 200, 60).bitmapFace()};
    // Wheels count from 1 in the part names. Their columns are 60 apart, at x 360, 420, 480 and
    // 540, with the up button above the down button.
    for (int wheel = 1; wheel <= 4; ++wheel) {
        float x = 360.0f + 60.0f * static_cast<float>(wheel - 1);
        parts.push_back(WindowPart("slot_" + std::to_string(wheel) + "_up", x, 300, 40));
        parts.push_back(WindowPart("slot_" + std::to_string(wheel) + "_down", x, 360, 40));
    }
    return parts;
}

class PhoneBoxTest : public QV::test::PuzzleKit {
protected:
    // The art is written once per fixture, before open(), because the puzzle loads it when it
    // starts.
    PhoneBoxTest() { writeArt(kPhoneBoxArt, QV::test::windowArt(phoneBoxArt())); }

    // Variables that stand for earlier progress must be set before this call. CALL_DONE is the
    // variable that turns true when the puzzle is finished, and the numbers are the sections the
    // puzzle may run, which sectionsRun() later reports.
    void open() {
        writePuzzleLocation("PHONE_BOX", R"(<session id="CALL_DONE"/>)", "", "", {364, 21, 36, 369, 376});
        ASSERT_TRUE(startPuzzle());
    }
    // Null when no puzzle is open or when the open one is of another type.
    PhoneBox* phone() { return dynamic_cast<PhoneBox*>(gameSession().currentMinigame); }
    void tap(const std::string& path) {
        // A quarter of a second passes before the click, which keeps taps in a row apart.
        wait(250);
        click(path);
    }
    // Pressed for a frame, then let go.
    void pad(int wheel, bool up) {
        // Wheel 1 with up false gives "slot_1_down".
        std::string button = "slot_" + std::to_string(wheel) + (up ? "_up" : "_down");
        wait(250);
        press(button);
        // A frame has to run between press and release, so that the puzzle sees the button held
        // down.
        frame();
        release(button);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A part that is missing counts as not shown. Only the part's own flag is read, not that of
    // its parents.
    bool shown(const std::string& path) { return puzzlePart(path) && puzzlePart(path)->visible; }
    std::string var(const char* name) { return text(getVariable(name)); }
    // Joins the wheels' frame numbers in wheel order, so frames 9, 4, 6 and 2 read as "9462".
    std::string wheels() {
        std::string code;
        for (QV::DisplayObject* wheel : PuzzleState::numberWheels(*phone()))
            code += std::to_string(QV::currentFrameOf(wheel));
        return code;
    }
    // True only when every button takes the mouse; one dead button is enough for false.
    bool padEnabled() {
        for (QV::DisplayObject* b : PuzzleState::padButtons(*phone()))
            if (!b->mouseEnabled) return false;
        // With no buttons the loop finds nothing wrong, so an empty pad is ruled out here.
        return !PuzzleState::padButtons(*phone()).empty();
    }
    std::string messageType() {
        // "(none)" keeps a missing message apart from a message whose type is empty, which
        // TheWiresGoInBeforeTheFieldPhone expects.
        return gameSession().currentMessage.get() ? text(gameSession().currentMessage.get()->type) : "(none)";
    }
    // Sets the variables that the first test reaches by burning the rust and opening the door.
    // Call it before open().
    void doorOpen() {
        for (const char* v : {"PUZZLE_PHONEBOX_RUST_REMOVED", "PUZZLE_PHONEBOX_DOOR_OPENED", "PUZZLE_PHONEBOX_STARTED"})
            setVariable(v, "true");
    }
    // The cover comes after the door, so the door's variables are set as well.
    void coverOpen() {
        doorOpen();
        setVariable("PUZZLE_PHONEBOX_COVER_OPENED", "true");
    }
    bool called() { return var("CALL_DONE") == "true"; }
};

TEST_F(PhoneBoxTest, TheAcidBurnsTheRustAndTheDoorOpensOnTheNextClick) {
    open();
    // The puzzle is not ready for its pad until the door is open, and until then the hint asks for
    // the acid.
    EXPECT_FALSE(phone()->isReady());
    EXPECT_EQ(PuzzleState::numberWheels(*phone()).size(), 4u);
    EXPECT_FALSE(padEnabled());
    EXPECT_FALSE(shown("fixed"));
    EXPECT_TRUE(shown("Anim_Sparks"));
    QV::String key;
    phone()->getHintKey(key);
    EXPECT_EQ(text(key), "LX_PUZ_PHONEBOX_NEED_ACID");

    // Without the acid a click on the box only warns; nothing is used up and no progress is made.
    tap("box");
    EXPECT_EQ(shownMessage(), "LX_PUZ_PHONEBOX_NEED_ACID");
    EXPECT_EQ(messageType(), "warning");

    clearRecords();
    hold("Acid");
    tap("box");
    EXPECT_EQ(game->hud->itemCount("Acid"), 0);
    EXPECT_EQ(sectionsRun(), (std::vector<int32_t>{364}));
    EXPECT_EQ(sounds(), (Lines{"sfx data/audio/SFX/LX/sfx_acid_burn.ogg"}));
    // The mouse is taken from the whole game while the rust burns, so no click can cut in on the
    // animation.
    EXPECT_FALSE(main->mouseEnabled);
    // The rust is gone on the animation's frame 72.
    frames(60);
    // Sixty frames fall short of both frame 72 and the clip's end at 79, so the mouse is still
    // held back.
    EXPECT_FALSE(main->mouseEnabled);
    frames(20);
    EXPECT_TRUE(main->mouseEnabled);
    EXPECT_TRUE(log.contains("frame: 72"));
    EXPECT_FALSE(shown("Anim_Rust"));
    EXPECT_EQ(var("PUZZLE_PHONEBOX_RUST_REMOVED"), "true");

    clearRecords();
    tap("box");
    EXPECT_EQ(sounds(), (Lines{"sfx data/audio/SFX/LX/sfx_mailbox.ogg"}));
    EXPECT_FALSE(main->mouseEnabled);
    // Twelve frames are enough for the door's ten-frame clip to reach its end and give the mouse
    // back.
    frames(12);
    EXPECT_TRUE(main->mouseEnabled);
    EXPECT_EQ(var("PUZZLE_PHONEBOX_DOOR_OPENED"), "true");
    EXPECT_EQ(var("PUZZLE_PHONEBOX_STARTED"), "true");
    EXPECT_TRUE(phone()->isReady());
    EXPECT_EQ(QV::currentLabelOf(puzzlePart("Anim_Door")).view(), "finish");
    // With the door open the box has no more use for clicks: its listener is gone and the pad
    // takes over.
    EXPECT_EQ(gameSession().currentMinigame->getChildAt(0)->listenerCount(QV::EVENT_CLICK), 0);
    EXPECT_TRUE(padEnabled());
}

TEST_F(PhoneBoxTest, AnOpenDoorSettlesThePadThreeFramesAfterOpening) {
    doorOpen();
    open();
    QV::DisplayObject* art = gameSession().currentMinigame->getChildAt(0);
    // The kit's start ran the first frame.
    EXPECT_EQ(art->listenerCount(QV::EVENT_ENTER_FRAME), 1);
    frame();
    EXPECT_EQ(art->listenerCount(QV::EVENT_ENTER_FRAME), 1);
    // Cleared just before the third frame, so the cursor change below is known to come from that
    // frame.
    clearRecords();
    frame();
    EXPECT_EQ(art->listenerCount(QV::EVENT_ENTER_FRAME), 0);
    EXPECT_EQ(cursorNames(), (Lines{"default"}));
    EXPECT_TRUE(padEnabled());
    EXPECT_TRUE(phone()->isReady());
    EXPECT_TRUE(shown("Anim_Door"));
    EXPECT_FALSE(shown("Anim_Rust"));
    wait(1200);
    EXPECT_EQ(hintText(), "LX_PUZ_PHONEBOX_INSTRUCTIONS");
}

TEST_F(PhoneBoxTest, TheWheelsWrapAndTheNumberOpensTheCover) {
    doorOpen();
    open();
    wait(100);
    // Down from 0 wraps to 9, and up from 9 wraps back to 0, with the other wheels left alone.
    pad(1, false);
    EXPECT_EQ(wheels(), "9000");
    pad(1, true);
    EXPECT_EQ(wheels(), "0000");
    // Dials to one short of the number: wheel 1 down once for 9, wheel 2 up four times, wheel 3 up
    // six times and wheel 4 up once, giving 9461.
    pad(1, false);
    for (int i = 0; i < 4; ++i) pad(2, true);
    for (int i = 0; i < 6; ++i) pad(3, true);
    pad(4, true);
    EXPECT_EQ(wheels(), "9461");
    EXPECT_FALSE(log.contains("Winner"));
    clearRecords();
    pad(4, true);
    EXPECT_TRUE(log.contains("Winner"));
    // Lines compares the order too: the button sounds first, then the cover starts to open within
    // the same press.
    EXPECT_EQ(sounds(), (Lines{"sfx data/audio/SFX/LX/sfx_numpad_button.ogg", kCover}));
    EXPECT_EQ(wheels(), "9462");
    // Until the cover's clip has ended, neither the pad nor the pieces behind it can be used.
    EXPECT_FALSE(padEnabled());
    EXPECT_FALSE(main->mouseEnabled);
    EXPECT_FALSE(puzzlePart("INV_SkeletonKey")->mouseEnabled);
    frames(12);
    EXPECT_TRUE(main->mouseEnabled);
    EXPECT_EQ(var("PUZZLE_PHONEBOX_COVER_OPENED"), "true");
    EXPECT_TRUE(puzzlePart("INV_SkeletonKey")->mouseEnabled);
    EXPECT_TRUE(puzzlePart("INV_MapPiece")->mouseEnabled);
}

TEST_F(PhoneBoxTest, TheCallEndsThePuzzleOnlyOnceBothPiecesAreTaken) {
    coverOpen();
    open();
    EXPECT_FALSE(shown("Anim_Cover"));
    // No button was pressed: with the cover already open, the wheels are set straight to the
    // number.
    EXPECT_EQ(wheels(), "9462");
    // The variable is set to the same value three times in this test. The first two do not end the
    // puzzle, as a piece is still in the box; the third comes after both are taken and does.
    setVariable("LX_PHONE_CALL_MADE", "true");
    EXPECT_FALSE(called());

    press("INV_SkeletonKey");
    frame();
    release("INV_SkeletonKey");
    EXPECT_FALSE(shown("INV_SkeletonKey"));
    EXPECT_EQ(var("PUZZLE_PHONEBOX_KEY_TAKEN"), "true");
    setVariable("LX_PHONE_CALL_MADE", "true");
    EXPECT_FALSE(called());

    wait(250);
    press("INV_MapPiece");
    frame();
    release("INV_MapPiece");
    EXPECT_EQ(var("PUZZLE_PHONEBOX_MAP_TAKEN"), "true");
    // Nothing was cleared since opening, so this is the whole run of sections, in order.
    EXPECT_EQ(sectionsRun(), (std::vector<int32_t>{21, 36, 369}));
    // The box now takes the items the call needs.
    EXPECT_EQ(gameSession().currentMinigame->getChildAt(0)->listenerCount(QV::EVENT_CLICK), 3);
    // Neither the wires nor the field phone were placed here, so the call ends the puzzle without
    // them.
    setVariable("LX_PHONE_CALL_MADE", "true");
    EXPECT_TRUE(called());
    expectClosed();
}

TEST_F(PhoneBoxTest, TheWiresGoInBeforeTheFieldPhone) {
    coverOpen();
    setVariable("PUZZLE_PHONEBOX_KEY_TAKEN", "true");
    setVariable("PUZZLE_PHONEBOX_MAP_TAKEN", "true");
    open();
    hold("FieldPhone");
    tap("box");
    EXPECT_EQ(shownMessage(), "LX_PHONE_BOX_NEED_WIRES");
    EXPECT_EQ(messageType(), "");
    // The refused phone stays in the inventory, which the last step of this test relies on.
    EXPECT_EQ(game->hud->itemCount("FieldPhone"), 1);

    hold("Wires");
    tap("box");
    EXPECT_EQ(var("WIRES_PLACED"), "true");
    EXPECT_EQ(game->hud->itemCount("Wires"), 0);
    EXPECT_TRUE(shown("fixed"));
    EXPECT_FALSE(shown("Anim_Sparks"));
    EXPECT_EQ(shownMessage(), "LX_PHONE_BOX_NEED_PHONE");

    // The phone is still held from before, so only the cursor has to be switched back to it.
    cursor->setCursorName(true, "FieldPhone");
    tap("box");
    EXPECT_EQ(var("FIELD_PHONE_PLACED"), "true");
    EXPECT_EQ(game->hud->itemCount("FieldPhone"), 0);
    EXPECT_TRUE(shown("cable"));
    EXPECT_TRUE(QV::timelineOf(puzzlePart("Anim_FieldPhone"))->playing);
    EXPECT_EQ(sectionsRun(), (std::vector<int32_t>{376}));
    // Two click listeners are left once both items are in, against three when the pieces have just
    // been taken and nothing is placed.
    EXPECT_EQ(gameSession().currentMinigame->getChildAt(0)->listenerCount(QV::EVENT_CLICK), 2);
    setVariable("LX_PHONE_CALL_MADE", "true");
    EXPECT_TRUE(called());
    expectClosed();
}

TEST_F(PhoneBoxTest, ReopenedWithBothPiecesTakenTheHudGoesBackToTheInventory) {
    coverOpen();
    setVariable("PUZZLE_PHONEBOX_KEY_TAKEN", "true");
    setVariable("PUZZLE_PHONEBOX_MAP_TAKEN", "true");
    setVariable("WIRES_PLACED", "true");
    open();
    EXPECT_TRUE(shown("fixed"));
    EXPECT_FALSE(shown("INV_MapPiece"));
    // Opening starts the skip meter and shows its button first; the change to the inventory bar
    // comes a moment later, hence the wait before the next checks.
    EXPECT_TRUE(host()->skipMeterStarted);
    EXPECT_TRUE(game->hud->hints->skipButton->visible);
    wait(100);
    EXPECT_FALSE(game->hud->hints->skipButton->visible);
    EXPECT_TRUE(game->hud->inventoryBar->visible);
    EXPECT_FALSE(padEnabled());
}

TEST_F(PhoneBoxTest, AnOpenCoverKeepsThePadDeadAndTheSkipHasNothingLeftToDo) {
    coverOpen();
    open();
    wait(200);
    EXPECT_FALSE(padEnabled());
    clearRecords();
    // The skip would open the cover, which is already open: no sound plays and the mouse is not
    // taken away.
    gameSession().currentMinigame->skip();
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(main->mouseEnabled);
    EXPECT_FALSE(shown("Anim_Cover"));
}

TEST_F(PhoneBoxTest, TheSkipDialsTheNumberAndOpensTheCover) {
    doorOpen();
    open();
    // Leaves the wheels on 0100, so the skip has to set them from a half-dialled state.
    pad(2, true);
    gameSession().currentMinigame->skip();
    EXPECT_EQ(wheels(), "9462");
    EXPECT_FALSE(main->mouseEnabled);
    frames(12);
    EXPECT_EQ(var("PUZZLE_PHONEBOX_COVER_OPENED"), "true");
    // A skip goes no further than the cover. The pieces and the call still have to be played.
    EXPECT_FALSE(called());
}

TEST_F(PhoneBoxTest, LeavingWhileTheRustBurnsGivesTheMouseBack) {
    open();
    hold("Acid");
    tap("box");
    EXPECT_FALSE(main->mouseEnabled);
    // Tears the puzzle down in the middle of the burn, before the animation's end could give the
    // mouse back.
    host()->tearDown();
    expectClosed();
}

}  // namespace
