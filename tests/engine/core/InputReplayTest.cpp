/*
 * Tests the replay of recorded input, from the bytes of a recording to the events that reach the
 * stage. RecordingBuilder makes the file, FrameDriver runs frames of chosen length, and a replay
 * step in each frame handles at most one record and leaves an outcome. StageInput notes the
 * resulting mouse events with their engine time, so the tests can compare whole sequences. The
 * replay keeps a byte offset into the file, which moves on when a record has been handled and
 * stays put at one that is incomplete or of an unsupported kind.
 */
#include "engine/core/InputReplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineClock.h"
#include "engine/core/File.h"
#include "engine/display/PointerPosition.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingBuilder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPlatform.h"

namespace QV::test {
namespace {

using Lines = std::vector<std::string>;
using Outcome = InputReplay::Outcome;

// What reaches the stage, one line per event, with the engine time.
struct StageInput {
    Lines lines;
    void onMouse(MouseEvent* e) {
        std::string what = e->type == EVENT_MOUSE_DOWN ? "down"
                           : e->type == EVENT_MOUSE_UP ? "up"
                           : e->type == EVENT_CLICK    ? "click"
                                                       : "move";
        // The position is noted for clicks and moves alone; for a press or release the time and
        // kind are enough.
        if (e->type == EVENT_CLICK || e->type == EVENT_MOUSE_MOVE)
            what += " " + std::to_string(e->x) + "," + std::to_string(e->y);
        lines.push_back("t" + std::to_string(static_cast<int>(EngineClock::now())) + " " + what);
    }
};

class InputReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver = std::make_unique<FrameDriver>();
        for (int32_t type : {EVENT_MOUSE_DOWN, EVENT_MOUSE_UP, EVENT_CLICK, EVENT_MOUSE_MOVE})
            driver->stage->addEventListener(type, &input, &StageInput::onMouse);
    }
    // The stage's listeners point at input, which as the last member would be destroyed before the
    // driver. Dropping the driver here keeps that order from mattering.
    void TearDown() override { driver.reset(); }

    // Writes the same file name each time; it is setFile that makes the replay begin again.
    void replay(const RecordingBuilder& recording) {
        driver->replay.setFile(String(folder.write("input.rec", recording.bytes()).c_str()));
    }
    // One frame per entry, each that many milliseconds after the last; the step outcomes.
    std::vector<Outcome> frames(std::initializer_list<uint32_t> steps) {
        std::vector<Outcome> outcomes;
        for (uint32_t ms : steps) {
            driver->frame(ms);
            outcomes.push_back(driver->replay.lastOutcome());
        }
        return outcomes;
    }

    File files;
    TempFolder folder;
    // Builds that record input write their recording here.
    WorkingFolderOverride inFolder{folder.path()};
    std::unique_ptr<FrameDriver> driver;
    StageInput input;
};

TEST_F(InputReplayTest, OneRecordAFrameOnceItsTimeHasCome) {
    replay(RecordingBuilder().move(0, 100, 200).press(0).release(40));
    // The frames end at 10, 20, 30, 40 and 50 ms. The press, due at 0, waits for the second frame
    // because the move took the first; the release, due at 40, is not due at 30. One release gives
    // two events, the click before the up.
    EXPECT_EQ(frames({10, 10, 10, 10, 10}),
              (std::vector<Outcome>{Outcome::Performed, Outcome::Performed, Outcome::NotDue, Outcome::Performed,
                                    Outcome::Ended}));
    EXPECT_EQ(input.lines, (Lines{"t10 move 100,200", "t20 down", "t40 click 100,200", "t40 up"}));
    Point p = getPointerPosition();
    EXPECT_EQ(p.x, 100.0f);
    EXPECT_EQ(p.y, 200.0f);
}

TEST_F(InputReplayTest, PositionsBeyondWhatAWindowMessageCarriesAreHeldAtItsEnds) {
    // A window message carries each coordinate in 16 signed bits. Merely cutting off the upper
    // bits would turn 0x7ffffffb into -5 and 40000 into -25536, while holding them at the ends
    // gives 32767 for both.
    replay(RecordingBuilder().move(0, 0x7ffffffb, INT32_MIN).move(0, -32768, 32767).move(0, 40000, -40000));
    const Point expected[] = {{32767.0f, -32768.0f}, {-32768.0f, 32767.0f}, {32767.0f, -32768.0f}};
    for (const Point& at : expected) {
        frames({5});
        EXPECT_EQ(driver->replay.lastOutcome(), Outcome::Performed);
        Point p = getPointerPosition();
        EXPECT_EQ(p.x, at.x);
        EXPECT_EQ(p.y, at.y);
    }
}

TEST_F(InputReplayTest, RecordsDueTogetherAreSpreadOverFrames) {
    replay(RecordingBuilder().move(0, 10, 10).move(0, 20, 20).key(0, 65).press(0));
    frames({5, 5, 5, 5});
    // The key is read and passed over in a frame of its own; the press follows it.
    EXPECT_EQ(input.lines, (Lines{"t5 move 10,10", "t10 move 20,20", "t20 down"}));
}

