// The random player's start points are what the sample's story saves: the
// story's replay plays through the real runtime, every profile it saves is
// kept, and each start point's profile must be one of them.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "engine/core/EngineServices.h"
#include "engine/core/File.h"
#include "engine/core/RenderDevice.h"
#include "engine/core/System.h"
#include "game/app/Main.h"
#include "game/app/ProfileFile.h"
#include "platform/InitApplication.h"
#include "platform/ProgramEntry.h"
#include "platform/Win32.h"
#include "tests/tools/RandomPlayChecks.h"
#include "tests/tools/ReplaySupport.h"
#include "tests/tools/SampleReplays.h"
#include "tests/tools/SampleStartPoints.h"

namespace QV::test {
namespace {

// The child prints one of these prefixes with each start point's name, and the test looks for the
// same prefixes in the child's output, so both sides must build the line alike.
constexpr const char* kSaved = "SAVED BY THE STORY: ";
constexpr const char* kMissing = "NOT IN THE STORY'S SAVES: ";

// The child replays the story, reading the profile each time the disk's copy
// changes; at the end it loads each start point's profile the same way.
void playTheStory(const std::string& data, const std::string& saves, const std::string& home,
                  const std::string& recording) {
    // These are set before the platform is built so that the replay runs without a real screen or
    // sound device and keeps its saves and settings inside the test's own folders.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("XDG_DATA_HOME", saves.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("QV_RANDOM_SEED", "7", 1);
    setenv("QV_RENDER_THREADS", "1", 1);
    // Each early exit has its own code, 90 for the data folder, 91 for the start-up and 92 for a
    // profile that cannot be written, so a failed run tells which step stopped it.
    if (chdir(data.c_str()) != 0) std::_Exit(90);
    Win32System::RunOptions options = Win32System::readRunOptions();
    options.quitAtReplayEnd = true;
    Win32System::chooseClock(true);
    std::srand(7);
    auto* platform = new Win32System::Win32;
    platform->setReplayFile(String(recording.c_str()));
    if (!platform->getWindow().isCreated() || !renderDevice() || !Win32System::initApplication(*platform))
        std::_Exit(91);
    const std::string profile = saves + "/" + kProfileFolder + "/" + kPlayer + ".txt";
    std::set<std::string> saved;
    // Starting from zero, the first profile found on disk counts as a change, so the new player's
    // profile is kept as well.
    struct timespec lastChange {};
    while (platform->tick()) {
        platform->dispatchMessages();
        struct stat status {};
        // Seconds alone would miss a second save within the same second, so the nanoseconds are
        // compared too. The file is looked at after each round of messages, while the save is
        // still the latest one.
        if (stat(profile.c_str(), &status) == 0 && (status.st_mtim.tv_sec != lastChange.tv_sec ||
                                                    status.st_mtim.tv_nsec != lastChange.tv_nsec)) {
            lastChange = status.st_mtim;
            saved.insert(progressOnDisk());
        }
        if (Win32System::replayIsOver(options, platform->getReplay())) services().windowAlive = false;
    }
    platform->shutdown();
    delete platform;
    File files;
    for (const StartPoint& point : sampleStartPoints()) {
        if (!point.savedByTheStory) continue;
        // The start point overwrites the story's own profile file, which is harmless by now: what
        // the story saved is already held in memory as text.
        std::FILE* out = std::fopen(profile.c_str(), "wb");
        const std::string bytes = profileFile(point.player);
        if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) std::_Exit(92);
        std::fclose(out);
        const std::string mine = loadProfile(String(kPlayer), false) ? progressInMemory() : "(unreadable)\n";
        std::string closest;
        // The largest size stands for "nothing compared yet", so any difference replaces it. An
        // empty difference has size 0 and means a match; with no saves at all the point is
        // reported as missing.
        size_t fewest = std::string::npos;
        for (const std::string& story : saved) {
            const std::string difference = progressDifference(mine, story);
            if (difference.size() < fewest) fewest = difference.size(), closest = difference;
        }
        // The line break in front makes the prefix start a line whatever was printed before, which
        // the test's search relies on.
        std::printf("\n%s%s\n%s", fewest == 0 ? kSaved : kMissing, point.name.c_str(),
                    fewest == 0 ? "" : ("  the closest save differs in:\n" + closest).c_str());
    }
    std::fflush(stdout);
}

TEST(SampleStartPointsTest, EachStartPointIsAProfileTheStorySavesOnItsWay) {
    if (quickStartEnabled) GTEST_SKIP() << kStartsPastTheMenu;
    TempFolder folder;
    folder.write(std::string("saves/") + kProfileFolder + "/" + kPlayer + ".txt", profileFile(newPlayer()));
    folder.write("play.rec", samplePlayThrough().bytes());
    const std::string data = std::filesystem::path(QV_PROGRAM_PATH).parent_path().string();
    const std::string saves = folder / "saves", home = folder.makeFolder("home"), recording = folder / "play.rec";
    ChildProcess child = ChildProcess::fork([=] { playTheStory(data, saves, home, recording); });
    ASSERT_TRUE(child.finish());
    const std::string& log = child.output();
    ASSERT_EQ(child.exitCode(), 0) << log;
    for (const StartPoint& point : sampleStartPoints()) {
        if (!point.savedByTheStory) continue;
        // The line breaks on both sides make the whole line match, so a name that merely begins
        // another point's name does not pass for it. When the missing line is not there either,
        // the cut starts at the log's end and gives an empty text instead of throwing.
        EXPECT_NE(log.find("\n" + (kSaved + point.name) + "\n"), std::string::npos)
            << log.substr(std::min(log.size(), log.find(kMissing + point.name)), 3000);
    }
}

}  // namespace
}  // namespace QV::test
