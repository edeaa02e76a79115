// The random player's limits hold at the click: a plan made on one screen
// is not carried into another, shown by the time of the press, and what the
// menu forbids is refused at the press.

#include <gtest/gtest.h>

#include <memory>

#include "game/app/Main.h"
#include "tests/tools/RandomPlayer.h"
#include "tools/SamplePlaces.h"

namespace QV::test {
namespace {

// Presses the player makes over some frames.
int pressesAt(RandomPlayer& player, int x, int y, View& view, View atTheClick) {
    int presses = 0;
    PointerStep step;
    for (int frame = 0; frame < 200; ++frame) {
        // The pointer has reached the point: the screen changes now.
        if (player.next(step)) {
            if (step.kind == PointerStep::Kind::Move && step.x == x && step.y == y) view = atTheClick;
            presses += step.kind == PointerStep::Kind::Press && step.x == x && step.y == y;
        }
    }
    return presses;
}

TEST(RandomPlayerTest, APlanIsNotCarriedIntoAnotherScreenNorMadeOnTheMenusQuit) {
    // The player plans on the application object, which this test owns.
    std::unique_ptr<Main> application(Main::getInstance());
    const int x = static_cast<int>(sample::kMenuQuit.centreX()), y = static_cast<int>(sample::kMenuQuit.centreY());
    struct Case {
        View plannedIn;
        View atTheClick;
        int presses;
        int dropped;
    };
    // The story's end sends the game to the menu between the plan and the
    // press, or the pause menu opens: the rest of the plan was for the game.
    // In the menu itself its Quit is refused at the press.
    for (const Case& c : {Case{View::Game, View::Game, 1, 0}, Case{View::Game, View::Menu, 0, 0},
                          Case{View::Game, View::Paused, 0, 0}, Case{View::Menu, View::Menu, 0, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.plannedIn) * 10 + static_cast<int>(c.atTheClick));
        View view = c.plannedIn;
        RandomPlayer player(7, [&view] { return view; });
        // The first step plans for the view shown; the click is planned after it.
        PointerStep first;
        player.next(first);
        player.clickAt(static_cast<float>(x), static_cast<float>(y));
        EXPECT_EQ(pressesAt(player, x, y, view, c.atTheClick), c.presses);
        EXPECT_EQ(player.droppedClicks(), c.dropped);
    }
}

}  // namespace
}  // namespace QV::test
