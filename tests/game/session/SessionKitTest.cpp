/*
 * Starts games from level and location files that a test writes or leaves out, then reads back the
 * started blocks, the current screen, the art on the stage, the message boxes, the cursor and the
 * save count. The files have to be in place before startGame runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/display/DisplayObjectContainer.h"
#include "game/app/GameState.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "tests/support/session/SessionKit.h"

using QV::test::Lines;
using QV::test::SessionKit;
using QV::test::text;

namespace {

class GameSessionTest : public SessionKit {};

constexpr const char* kHallScript = R"(<screen><location><block id="start"/></location></screen>)";

}  // namespace

TEST_F(GameSessionTest, ANewGameStartsItsFirstBlockAndShowsItsLocation) {
    writeLevels(R"(<block id="start"><connections><c id="next"/></connections></block><block id="next"/>)");
    writeLocation("hall", kHallScript, {{"door", 100, 200, 80, 160}, {"lamp_full", 10, 10, 5, 5}});
    startGame("hall", "start");

    ASSERT_EQ(currentGame, game);
    EXPECT_TRUE(isBlockStarted("start"));
    // A connection from "start" is not enough: "next" stays unstarted while "start" is incomplete.
    EXPECT_FALSE(isBlockStarted("next"));
    ASSERT_TRUE(currentScreen);
    EXPECT_EQ(text(currentScreen->getScreenId()), "hall");
    EXPECT_EQ(text(getLastScreen()), "hall");
    // The art comes from its file, in the user area, drawn.
    QV::DisplayObject* door = find("user area/hall/door");
    ASSERT_TRUE(door);
    EXPECT_FLOAT_EQ(door->screenRect.x, 100.0f);
    EXPECT_FLOAT_EQ(door->screenRect.width, 80.0f);
    // Hidden from the outset, although the location script does not mention the lamp.
    EXPECT_EQ(find("lamp_full")->visible, 0);
    EXPECT_TRUE(messageBoxes.empty());
    EXPECT_EQ(cursorNames(), (Lines{"default"}));
    // The new-game save of the location switch.
    EXPECT_EQ(saves, 1);
}

TEST_F(GameSessionTest, AMissingLocationShowsTheMessageBoxesAndTheGameGoesOn) {
    startGame("nowhere", "start");
    // The boxes come in load order, first the art and then the xml.
    EXPECT_EQ(messageBoxes, (Lines{"Failed to load screen | data//swf//screens//nowhere.qvf",
                                   "Failed to load xml or it is empty | "}));
    // The screen exists without its art, so code that goes through currentScreen has to allow for
    // a null art pointer.
    ASSERT_TRUE(currentScreen);
    EXPECT_EQ(currentScreen->art, nullptr);
}
