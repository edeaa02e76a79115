#include <gtest/gtest.h>

#include <memory>

#include "engine/core/EngineServices.h"
#include "engine/display/LibraryFileReader.h"
#ifdef QV_TEST_GAME_SESSION
#include "game/app/GameSession.h"
#endif

namespace {

// Each test starts with engine services of its own, as a program does, and
// whatever it left in them goes with them; a runtime a test makes uses them.
// A suite of the game gives each test a game session of its own as well,
// which an application object the test makes uses; it goes first.
class FreshServices : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        services = std::make_unique<QV::EngineServices>();
#ifdef QV_TEST_GAME_SESSION
        session = std::make_unique<GameSession>();
#endif
    }
    void OnTestEnd(const testing::TestInfo&) override {
#ifdef QV_TEST_GAME_SESSION
        session.reset();
#endif
        services.reset();
    }

    std::unique_ptr<QV::EngineServices> services;
#ifdef QV_TEST_GAME_SESSION
    std::unique_ptr<GameSession> session;
#endif
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The art reader's trace of every shape would bury the test output.
    QV::setLibraryTrace(nullptr);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshServices);
    return RUN_ALL_TESTS();
}
