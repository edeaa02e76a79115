/*
 * Tests how input is written to a recording: the name of the file, the bytes of appended records,
 * and what a driven engine records by itself. A record is a run of little-endian 32-bit integers:
 * engine time, kind, then the values of that kind. The tests on RecordingBuildTest need a build
 * with recording switched on and are skipped elsewhere. The last of them feeds a recording back
 * through the replay and expects the same clicks.
 */
#include "engine/core/InputRecording.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/File.h"
#include "tests/support/RecordingBuilder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPlatform.h"

namespace QV::test {
namespace {

using Ints = std::vector<int32_t>;

TEST(InputRecordingTest, TheFileIsNamedAfterTheLocalTime) {
    struct Case {
        int year, month, day, hour, minute, second;
        const char* name;
    };
    // Fields are padded to two digits, but a longer year is written in full. Second 60 is a leap
    // second, which std::tm allows.
    const Case cases[] = {
        {2024, 1, 5, 7, 8, 9, "recording_2024_01_05_07_08_09.rec"},
        {12345, 12, 31, 23, 59, 60, "recording_12345_12_31_23_59_60.rec"},
    };
    for (const Case& c : cases) {
        std::tm t{};
        // std::tm counts years from 1900 and months from 0, so 2024 and January go in as 124 and
        // 0, and the name has to undo both.
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        EXPECT_STREQ(recordingFileName(t).c_str(), c.name);
    }
}

TEST(InputRecordingTest, RecordsAreAppendedStampedWithTheEngineTime) {
    File files;
    TempFolder folder;
    FakeClock clock;
    String file((folder / "r.rec").c_str());
    clock.advance(1234);
    // A negative value and one beyond 16 bits show that coordinates are stored as full signed
    // 32-bit integers.
    EXPECT_TRUE(appendInputRecord(file, kRecordMove, {-5, 70000}));
    clock.advance(1);
    EXPECT_TRUE(appendInputRecord(file, kRecordPress));
    EXPECT_TRUE(appendInputRecord(file, kRecordKey, {13}));
    EXPECT_EQ(folder.read("r.rec"), RecordingBuilder().move(1234, -5, 70000).press(1235).key(1235, 13).bytes());

    // A missing folder is a failure and is not created on the way.
    EXPECT_FALSE(appendInputRecord(String((folder / "missing/r.rec").c_str()), kRecordPress));
    EXPECT_FALSE(folder.exists("missing"));
    EXPECT_FALSE(appendInputRecord(String(""), kRecordPress));
}

// The recording file lies in the working folder: these tests run in a temporary one.
class RecordingBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!inputRecordingEnabled) {
            // Set by the test script for the tree it builds with recording on.
            if (std::getenv("QV_EXPECT_INPUT_RECORDING")) FAIL() << "this tree was meant to record input";
            GTEST_SKIP() << "input recording is not built in (QV_INPUT_RECORDING)";
        }
        // The driver may record as soon as it runs, so the working folder is switched before it
        // exists and switched back after it is gone. TearDown also runs after a skip, when both
        // pointers are still null and resetting them does nothing.
        inFolder = std::make_unique<WorkingFolderOverride>(folder.path());
        driver = std::make_unique<FrameDriver>();
    }
    void TearDown() override {
        driver.reset();
        inFolder.reset();
    }
    std::string recording() { return folder.read(recordingFile().c_str()); }

    File files;
    TempFolder folder;
    std::unique_ptr<WorkingFolderOverride> inFolder;
    std::unique_ptr<FrameDriver> driver;
};

TEST_F(RecordingBuildTest, PressesReleasesMovesAndKeysAreRecorded) {
    driver->frame(100);
    driver->movePointer(30.9f, -2.5f);
    driver->press();
    driver->frame(50);
    driver->release();
    driver->frame(50);
    driver->press();
    driver->frame(50);
    driver->release();  // 100 ms after the last accepted release: filtered, not recorded
    driver->platform.onKey(65);
    // Read as records: move at 100 to (30, -2), press at 100, release at 150, press at 200, key 65
    // at 250. Coordinates lose their fraction towards zero, so -2.5 becomes -2 and not -3.
    EXPECT_EQ(littleEndianInts(recording()), (Ints{100, 2, 30, -2, 100, 1, 150, 3, 200, 1, 250, 4, 65}));
}

TEST_F(RecordingBuildTest, AClickWithinOneFrameIsRecordedAsOnePressAndItsRelease) {
    driver->frame(300);
    driver->movePointer(10, 10);
    driver->click();  // the release is queued and replayed, with its move, next frame
    driver->frame(33);
    EXPECT_EQ(littleEndianInts(recording()), (Ints{300, 2, 10, 10, 300, 1, 333, 2, 10, 10, 333, 3}));
}

TEST_F(RecordingBuildTest, AReplayOfTheRecordingRepeatsTheClicks) {
    struct Clicks {
        std::vector<std::string> lines;
        void onClick(MouseEvent* e) { lines.push_back(std::to_string(e->x) + "," + std::to_string(e->y)); }
    } live, replayed;
    driver->stage->addEventListener(EVENT_CLICK, &live, &Clicks::onClick);
    // The releases come at 270 and 540 ms, far enough apart for the release filter to accept both.
    for (float x : {10.0f, 300.0f}) {
        driver->frame(250);
        driver->movePointer(x, 20);
        driver->frame(10);
        driver->press();
        driver->frame(10);
        driver->release();
    }
    // Read while the first driver is still there and saved under another name, so the replay has a
    // file of its own whatever this build records meanwhile.
    std::string recorded = recording();
    driver.reset();
    folder.write("take.rec", recorded);

    driver = std::make_unique<FrameDriver>();
    driver->stage->addEventListener(EVENT_CLICK, &replayed, &Clicks::onClick);
    driver->replay.setFile(String((folder / "take.rec").c_str()));
    while (!driver->replay.hasEnded()) driver->frame(10);
    // Checked against fixed values first, because two empty lists would also be equal.
    EXPECT_EQ(live.lines, (std::vector<std::string>{"10,20", "300,20"}));
    EXPECT_EQ(replayed.lines, live.lines);
}

}  // namespace
}  // namespace QV::test
