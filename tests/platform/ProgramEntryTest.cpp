/*
 * Calls the steps around the program's start and frame loop directly: choosing the recording from
 * the arguments, reading options from the environment, deciding when a replay has ended, pacing
 * frames and opening the survey address. The environment, working folder, clock and shell launcher
 * belong to the whole process, so tests replace them for a short scope or reset them at the end.
 * Temporary files, a fake clock and a recording launcher stand in for real input, time and
 * desktop.
 */
#include "platform/ProgramEntry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/DebugLog.h"
#include "engine/core/File.h"
#include "engine/core/FrameClock.h"
#include "host/HostLog.h"
#include "host/win/Shell.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingBuilder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPlatform.h"

namespace QV::test {
namespace {

using namespace Win32System;

TEST(ProgramEntryTest, OnlyASingleArgumentIsARecordingToReplay) {
    TempFolder folder;
    WorkingFolderOverride in(folder.path());
    // Read back from the system, not taken from folder.path(): the two differ when the temporary
    // folder lies behind a symbolic link.
    std::string here = std::filesystem::current_path().string();
    struct Case {
        std::vector<const char*> argv;
        const char* expected;  // null: no replay
    };
    // Must outlive cases, which keeps only a pointer to its characters.
    const std::string relative = here + "/take.rec";
    const Case cases[] = {
        {{"game"}, nullptr},     {{"game", "take.rec"}, relative.c_str()}, {{"game", "/abs/./x.rec"}, "/abs/x.rec"},
        {{"game", ""}, nullptr}, {{"game", "a.rec", "b.rec"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.size());
        String path = replayPathFromArguments(static_cast<int>(c.argv.size()), c.argv.data());
        if (c.expected)
            EXPECT_STREQ(path.c_str(), c.expected);
        else
            EXPECT_TRUE(path.isNull()) << path.c_str();
    }
}

TEST(ProgramEntryTest, RunOptionsComeFromTheEnvironment) {
    {
        EnvOverride png("QV_LAST_FRAME_PNG", std::nullopt);
        EnvOverride quit("QV_QUIT_AT_REPLAY_END", std::nullopt);
        RunOptions options = readRunOptions();
        EXPECT_TRUE(options.lastFramePng.empty());
        EXPECT_FALSE(options.quitAtReplayEnd);
    }
    {
        EnvOverride png("QV_LAST_FRAME_PNG", "/tmp/frame.png");
        EnvOverride quit("QV_QUIT_AT_REPLAY_END", "1");
        RunOptions options = readRunOptions();
        EXPECT_EQ(options.lastFramePng, "/tmp/frame.png");
        EXPECT_TRUE(options.quitAtReplayEnd);
    }
    // The value has to be more than merely present: "1" turns the option on, "yes" leaves it off.
    EnvOverride quit("QV_QUIT_AT_REPLAY_END", "yes");
    EXPECT_FALSE(readRunOptions().quitAtReplayEnd);

    // The seed: a whole number in the generator's range, or none.
    const struct {
        const char* text;
        std::optional<unsigned> seed;
    } seeds[] = {{"0", 0u}, {"42", 42u}, {"4294967295", 4294967295u}, {"4294967296", std::nullopt},
                 {"-1", std::nullopt}, {"12abc", std::nullopt}, {"", std::nullopt}};
    // 4294967295 is the largest 32-bit value; one more, and -1, must give no seed instead of
    // wrapping round. "0" is a seed of its own, which is why the field is optional, and "12abc" is
    // not cut down to 12.
    for (const auto& c : seeds) {
        EnvOverride seed("QV_RANDOM_SEED", c.text);
        EXPECT_EQ(readRunOptions().randomSeed, c.seed) << c.text;
    }
}

// One replay object goes through every state, and step() is what notices each change of the file:
// missing, then present with a record due at 60000 ms, then replaced by one whose only record is
// due at once. The last check shows that an ended replay counts only when quitting was asked for.
TEST(ProgramEntryTest, QuittingAtTheReplayEndWaitsForTheReplayToStop) {
    TempFolder folder;
    File files;
    RunOptions quit;
    quit.quitAtReplayEnd = true;
    TestPlatform platform;
    InputReplay replay;
    EXPECT_FALSE(replayIsOver(quit, replay));  // no replay: nothing to wait for
    replay.setFile(String((folder / "take.rec").c_str()));
    replay.step(platform);
    EXPECT_TRUE(replayIsOver(quit, replay)) << "a recording that cannot be read is over";
    folder.write("take.rec", RecordingBuilder().move(0, 1, 1).move(60000, 2, 2).bytes());
    replay.step(platform);
    replay.step(platform);
    EXPECT_FALSE(replayIsOver(quit, replay)) << "a record still to come";
    folder.write("take.rec", RecordingBuilder().move(0, 1, 1).bytes());
    replay.step(platform);
    EXPECT_TRUE(replayIsOver(quit, replay));
    EXPECT_FALSE(replayIsOver(RunOptions{}, replay));
}

TEST(ProgramEntryTest, AReplayRunsOnFrameTimeALiveRunOnTheSystemClock) {
    FakeClock real;
    chooseClock(true);
    EXPECT_TRUE(FrameClock::isInstalled());
    // Pacing: a replay ahead of real time waits until real time has caught up.
    EXPECT_EQ(pauseAfterFrame(), std::chrono::milliseconds(1));
    for (int i = 0; i < 5; ++i) FrameClock::nextFrame();
    // Five frames put frame time 5 * kFrameMs ahead while real time moved 30 ms; the pause is the
    // difference.
    real.advance(30);
    EXPECT_EQ(pauseAfterFrame(), std::chrono::milliseconds(5 * FrameClock::kFrameMs - 30));

    chooseClock(false);
    EXPECT_FALSE(FrameClock::isInstalled());
    EXPECT_EQ(systemMilliseconds(), real.now());
    EXPECT_EQ(pauseAfterFrame(), std::chrono::microseconds(16666));
}

TEST(ProgramEntryTest, ALiveRunBeginsFramesAtMostOncePerDisplayRefresh) {
    using std::chrono::microseconds;
    chooseClock(false);
    // Times are in microseconds. The pause is the whole refresh period less the time already
    // spent, with a floor of 1000: at 144 Hz, 1000000 / 144 gives 6944, less 2000 is 4944; at 60
    // Hz, 16666 - 16000 = 666 is raised to 1000.
    struct Case {
        int64_t frameTime;
        int refreshHz;
        int64_t pause;
    } cases[] = {
        {0, 0, 16666},        // no refresh reported: paced as at 60 Hz
        {10000, 0, 6666},
        {20000, 0, 1000},
        {0, 60, 16666},       // the rest of the refresh
        {10000, 60, 6666},
        {16000, 60, 1000},    // never less than 1 ms
        {40000, 60, 1000},    // a slow frame is not made up for
        {2000, 144, 4944},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pauseAfterFrame(microseconds(c.frameTime), c.refreshHz), microseconds(c.pause))
            << c.frameTime << " us at " << c.refreshHz << " Hz";

    // A replay keeps to its frame time whatever the display.
    FakeClock real;
    chooseClock(true);
    EXPECT_EQ(pauseAfterFrame(microseconds(0), 60), std::chrono::milliseconds(1));
    // The installed frame clock would otherwise stay in place for later tests in this process.
    chooseClock(false);
}

class SurveyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sends host messages to the debug log, where LogCapture can count the refusals.
        host::setHostLogSink(&debugLog);
        host::win::setShellLauncher([this](const std::vector<std::string>& arguments) {
            launched.push_back(arguments);
            return true;
        });
    }
    void TearDown() override {
        // The launcher holds this fixture's address, so it must go before the fixture does.
        host::win::setShellLauncher({});
        host::setHostLogSink(nullptr);
    }

