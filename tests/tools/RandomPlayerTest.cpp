// The random player's limits hold at the click: a plan made on one screen
// does not click what another screen, shown by the time of the press, forbids.

#include <gtest/gtest.h>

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

TEST(RandomPlayerTest, AClickPlannedInTheGameIsNotMadeOnTheMenusQuitWhenTheMenuShowsByThen) {
    const int x = static_cast<int>(sample::kMenuQuit.centreX()), y = static_cast<int>(sample::kMenuQuit.centreY());
    struct Case {
        View atTheClick;
        int presses;
    };
    // The story's end sends the game to the menu between the plan and the press.
    for (const Case& c : {Case{View::Game, 1}, Case{View::Menu, 0}, Case{View::Paused, 1}}) {
        View view = View::Game;
        RandomPlayer player(7, [&view] { return view; });
        player.clickAt(static_cast<float>(x), static_cast<float>(y));
        EXPECT_EQ(pressesAt(player, x, y, view, c.atTheClick), c.presses) << static_cast<int>(c.atTheClick);
        EXPECT_EQ(player.droppedClicks(), 1 - c.presses);
    }
}

}  // namespace
}  // namespace QV::test
