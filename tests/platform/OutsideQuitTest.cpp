// The system ending the program other than by the window's close: the
// runtime in a child gets a real signal and must quit in order, saving.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "game/app/GameState.h"
#include "game/app/ProfileManagement.h"
#include "game/session/Game.h"
#include "tests/platform/MainRunKit.h"

namespace QV::test {
namespace {

using OutsideQuitTest = MainStartTest;

// Closing the terminal that started the game sends SIGHUP: it ends the run
// as SIGINT and SIGTERM do, through the shutdown that writes the pending save.
TEST_F(OutsideQuitTest, AHangUpQuitsInOrderAndTheSaveAtExitRuns) {
    ChildProcess child = start(Machine{}, [] {
        createDirectories(profileFolder());
        createProfile("Ann");
    }, [](Driver& run) {
        run.frames(20);
        run.click(512, 330);  // "play" on the built-in menu
        run.frames(20);
        say("game", currentGame() != nullptr);
        if (!currentGame()) return;
        // Owed and due in 3 s: only the save at exit can write it in time.
        setVariable("HANGUP_NOTE", "kept");
        currentGame()->scheduleSave();
        say("aliveBefore", services().windowAlive ? 1 : 0);
        kill(getpid(), SIGHUP);
        run.frames(1);
        say("aliveAfter", services().windowAlive ? 1 : 0);
    });
    std::string out = finish(child);
    ASSERT_TRUE(child.exited()) << "ended by the signal itself\n" << out;
    EXPECT_EQ(child.exitCode(), 0) << out;
    auto v = said(out);
    EXPECT_EQ(v["game"], "1") << out;
    EXPECT_EQ(v["aliveBefore"], "1");
    EXPECT_EQ(v["aliveAfter"], "0") << "the hang-up reaches the window as a quit";
    expectInOrder(out, {"aliveAfter=0", "Saving the pending progress before the program ends", "ended=1"});
    std::string saved = folder.read("xdg/Tarn Studios/Hollow Lanterns - Gallantry LX/Ann.txt");
    EXPECT_NE(saved.find("HANGUP_NOTE"), std::string::npos) << "the save at exit holds the last change";
}

// A log reader gone (the game started as "... 2>&1 | head") makes every later
// log line a write to a closed pipe: the game goes on and ends in order.
TEST_F(OutsideQuitTest, ALogWriteToAVanishedReaderIsHarmless) {
    ChildProcess child = start(Machine{}, nullptr, [](Driver& run) {
        int ends[2];
        if (pipe(ends) != 0) return;
        close(ends[0]);
        int savedError = dup(STDERR_FILENO);
        dup2(ends[1], STDERR_FILENO);
        close(ends[1]);
        run.frames(3);  // logs to the closed pipe
        debugLog("a line nobody reads");
        dup2(savedError, STDERR_FILENO);
        close(savedError);
        say("afterBrokenPipe", 1);
    });
    std::string out = finish(child);
    ASSERT_TRUE(child.exited()) << "ended by SIGPIPE\n" << out;
    EXPECT_EQ(child.exitCode(), 0) << out;
    expectInOrder(out, {"afterBrokenPipe=1", "ended=1"});
}

}  // namespace
}  // namespace QV::test
