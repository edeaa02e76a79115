/*
 * Runs one whole start and end of the application in a forked child, then checks two things in the
 * parent: what the child printed and whether anything connected to a loopback listener. With the
 * survey compiled in, the game's name must be set and a connection made; without it the name stays
 * empty and no connection arrives.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/media/SurveyTracker.h"
#include "game/app/Main.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/TempFolder.h"

namespace QV::test {
namespace {

// The application object lives once per process, so its start and end run in a child.
TEST(MainSurveyTest, OnlySurveyBuildsNameTheGameAndSendTheReportAtShutdown) {
    LoopbackListener listener;
    TempFolder folder;
    WorkingFolderOverride here(folder.path());
    // Set before the fork, so the child inherits the listener's address and port through its
    // environment.
    EnvOverride host("QV_REPORT_HOST", "127.0.0.1");
    EnvOverride port("QV_REPORT_PORT", std::to_string(listener.port()));
    EnvOverride timeout("QV_REPORT_TIMEOUT_MS", "200");
    ChildProcess child = ChildProcess::fork([] {
        SurveyTracker::reset();
        SurveyTracker::mouseClick(1, 2);
        Main::getInstance()->init(nullptr);
        std::printf("game name: %s\n", SurveyTracker::gameName().c_str());
        Main::getInstance()->shutdown();
        std::fflush(stdout);
    });
    ASSERT_TRUE(child.finish());
    EXPECT_EQ(child.exitCode(), 0) << child.output();
    if constexpr (usageSurveyEnabled) {
        EXPECT_NE(child.output().find("game name: Hollow Lanterns - Gallantry [v:62,arm:0,size:"), std::string::npos)
            << child.output();
        EXPECT_TRUE(listener.hasPendingConnection());
    } else {
        EXPECT_NE(child.output().find("game name: \n"), std::string::npos) << child.output();
        EXPECT_FALSE(listener.hasPendingConnection());
    }
}

}  // namespace
}  // namespace QV::test
