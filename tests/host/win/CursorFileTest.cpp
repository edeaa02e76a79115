/*
 * Builds cursor files in memory, loads them and compares frames, hot spots, step timing and
 * refusal reasons with the values put in. A refusal yields a null pointer plus a log line, so the
 * tests that check a reason first route host lines into the engine's log and then capture it. The
 * last test gives a cursor to a window and feeds it clock values by hand, so it need not wait for
 * time to pass.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/DebugLog.h"
#include "host/HostLog.h"
#include "host/win/Cursor.h"
#include "tests/host/win/WindowFixture.h"
#include "tests/support/CursorFileWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace QV::test {
namespace {

using host::win::Cursor;

// Host lines reach the engine's log, as the program wires them.
class HostLogToEngine {
public:
    // The sink is a shared setting, held for the life of this object. Declare it before the
    // LogCapture: locals are destroyed in reverse order, so the sink stays in place until the
    // capture is gone.
    HostLogToEngine() { host::setHostLogSink(&QV::debugLog); }
    ~HostLogToEngine() { host::setHostLogSink(nullptr); }
};

// The frames differ in colour and hot spot, so a swapped or repeated frame shows up in the checks.
// Rates count sixtieths of a second: 6 * 1000 / 60 = 100 and 12 * 1000 / 60 = 200, a cycle of 300
// ms.
std::vector<uint8_t> twoFrameAni() {
    AniSpec spec;
    spec.frames.push_back(writeCurFile(solidCursorPicture(32, 32, 0xFFFF0000, 3, 5)));
    spec.frames.push_back(writeCurFile(solidCursorPicture(32, 32, 0xFF00FF00, 7, 9)));
    spec.rates = {6, 12};  // 100 ms and 200 ms
    return writeAniFile(spec);
}

TEST(CursorFile, TwoFrameAnimationLoadsWithHotSpotsAndFrameTiming) {
    TempFolder folder;
    std::string path = folder / "two_frames.ani";
    writeBytesToFile(path, twoFrameAni());
    std::shared_ptr<const Cursor> cursor = Cursor::loadFromFile(path);
    ASSERT_TRUE(cursor);
    ASSERT_EQ(cursor->frames().size(), 2u);
    ASSERT_EQ(cursor->steps().size(), 2u);
    EXPECT_TRUE(cursor->isAnimated());
    const auto& first = cursor->frames()[0];
    const auto& second = cursor->frames()[1];
    EXPECT_EQ(first.width, 32);
    EXPECT_EQ(first.height, 32);
    EXPECT_EQ(first.hotX, 3);
    EXPECT_EQ(first.hotY, 5);
    EXPECT_EQ(second.hotX, 7);
    EXPECT_EQ(second.hotY, 9);
    EXPECT_EQ(first.pixels[1], 0xFFFF0000u);
    EXPECT_EQ(first.pixels[0], 0u);  // the transparent left column
    EXPECT_EQ(second.pixels[31 * 32 + 31], 0xFF00FF00u);
    EXPECT_EQ(cursor->steps()[0].durationMs, 100u);
    EXPECT_EQ(cursor->steps()[1].durationMs, 200u);
    // Each step lasts its time, and the animation loops.
    EXPECT_EQ(cursor->stepAt(0), 0u);
    // A step owns its start but not its end: 99 is still step 0, 100 is step 1, and 300 wraps to
    // step 0. In the last check 1050 leaves 150 after three cycles, inside step 1's range of 100
    // to 299.
    EXPECT_EQ(cursor->stepAt(99), 0u);
    EXPECT_EQ(cursor->stepAt(100), 1u);
    EXPECT_EQ(cursor->stepAt(299), 1u);
    EXPECT_EQ(cursor->stepAt(300), 0u);
    EXPECT_EQ(cursor->stepAt(3 * 300 + 150), 1u);
}

TEST(CursorFile, SequenceAndDefaultRateDriveTheSteps) {
    AniSpec spec;
    spec.frames.push_back(writeCurFile(solidCursorPicture(16, 16, 0xFF112233, 0, 0)));
    spec.frames.push_back(writeCurFile(solidCursorPicture(16, 16, 0xFF445566, 0, 0)));
    // Steps follow this list, not the frame order, and frame 1 is shown twice. With no rate table
    // the default rate of 3 sixtieths gives 50 ms a step.
    spec.sequence = {1, 0, 1};
    spec.defaultRate = 3;  // 50 ms
    std::shared_ptr<const Cursor> cursor = Cursor::fromFileBytes(writeAniFile(spec), "seq.ani");
    ASSERT_TRUE(cursor);
    ASSERT_EQ(cursor->steps().size(), 3u);
    EXPECT_EQ(cursor->steps()[0].frame, 1u);
    EXPECT_EQ(cursor->steps()[1].frame, 0u);
    EXPECT_EQ(cursor->steps()[2].frame, 1u);
    for (const auto& step : cursor->steps()) EXPECT_EQ(step.durationMs, 50u);
    // The steps start at 0, 50 and 100, so 120 falls in the third.
    EXPECT_EQ(cursor->stepAt(120), 2u);
}

TEST(CursorFile, StillCursorsDecodeFromEachImageEncoding) {
    for (CursorEncoding encoding : {CursorEncoding::kBgra32, CursorEncoding::kPalette8, CursorEncoding::kPng}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        CursorPicture picture = solidCursorPicture(24, 20, 0xFF2040C0, 11, 12);
        // One white pixel at column 6 of row 5 marks the plain picture. If the rows came out
        // upside down it would land in row 14, and the full pixel comparison below would fail.
        picture.pixels[5 * 24 + 6] = 0xFFFFFFFF;
        std::shared_ptr<const Cursor> cursor = Cursor::fromFileBytes(writeCurFile(picture, encoding), "still.cur");
        ASSERT_TRUE(cursor);
        EXPECT_FALSE(cursor->isAnimated());
        ASSERT_EQ(cursor->frames().size(), 1u);
        const auto& frame = cursor->frames()[0];
        EXPECT_EQ(frame.width, 24);
        EXPECT_EQ(frame.height, 20);
        EXPECT_EQ(frame.hotX, 11);
        EXPECT_EQ(frame.hotY, 12);
        EXPECT_EQ(frame.pixels, picture.pixels);
    }
}

// Damaged files are refused with a logged reason, never read out of bounds.
TEST(CursorFile, DamagedFilesAreRefusedWithAReason) {
    std::vector<uint8_t> good = twoFrameAni();
    std::vector<uint8_t> cur = writeCurFile(solidCursorPicture(32, 32, 0xFF000000, 0, 0));
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> make;
        const char* reason;
    };
    // Writes value over four bytes, lowest byte first: 5000 (0x1388) becomes 88 13 00 00. The
    // vector is taken by value, so good and cur stay intact for later cases. The caller must keep
    // at + 3 inside the vector.
    auto patched = [](std::vector<uint8_t> bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return bytes;
    };
    // The writer lays out "RIFF", size, "ACON", then "anih" at 12 with its body at 20.
    const Case cases[] = {
        {"empty", [] { return std::vector<uint8_t>{}; }, "not a cursor or icon file"},
        {"wrong form",
         [&] {
             auto b = good;
             b[8] = 'X';
             return b;
         },
         "not an animated cursor"},
        {"cut short", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2); },
         "chunk runs past the end of the file"},
        {"more frames announced", [&] { return patched(good, 20 + 4, 3); }, "fewer frames than the header announces"},
        {"huge frame count", [&] { return patched(good, 20 + 4, 0xFFFFFFFF); }, "fewer frames than the header"},
        {"no steps", [&] { return patched(good, 20 + 8, 0); }, "no frames or no steps"},
        {"more steps than frames", [&] { return patched(good, 20 + 8, 2000000000); }, "more steps than frames"},
        {"short rate table",
         [&] {
             AniSpec spec;
             spec.frames = {cur, cur};
             spec.sequence = {0, 1, 0};
             spec.rates = {6, 12};
             return writeAniFile(spec);
         },
         "rate table short"},
        {"raw frames", [&] { return patched(good, 20 + 32, 0); }, "frames are not cursor images"},
        {"chunk length overflow", [&] { return patched(good, 16, 0xFFFFFFF0); }, "chunk runs past the end"},
        {"cursor image offset outside", [&] { return patched(cur, 6 + 12, 0x7FFFFFFF); }, "outside the file"},
        {"cursor image too wide", [&] { return patched(cur, 22 + 4, 5000); }, "unsupported size"},
        {"cursor cut off", [&] { return std::vector<uint8_t>(cur.begin(), cur.end() - 10); }, "outside the file"},
        {"cursor mask cut off",
         [&] {
             // The image starts at 22, after a 6 byte header and one 16 byte entry. Ten bytes are
             // cut from the end and the entry's length is lowered to match, so the range check
             // passes and the loss is found in the mask, which is stored last.
             auto b = writeCurFile(solidCursorPicture(32, 32, 0xFF000000, 0, 0), CursorEncoding::kPalette8);
             b.resize(b.size() - 10);
             return patched(b, 6 + 8, static_cast<uint32_t>(b.size() - 22));
         },
         "image mask truncated"},
    };
    HostLogToEngine wiring;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps the checks on that case's own lines.
        LogCapture log;
        EXPECT_FALSE(Cursor::fromFileBytes(c.make(), "bad.ani"));
        EXPECT_TRUE(log.contains("Cursor not loaded: bad.ani: ")) << (log.lines().empty() ? "" : log.lines()[0]);
        EXPECT_TRUE(log.contains(c.reason)) << (log.lines().empty() ? "" : log.lines()[0]);
    }
}

TEST(CursorFile, SequenceNamingAMissingFrameIsRefused) {
    AniSpec spec;
    spec.frames.push_back(writeCurFile(solidCursorPicture(8, 8, 0xFF000000, 0, 0)));
    // With one frame, index 0 is the only valid one, so the second step names nothing.
    spec.sequence = {0, 1};
    HostLogToEngine wiring;
    LogCapture log;
    EXPECT_FALSE(Cursor::fromFileBytes(writeAniFile(spec), "seq.ani"));
    EXPECT_TRUE(log.contains("sequence names a missing frame"));
}

TEST(CursorFile, MissingFileIsRefused) {
    HostLogToEngine wiring;
    LogCapture log;
    EXPECT_FALSE(Cursor::loadFromFile("no/such/cursor.ani"));
    EXPECT_TRUE(log.contains("Cursor not loaded: no/such/cursor.ani: cannot open the file"));
    // Shared pointers compare by address, so the fallback must be the very object that systemArrow
    // returns.
    EXPECT_EQ(Cursor::loadFromFileOrArrow("no/such/cursor.ani"), Cursor::systemArrow());
}

using CursorWindowTest = WindowFixture;

TEST_F(CursorWindowTest, AnimatedCursorStepsOnTheClockAndRestartsWhenShownAgain) {
    std::shared_ptr<const Cursor> cursor = Cursor::fromFileBytes(twoFrameAni(), "two.ani");
    ASSERT_TRUE(cursor);
    window->setCursor(cursor);
    window->animateCursor(5000);  // the animation starts at the first tick
    EXPECT_EQ(window->shownCursorStep(), 0u);
    window->animateCursor(5099);
    EXPECT_EQ(window->shownCursorStep(), 0u);
    window->animateCursor(5100);
    EXPECT_EQ(window->shownCursorStep(), 1u);
    window->animateCursor(5300);
    EXPECT_EQ(window->shownCursorStep(), 0u);
    window->setCursor(cursor);
    // Setting the same cursor again drops the old start time. Counted from 5000, this tick would
    // be 4000 ms in, which is 100 ms into a cycle and so step 1; step 0 shows that the clock began
    // anew.
    window->animateCursor(9000);
    EXPECT_EQ(window->shownCursorStep(), 0u);
    window->setCursor(nullptr);  // hidden pointer: nothing to animate
    window->animateCursor(9100);
    EXPECT_EQ(window->cursor(), nullptr);
    window->setCursor(Cursor::systemArrow());
    EXPECT_TRUE(window->cursor()->isSystemArrow());
}

}  // namespace
}  // namespace QV::test
