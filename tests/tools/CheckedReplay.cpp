/*
 * Forks a child that sets up its environment, starts the real platform on the recording and runs
 * its frame loop, passing each frame's stage to the text checker. Findings leave the child as
 * prefixed lines on standard output, and a failed start as exit code 90 or 91.
 */
#include "tests/tools/CheckedReplay.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/EngineServices.h"
#include "engine/core/RenderDevice.h"
#include "engine/core/System.h"
#include "platform/InitApplication.h"
#include "platform/ProgramEntry.h"
#include "platform/Win32.h"
#include "tests/tools/TextLegibility.h"

namespace QV::test {

namespace {

void tell(const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Flushed line by line because std::_Exit does not flush stdio: the fault told just before
    // exit code 91 would otherwise be lost in the buffer.
    std::fflush(stdout);
}

// Runs in the child only, as it changes the environment and working directory of the whole
// process. The variables are set before the platform is created, so that its start-up already sees
// them.
void replay(const CheckedReplayRun& run) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("XDG_DATA_HOME", run.savesFolder.c_str(), 1);
    setenv("HOME", run.homeFolder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (run.homeFolder + "/.config").c_str(), 1);
    // As the replay tests run the program: the search scene picks its list at random.
    setenv("QV_RANDOM_SEED", "7", 1);
    setenv("QV_RENDER_THREADS", "1", 1);
    if (chdir(run.dataFolder.c_str()) != 0) std::_Exit(90);

    // As the program's entry starts a replay.
    Win32System::RunOptions options = Win32System::readRunOptions();
    options.quitAtReplayEnd = true;
    Win32System::chooseClock(true);
    std::srand(7);
    auto* platform = new Win32System::Win32;
    platform->setReplayFile(String(run.recording.c_str()));
    if (!platform->getWindow().isCreated() || !renderDevice() || !Win32System::initApplication(*platform)) {
        tell(std::string(kTextFault) + "the program did not start");
        std::_Exit(91);
    }
    TextLegibility texts;
    uint64_t frame = 0;
    while (platform->tick()) {
        platform->dispatchMessages();
        // Counted before the checks, so the first frame is reported as frame 1.
        ++frame;
        for (const std::string& fault : texts.afterFrame(platform->getStage()))
            tell(kTextFault + fault + " [frame " + std::to_string(frame) + "]");
        for (const std::string& text : texts.judgedNow) tell(kTextSeen + text + " [frame " + std::to_string(frame) + "]");
        if (Win32System::replayIsOver(options, platform->getReplay())) services().windowAlive = false;
    }
    platform->shutdown();
    delete platform;
    tell(kTextsJudged + std::to_string(texts.judged) + " in " + std::to_string(frame) + " frames");
}

}  // namespace

ChildProcess startCheckedReplay(const CheckedReplayRun& run) {
    // The lambda holds its own copy of `run`, so it does not depend on the caller's object.
    return ChildProcess::fork([run] { replay(run); });
}

}  // namespace QV::test
