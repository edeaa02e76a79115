#include "tests/tools/RandomPlaySession.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/core/File.h"
#include "engine/core/FrameClock.h"
#include "engine/core/RenderDevice.h"
#include "engine/core/System.h"
#include "engine/display/PointerPosition.h"
#include "game/app/GameState.h"
#include "game/session/Game.h"
#include "platform/InitApplication.h"
#include "platform/ProgramEntry.h"
#include "platform/Win32.h"
#include "tests/support/RecordingBuilder.h"
#include "tests/tools/RandomPlayChecks.h"
#include "tests/tools/RandomPlayContinue.h"
#include "tests/tools/RandomPlayCoverageWatch.h"
#include "tests/tools/RandomPlayer.h"
#include "tests/tools/TextLegibility.h"

namespace QV::test {

namespace {

// Stuck this long in game time (nothing shows or moves, and a hold is taken
// or nothing can be used), the game is soft-locked.
constexpr double kQuietMs = 10000;
// Free this long (nothing held, something to use), the player could go on.
constexpr double kFreeMs = 1000;
// How often a quiet spell asks what the stage offers to click.
constexpr double kUsableEveryMs = 500;

void fault(const std::string& what) {
    std::printf("%s%s\n", kRandomPlayFault, what.c_str());
    std::fflush(stdout);
}

void note(const std::string& what) {
    std::printf("RANDOM PLAY: %s\n", what.c_str());
    std::fflush(stdout);
}

// Each frame the recording grows by one record, which the replay performs in
// the next frame: a step of the player or, when it waits, a key record, which
// the replay passes over. With one record a frame, the program replaying the
// finished file performs each record in the same frame as here. A record is
// due at the next frame's time, which is the present time while the clock is
// paused.
class GrowingRecording {
public:
    GrowingRecording(std::string path, const std::string& start) : path(std::move(path)) {
        std::ofstream(this->path, std::ios::binary) << start;
    }

    void add(const PointerStep* step) {
        const double now = EngineClock::now();
        const auto time = static_cast<int32_t>(std::floor(now)) + (EngineClock::isFrozen() ? 0 : 1);
        RecordingBuilder record;
        if (!step)
            record.key(time, 0);
        else if (step->kind == PointerStep::Kind::Move)
            record.move(time, step->x, step->y);
        else if (step->kind == PointerStep::Kind::Press)
            record.press(time);
        else
            record.release(time);
        std::ofstream(path, std::ios::binary | std::ios::app) << record.bytes();
    }

private:
    std::string path;
};

// What the player did and what it owes a check on.
class Watch {
public:
    void afterFrame(uint64_t frame, RandomPlayer& player) {
        const bool inGame = currentGame() != nullptr;
        if (wasInGame && !inGame) quitToMenu(frame);
        if (inGame && !wasInGame) {
            playing = playedNow();
            // The book's replays start where the book says, not where the player left.
            awaitingContinue = playing != Played::Replay;
            if (!awaitingContinue) {
                ++continues;
                continueCheck.replayStarts(storyLastLocation());
            }
            replayReturned = false;
        }
        const std::string location = locationShown();
        if (inGame && awaitingContinue && !location.empty()) continued(location);
        if (location != lastLocation && !lastLocation.empty()) visitEnded(frame);
        if (inGame) {
            lastLocation = location;
            pausedBefore = EngineClock::isFrozen();
            scriptRanBefore = scriptStillRuns();
            replayBefore = variableIsTrue("BONUS_PLAY");
        } else {
            lastLocation.clear();
        }
        wasInGame = inGame;
        checkQuiet(frame, inGame, player);
    }

    // At the end: the exit save wrote what memory holds, no more and no less.
    void exitSaved() {
        // The program's file manager has gone with it.
        File files;
        const std::string difference = progressDifference(progressInMemory(), progressOnDisk());
        if (!difference.empty()) fault("the profile on disk after the exit is not what memory holds:\n" + difference);
    }

