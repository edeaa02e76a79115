/*
 * Checks the lifetime rules of GameSession. The newest session still alive is the one
 * gameSession() returns, and when it goes an older one takes over again. Store values, parts and
 * the application object belong to one session each, so a value set in one must not show in
 * another.
 */
#include "game/app/GameSession.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/app/Application.h"
#include "game/app/GameState.h"
#include "game/app/Main.h"
#include "tests/support/StringText.h"

namespace {

using QV::test::text;

TEST(SessionObjectTest, ASessionMadeRunsUntilItGoesWithAStoreOfItsOwn) {
    GameSession* own = &gameSession();
    setVariable("SEEN", "true");
    auto first = std::make_unique<GameSession>();
    EXPECT_EQ(&gameSession(), first.get());
    EXPECT_EQ(text(getVariable("SEEN")), "false");
    auto second = std::make_unique<GameSession>();
    // Destroying a session that is not the running one must leave second in place. The later
    // second.reset() then has to pass over the dead first and fall back to own.
    first.reset();  // out of turn
    EXPECT_EQ(&gameSession(), second.get());
    second.reset();
    EXPECT_EQ(&gameSession(), own);
    EXPECT_EQ(text(getVariable("SEEN")), "true");
}

// Records which session was running when it went.
struct GoingPart {
    ~GoingPart() { seen = &gameSession(); }
    static inline GameSession* seen = nullptr;
};
struct CountPart {
    int value = 0;
};

TEST(SessionObjectTest, PartsAreEachSessionsOwnAndGoWhileTheirSessionStillRuns) {
    gameSession().part<CountPart>().value = 3;
    GameSession* inner = nullptr;
    {
        GameSession session;
        inner = &session;
        EXPECT_EQ(session.part<CountPart>().value, 0);
        session.part<GoingPart>();
    }
    // Only the addresses are compared, as the session itself is gone by now.
    EXPECT_EQ(GoingPart::seen, inner);
    EXPECT_EQ(gameSession().part<CountPart>().value, 3);
}

TEST(SessionObjectTest, TheApplicationObjectIsTheRunningSessionsAndOneGoneCanBeMadeAgain) {
    std::unique_ptr<Main> application(Main::getInstance());
    ASSERT_TRUE(application);
    EXPECT_EQ(Application::current(), application.get());
    EXPECT_EQ(gameSession().stageRoot, application.get());
    EXPECT_EQ(Main::getInstance(), application.get()) << "one a session";
    {
        GameSession other;
        // The outer session's Main must not show through while other runs.
        EXPECT_EQ(Application::current(), nullptr);
    }
    application.reset();
    EXPECT_EQ(Application::current(), nullptr);
    EXPECT_EQ(gameSession().stageRoot, nullptr);
    application.reset(Main::getInstance());
    EXPECT_TRUE(application) << "not shut down: a new one is made";
}

}  // namespace
