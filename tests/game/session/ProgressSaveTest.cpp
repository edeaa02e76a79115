#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/display/DisplayObjectContainer.h"
#include "game/app/GameState.h"
#include "game/app/PersistentInt.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "tests/support/session/SessionKit.h"

using QV::test::SessionKit;
using QV::test::text;

namespace {

class ProgressSaveTest : public SessionKit {};

// Each change is written by the autosave alone: nothing else saves meanwhile.
TEST_F(ProgressSaveTest, EachChangeOfSavedStateReachesTheProfileWithinTheAutosavesDelay) {
    writeLocation("hall", R"(<screen><location><block id="start">
        <object name="door"><state id="shut"/><state id="open"/></object>
      </block></location></screen>)",
                  {{"door", 100, 200, 80, 160},
                   {"HICO_7", 400, 300, 40, 40},
                   {"HICO_OBJ_7", 400, 300, 40, 40},
                   {"HICO_8", 600, 300, 40, 40},
                   {"HICO_OBJ_8", 600, 300, 40, 40}});
    startGame("hall", "start");
    wait(100);
    const QV::String location = currentScreen->getDisplayContainer()->name;
    struct Row {
        const char* change;
        std::function<void()> make;
        std::function<void()> expectRead;
    };
    const Row rows[] = {
        {"a collectible found",
         [&] { click("HICO_7"); },
         [] {
             EXPECT_TRUE(isCollectibleFound("HICO_7"));
             EXPECT_EQ(PersistentInt("HICO_COUNT", 0).getValue(), 1);
         }},
        {"a collectible found in the bonus chapter",
         [&] {
             setVariable("BONUS_CHAPTER", "true");
             click("HICO_8");
         },
         [] {
             EXPECT_TRUE(isCollectibleFound("HICO_8"));
             EXPECT_EQ(PersistentInt("HICO_COUNT", 0).getValue(), 2);
         }},
        {"a state set by script",
         [&] { run(R"(<a><setState object="door" id="open"/></a>)", entity("block", "start")); },
         [&] { EXPECT_EQ(text(getScreenValue("door", location)), "start_open"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        int savesBefore = saves;
        row.make();
        EXPECT_EQ(game->pendingOperations, 0u);
        wait(3100);
        EXPECT_EQ(saves, savesBefore + 1);
        readSavedProfile();
        row.expectRead();
    }
}

}  // namespace