    // The last game was a bonus replay, which went back to the book unsaved.
    bool replayReturned = false;
    int quits = 0;
    int continues = 0;
    int quietChecks = 0;
    int gameFrames = 0;
    int showingFrames = 0;
    int movingFrames = 0;

private:
    void quitToMenu(uint64_t frame) {
        ++quits;
        note("quit to the menu at frame " + std::to_string(frame) + " from " + lastLocation);
        if (playing == Played::Replay)
            if (const std::string what = continueCheck.replayEnds(storyLastLocation()); !what.empty())
                fault("frame " + std::to_string(frame) + ": " + what);
        if (scriptRanBefore) {
            // Half a step is never saved: the quit wrote nothing, the last save stands.
            note("the quit came while a script ran: the last save stands");
            continueCheck.left(playing, "");
            return;
        }
        if (replayBefore && !pausedBefore) {
            // A bonus replay's end goes back to the book and saves nothing of it.
            note("a bonus replay went back to the book: the last save stands");
            // The story and the bonus chapter are still where they were left.
            continueCheck.left(playing, "");
            replayReturned = true;
            return;
        }
        // The quit saved and left the store as it was: both hold the same.
        const std::string difference = progressDifference(progressInMemory(), progressOnDisk());
        if (!difference.empty())
            fault("frame " + std::to_string(frame) + ": the profile on disk after the quit is not what memory holds:\n" +
                  difference);
        continueCheck.left(playing, pausedBefore ? lastLocation : std::string());
    }

    void continued(const std::string& location) {
        awaitingContinue = false;
        ++continues;
        if (const std::string what = continueCheck.continued(playing, location); !what.empty()) fault(what);
    }

    static std::string storyLastLocation() { return gameState().mainChapter.lastScreen.c_str(); }

    static Played playedNow() {
        if (getVariable(String("BONUS_PLAY")).equals("true")) return Played::Replay;
        return getVariable(String("BONUS_CHAPTER")).equals("true") ? Played::BonusChapter : Played::Story;
    }

    void visitEnded(uint64_t frame) {
        const std::string left = visitHoldsLeft();
        if (!left.empty())
            fault("frame " + std::to_string(frame) + ": the visit of " + lastLocation + " left holds: " + left);
    }

    void checkQuiet(uint64_t frame, bool inGame, RandomPlayer& player) {
        const bool shows = inGame && somethingShows(), moves = inGame && somethingMoves();
        gameFrames += inGame;
        showingFrames += shows;
        movingFrames += moves;
        // A pause stops the game's time: it neither ends nor lengthens a quiet spell.
        if (inGame && EngineClock::isFrozen()) return;
        const bool quiet = inGame && !shows && !moves;
        const double now = EngineClock::now();
        if (!quiet) {
            stuckSince = freeSince = usableAt = -1;
            return;
        }
        // Walking the stage for what takes a click is slow: a few times a second will do.
        if (usableAt < 0 || now - usableAt >= kUsableEveryMs) {
            usable = player.somethingToUse();
            usableAt = now;
        }
        // Stuck is a hold taken or nothing to use. A lock flipping on and off
        // stays stuck unless the player is free for a while between; a short
        // lock a puzzle takes at the end of a quiet spell with something to
        // use starts the spell there.
        const GameHolds holds = holdsUnaccountedFor();
        if (!holds.anyHeld() && usable) {
            if (freeSince < 0) freeSince = now;
            if (now - freeSince >= kFreeMs) stuckSince = -1;
            return;
        }
        freeSince = -1;
        if (stuckSince < 0) stuckSince = now;
        if (now - stuckSince < kQuietMs) return;
        ++quietChecks;
        stuckSince = now;
        const std::string where = "frame " + std::to_string(frame) + ": nothing has moved or shown for 10 s in " +
                                  lastLocation;
        if (holds.anyHeld())
            fault(where + ", yet the game holds: " + holds.describe());
        else
            fault(where + ", and nothing on it can be used");
    }

