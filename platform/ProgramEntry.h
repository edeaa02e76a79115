#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "engine/core/InputReplay.h"
#include "engine/core/String.h"

namespace Win32System {

class Win32;

// The steps of the program's entry around the main loop.

// The recording to replay: the one argument after the program path, made
// absolute so that it names the same file after the working folder changes.
// Null with any other number of arguments, or an empty one.
QV::String replayPathFromArguments(int argc, const char* const* argv);

// The program's files are found relative to the working folder, which becomes
// the program's own folder; a working folder that already holds a "data"
// folder (a test's, or a developer's own data) is kept. False (and logged)
// when the program's folder cannot be entered.
bool enterProgramFolder();

// A fatal start-up check failed: logs why, deletes the platform object (which
// has not started the application, or has been shut down) and ends the
// process at once with a failure status, so that launchers can tell.
[[noreturn]] void endFailedStartUp(Win32* platform, const char* why);

// Options for tests and scripted runs, read from the environment.
struct RunOptions {
    // QV_LAST_FRAME_PNG: at exit the last presented frame is written there as PNG (absolute path).
    std::string lastFramePng;
    // QV_QUIT_AT_REPLAY_END=1: the program ends once the replayed recording has no more records.
    bool quitAtReplayEnd = false;
    // QV_RANDOM_SEED=n (a whole number from 0 to 4294967295): the random
    // generator starts from n instead of the time, so that two replays of one
    // recording make the same random choices.
    std::optional<unsigned> randomSeed;
};
RunOptions readRunOptions();

// A replay runs on frame time (QV::FrameClock), so that a recording plays
// the same way every time, on a fast machine or a busy one; a live run on the
// system's clock.
void chooseClock(bool replaying);
// The main loop's pause after a frame, at least 1 ms. While a replay runs
// ahead of real time it lasts until real time has caught up, so a replay
// shows at the speed it was played. A live run begins frames at most once per
// refresh of the display (refreshHz; 0 when it reports none, taken as
// kRefreshWhenNoneReported): the pause lasts until a refresh has passed since
// the frame began, frameTime ago.
constexpr int kRefreshWhenNoneReported = 60;
std::chrono::microseconds pauseAfterFrame(std::chrono::microseconds frameTime = {}, int refreshHz = 0);

// With quitAtReplayEnd: true when a replay runs and can go no further, or its file cannot be read.
bool replayIsOver(const RunOptions& options, const QV::InputReplay& replay);

// Writes the render device's last presented frame; false (and logged) when it cannot.
bool writeLastFrame(const std::string& path);

// At exit, a usage-survey address in "data//survey.txt" is opened in the
// browser: only an http(s) address, handed to the opener as one argument.
void openSurveyText();

}  // namespace Win32System
