#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "engine/core/RenderDevice.h"
#include "engine/core/System.h"
#include "host/crash/CrashReport.h"
#include "platform/InitApplication.h"
#include "platform/ProgramEntry.h"
#include "platform/Win32.h"

// The program: start-up, the main loop and the way out. Full screen never
// changes the real display mode here, so there is no mode to restore.
int main(int argc, char** argv) {
    using namespace Win32System;

    // Both name files in the folder the program was started from.
    QV::String replayPath = replayPathFromArguments(argc, argv);
    RunOptions options = readRunOptions();
    enterProgramFolder();

    chooseClock(!replayPath.isNull());
    std::srand(options.randomSeed ? *options.randomSeed : static_cast<unsigned>(std::time(nullptr)));

    Win32* platform = new Win32;
    if (!replayPath.isNull()) platform->setReplayFile(replayPath);
    QV::host::crash::setReportTarget("server", "URL", "projectId");
    QV::host::crash::installExceptionFilter();
    if (!platform->getWindow().isCreated()) endFailedStartUp(platform, "No window could be opened; the program ends");
    if (!QV::renderDevice()) endFailedStartUp(platform, "No render device could be created; the program ends");

    if (!initApplication(*platform)) {
        platform->shutdown();
        endFailedStartUp(platform, "The application could not start; the program ends");
    }

    // The first frame runs before the first message is handled.
    for (;;) {
        const auto began = std::chrono::steady_clock::now();
        if (!platform->tick()) break;
        platform->dispatchMessages();
        if (replayIsOver(options, platform->getReplay())) {
            debugLog("Replay over; the program ends");
            QV::services().windowAlive = false;
        }
        const auto frameTime =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);
        std::this_thread::sleep_for(pauseAfterFrame(frameTime, platform->getWindow().refreshRate()));
    }

    if (!options.lastFramePng.empty()) writeLastFrame(options.lastFramePng);
    openSurveyText();
    platform->shutdown();
    delete platform;
    platform = nullptr;
    debugLog("exiting full screen");
    std::exit(0);
}