    bool wasInGame = false;
    bool awaitingContinue = false;
    bool pausedBefore = false;
    bool scriptRanBefore = false;
    bool replayBefore = false;
    std::string lastLocation;
    Played playing = Played::Story;
    ContinueCheck continueCheck;
    double stuckSince = -1;
    double freeSince = -1;
    double usableAt = -1;
    bool usable = true;
};

void play(const RandomPlayRun& run) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("XDG_DATA_HOME", run.savesFolder.c_str(), 1);
    setenv("HOME", run.homeFolder.c_str(), 1);
    for (const auto& [name, folder] : {std::pair{"XDG_CONFIG_HOME", ".config"}, std::pair{"XDG_CACHE_HOME", ".cache"},
                                       std::pair{"XDG_STATE_HOME", ".local/state"}})
        setenv(name, (run.homeFolder + "/" + folder).c_str(), 1);
    setenv("QV_RANDOM_SEED", std::to_string(run.seed).c_str(), 1);
    setenv("QV_RENDER_THREADS", "1", 1);
    if (chdir(run.dataFolder.c_str()) != 0) std::_Exit(90);

    // As the program's entry starts a replay.
    Win32System::RunOptions options = Win32System::readRunOptions();
    options.quitAtReplayEnd = true;
    Win32System::chooseClock(true);
    std::srand(run.seed);
    auto* platform = new Win32System::Win32;
    platform->setReplayFile(String(run.recording.c_str()));
    if (!platform->getWindow().isCreated() || !renderDevice() || !Win32System::initApplication(*platform)) {
        fault("the program did not start");
        std::_Exit(91);
    }

    GrowingRecording recording(run.recording, run.input);
    RandomPlayer player(run.seed);
    note("starts from " + run.startPoint + "; " + player.describeKnowledge());
    Watch watch;
    CoverageWatch coverage([&player](Puzzle puzzle) { return player.knows(puzzle); });
    TextLegibility texts;
    const auto frames = static_cast<uint64_t>(run.gameMinutes * 60000.0 / FrameClock::kFrameMs);
    uint64_t frame = 0;
    std::string action;
    bool finished = false;
    while (platform->tick()) {
        platform->dispatchMessages();
        ++frame;
        if (finished) {
            if (Win32System::replayIsOver(options, platform->getReplay())) services().windowAlive = false;
            continue;
        }
        watch.afterFrame(frame, player);
        coverage.afterFrame();
        for (const std::string& text : texts.afterFrame(platform->getStage()))
            fault("frame " + std::to_string(frame) + ": text " + text);
        if (!run.input.empty()) {
            if (Win32System::replayIsOver(options, platform->getReplay()) || frame >= frames)
                services().windowAlive = false;
            continue;
        }
        PointerStep step;
        const bool acts = player.next(step);
        if (player.lastAction() != action) {
            action = player.lastAction();
            note("frame " + std::to_string(frame) + ": " + action);
        }
        recording.add(acts ? &step : nullptr);
        finished = frame >= frames;
    }

    const bool scriptRuns = scriptStillRuns();
    if (!options.lastFramePng.empty() || !run.lastFrame.empty()) Win32System::writeLastFrame(run.lastFrame);
    platform->shutdown();
    delete platform;
    if (scriptRuns)
        note("the program ended while a script ran: the last save stands");
    else if (watch.continues == 0)
        note("no game was started: there was nothing to save");
    else if (watch.replayReturned)
        note("the program ended after a bonus replay: the last save stands");
    else
        watch.exitSaved();
    note("seed " + std::to_string(run.seed) + ": " + std::to_string(frame) + " frames, " +
         std::to_string(static_cast<double>(frame) * FrameClock::kFrameMs / 60000.0) + " game minutes, " +
         std::to_string(watch.quits) + " quits to the menu, " + std::to_string(watch.continues) + " games started, " +
         std::to_string(watch.quietChecks) + " quiet checks, " + std::to_string(player.droppedClicks()) +
         " clicks out of bounds dropped; of " + std::to_string(watch.gameFrames) +
         " frames in a game " + std::to_string(watch.showingFrames) + " showed something, " +
         std::to_string(watch.movingFrames) + " moved something");
}

}  // namespace

ChildProcess startRandomPlay(const RandomPlayRun& run) {
    return ChildProcess::fork([run] { play(run); }, ChildProcess::Ending::checkingLeaks);
}

}  // namespace QV::test