TEST_F(InputReplayTest, StopsForGoodAtARecordOfAnotherKind) {
    replay(RecordingBuilder().move(0, 1, 2).goalAdded(0, "goal", "screen", "target").release(0));
    LogCapture log;
    std::vector<Outcome> outcomes = frames({5, 5, 5, 5});
    EXPECT_EQ(outcomes,
              (std::vector<Outcome>{Outcome::Performed, Outcome::Stalled, Outcome::Stalled, Outcome::Stalled}));
    // A move takes 16 bytes (time, kind, x, y), so the offset rests at the start of the record
    // that stopped the replay. The release behind it is not reached, however many frames follow.
    EXPECT_EQ(driver->replay.offset(), 16);
    EXPECT_TRUE(driver->replay.hasEnded());
    EXPECT_EQ(input.lines, (Lines{"t5 move 1,2"}));
    EXPECT_EQ(log.count("Replay: stopped at a record it does not replay"), 1);
}

TEST_F(InputReplayTest, ARecordCutShortIsTheEndAndPerformsNothing) {
    struct Case {
        const char* name;
        RecordingBuilder recording;
        int32_t offsetAfter;
    };
    // The offset expected is the end of the last whole record. In the first case the press fills 8
    // bytes and the move behind it has 12 of its 16, so the replay stays at 8; the other files
    // hold no whole record and it stays at 0.
    const Case cases[] = {
        {"move without y", RecordingBuilder().press(0).move(0, 7, 9).cut(4), 8},
        {"key without code", RecordingBuilder().key(0, 65).cut(4), 0},
        {"kind missing", RecordingBuilder().record(0, 1).cut(4), 0},
        {"time cut", RecordingBuilder().press(0).cut(6), 0},
        {"empty file", RecordingBuilder(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replay(c.recording);
        // A known position, so that a move performed from its half-read values would show as x =
        // 7.
        setPointerPosition(1, 1);
        frames({5, 5, 5});
        EXPECT_EQ(driver->replay.lastOutcome(), Outcome::Ended);
        EXPECT_EQ(driver->replay.offset(), c.offsetAfter);
        Point p = getPointerPosition();
        EXPECT_EQ(p.x, 1.0f);
    }
}

TEST_F(InputReplayTest, TheEndIsLoggedOnceAndAMissingFileNotAtAll) {
    LogCapture log;
    replay(RecordingBuilder().press(0));
    frames({5, 5, 5, 5});
    EXPECT_EQ(log.count("Replay: end of the recording"), 1);

    log.clear();
    driver->replay.setFile(String((folder / "absent.rec").c_str()));
    EXPECT_EQ(frames({5, 5}), (std::vector<Outcome>{Outcome::Unreadable, Outcome::Unreadable}));
    // An unreadable file is not an ended one, as it may still appear; a caller that loops until
    // hasEnded would go on waiting for it.
    EXPECT_FALSE(driver->replay.hasEnded());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(InputReplayTest, TheFileIsReadAfreshEveryFrame) {
    replay(RecordingBuilder().press(0));
    frames({5, 5});
    // Ended is not final, unlike a stall: it says that there is no whole record at the offset for
    // now.
    ASSERT_EQ(driver->replay.lastOutcome(), Outcome::Ended);
    // Grown: the replay goes on from where it stopped.
    folder.write("input.rec", RecordingBuilder().press(0).move(0, 3, 4).bytes());
    frames({5});
    EXPECT_EQ(driver->replay.lastOutcome(), Outcome::Performed);
    EXPECT_EQ(input.lines.back(), "t15 move 3,4");
    // Gone, then back with a record more.
    std::filesystem::remove(folder / "input.rec");
    // The offset of 24, after the press and the first move, survives the frame without a file.
    // That is why the next frame performs the second move and does not repeat the first.
    EXPECT_EQ(frames({5}), (std::vector<Outcome>{Outcome::Unreadable}));
    folder.write("input.rec", RecordingBuilder().press(0).move(0, 3, 4).move(0, 5, 6).bytes());
    frames({5});
    EXPECT_EQ(input.lines.back(), "t25 move 5,6");
}

TEST_F(InputReplayTest, ReplayedInputPassesTheSameGatesAsLiveInput) {
    // A press in the first frame comes before any runtime tick has allowed input: it is lost.
    // The second release comes 90 ms after the first accepted one: the release filter drops it.
    replay(RecordingBuilder()
               .press(0)
               .move(0, 512, 384)
               .press(0)
               .release(10)
               .press(20)
               .release(100)
               .press(400)
               .release(400));
    // The frames end at 5, 10, 15, 25, 35, 115, 415 and 420 ms and take one record each. The press
    // at 5 and the release at 115 leave no line, yet both records are used up, so those behind
    // them keep their turn. The release at 420 is 395 ms after the accepted one at 25 and passes.
    frames({5, 5, 5, 10, 10, 80, 300, 5});
    EXPECT_EQ(input.lines, (Lines{"t10 move 512,384", "t15 down", "t25 click 512,384", "t25 up", "t35 down",
                                  "t415 down", "t420 click 512,384", "t420 up"}));
}

TEST_F(InputReplayTest, ANewFileStartsFromItsFirstRecord) {
    replay(RecordingBuilder().press(0));
    frames({5, 5});
    ASSERT_EQ(driver->replay.offset(), 8);
    replay(RecordingBuilder().move(0, 3, 4));
    // The offset is back at 0 as soon as the file is set, before any frame. Kept at 8, it would
    // point at the x of the new move and take 3 for a time and 4 for a kind.
    EXPECT_EQ(driver->replay.offset(), 0);
    frames({5});
    EXPECT_EQ(input.lines.back(), "t15 move 3,4");
}

}  // namespace
}  // namespace QV::test