    TempFolder folder;
    // Declared after folder because it takes its path, and therefore destroyed before it.
    WorkingFolderOverride in{folder.path()};
    File files;
    std::vector<std::vector<std::string>> launched;
};

TEST_F(SurveyTest, OnlyAnHttpAddressIsOpenedAndAsOneArgument) {
    // A file that really exists, so its refusal below is not just a failed lookup.
    folder.write("notes.txt", "x");
    struct Case {
        const char* text;
        std::vector<std::vector<std::string>> expected;
    };
    const Case cases[] = {
        {"  https://example.com/survey?a=1&b=2\r\n", {{"xdg-open", "https://example.com/survey?a=1&b=2"}}},
        {"http://example.com/a;rm -rf /", {}},
        {"notes.txt", {}},
        {"file:///etc/passwd", {}},
        {"--help", {}},
        {"", {}},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        launched.clear();
        folder.write("data/survey.txt", c.text);
        openSurveyText();
        EXPECT_EQ(launched, c.expected);
    }
    // Four of the six cases: the first is opened, and the empty text is passed over without this
    // message.
    EXPECT_EQ(log.count("Shell open refused: not an http(s) address"), 4);
}

TEST_F(SurveyTest, NoSurveyFileOpensNothingAndSaysNothing) {
    LogCapture log;
    openSurveyText();
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace QV::test
