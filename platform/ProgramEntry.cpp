/*
 * Carries the start-up and exit steps around the main loop: it reads the arguments and
 * environment, enters the program's folder, paces the frames and saves the last one. Paths are
 * made absolute against the working folder, so replayPathFromArguments and readRunOptions must run
 * before enterProgramFolder changes it. The clock picked by chooseClock decides which branch
 * pauseAfterFrame takes.
 */
#include "platform/ProgramEntry.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/DebugLog.h"
#include "engine/core/FileManager.h"
#include "engine/core/FrameClock.h"
#include "engine/core/RenderDevice.h"
#include "host/d3d9/BackBufferPng.h"
#include "host/fs/PathLookup.h"
#include "host/fs/UserFolders.h"
#include "host/win/Shell.h"
#include "platform/Win32.h"

namespace Win32System {

namespace {

// Folds "." and ".." by text alone, without following links: in /work, "runs/../a.rec" becomes
// "/work/a.rec". A path that cannot be made absolute comes back as given.
std::string absolutePath(const char* path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? std::string(path) : absolute.lexically_normal().string();
}

void logWithText(const char* line, const std::string& text) { debugLog((std::string(line) + text).c_str()); }

}  // namespace

QV::String replayPathFromArguments(int argc, const char* const* argv) {
    if (argc != 2 || !argv[1] || !argv[1][0]) return QV::String();
    return QV::String(absolutePath(argv[1]).c_str());
}

bool enterProgramFolder() {
    if (QV::host::isFolder(QV::host::resolvePath("data"))) return true;
    std::string exe = QV::host::executablePath();
    size_t slash = exe.rfind('/');
    // Keeping the slash turns "/opt/game/run" into "/opt/game/", and a program at the root still
    // gets "/" instead of an empty folder.
    std::string folder = slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
    if (folder.empty() || chdir(folder.c_str()) != 0) {
        logWithText("Cannot enter the program's folder: ", folder.empty() ? exe : folder);
        return false;
    }
    return true;
}

void endFailedStartUp(Win32* platform, const char* why) {
    debugLog(why);
    // std::exit does not unwind the caller's stack, so the platform object has to be deleted here
    // for its destructor to run.
    delete platform;
    std::exit(EXIT_FAILURE);
}

RunOptions readRunOptions() {
    RunOptions options;
    const char* png = std::getenv("QV_LAST_FRAME_PNG");
    if (png && *png) options.lastFramePng = absolutePath(png);
    const char* quit = std::getenv("QV_QUIT_AT_REPLAY_END");
    options.quitAtReplayEnd = quit && std::strcmp(quit, "1") == 0;
    if (const char* seed = std::getenv("QV_RANDOM_SEED"); seed && *seed) {
        char* end = nullptr;
        // strtoull reports overflow through errno but never clears it, so an older error would
        // otherwise reject a good seed.
        errno = 0;
        const unsigned long long value = std::strtoull(seed, &end, 10);
        // strtoull accepts a minus sign and wraps the value, so "-18446744073709551615" would read
        // as 1; hence the test on the text. The end test rejects trailing characters, as in "12x".
        if (*end == '\0' && errno == 0 && seed[0] != '-' && value <= 0xFFFFFFFFull)
            options.randomSeed = static_cast<unsigned>(value);
        else
            debugLog("QV_RANDOM_SEED is not a whole number from 0 to 4294967295; the time seeds the random generator");
    }
    return options;
}

void chooseClock(bool replaying) {
    if (replaying)
        QV::FrameClock::install();
    else
        QV::FrameClock::remove();
}

std::chrono::microseconds pauseAfterFrame(std::chrono::microseconds frameTime, int refreshHz) {
    const std::chrono::microseconds least = std::chrono::milliseconds(1);
    if (QV::FrameClock::isInstalled())
        return std::chrono::milliseconds(std::max<uint32_t>(1, QV::FrameClock::aheadOfRealTime()));
    // A display that names no rate (a virtual one, a remote desktop) is paced
    // like a common one: unpaced, a still screen would run a core at hundreds of frames.
    const int hz = refreshHz > 0 ? refreshHz : kRefreshWhenNoneReported;
    const std::chrono::microseconds refresh(1000000 / hz);
    // At 60 Hz a refresh is 16666 microseconds: a frame of 5000 leaves a pause of 11666, while one
    // of 20000 gives -3334, which is raised to 1000.
    return std::max(least, refresh - frameTime);
}

bool replayIsOver(const RunOptions& options, const QV::InputReplay& replay) {
    if (!options.quitAtReplayEnd) return false;
    return replay.hasEnded() || replay.lastOutcome() == QV::InputReplay::Outcome::Unreadable;
}

// Needs the render device, so it has to be called before Win32::shutdown releases it.
bool writeLastFrame(const std::string& path) {
    QV::host::d3d9::Device* device = QV::renderDevice();
    if (!device || !QV::host::d3d9::writeBackBufferPng(path, *device)) {
        logWithText("Cannot write the last frame to ", path);
        return false;
    }
    logWithText("Last frame written to ", path);
    return true;
}

void openSurveyText() {
    if (!QV::fileExists("data//survey.txt")) return;
    QV::String text = QV::readTextFile("data//survey.txt");
    if (text.length() > 0) QV::host::win::shellOpenWebAddress(text.c_str());
}

}  // namespace Win32System
