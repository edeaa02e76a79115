// The end-of-story switches write the profile, drop the game and open the
// main menu, which reads the profile back: nothing of that frame may be lost.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/app/GameState.h"
#include "game/app/PersistentInt.h"
#include "game/app/ProfileFile.h"
#include "game/app/ProfileManagement.h"
#include "game/session/Game.h"
#include "tests/support/session/BonusKit.h"

namespace QV::test {
namespace {

using Strings = std::vector<std::string>;

Strings texts(const StringList& list) {
    Strings out;
    for (const String& s : list) out.emplace_back(s.c_str());
    return out;
}

class EndOfStoryTest : public BonusKit {
protected:
    // A game as the menu starts one, in the hall.
    void playInHall() {
        main->startGame();
        game = currentGame();
        ASSERT_TRUE(game);
        game->startBlockAndShowScreen("hall", "start");
        frame();
    }

    // What the frame changed before the switch, in the store as it stands.
    void expectFrameKept(const char* switchName) {
        EXPECT_EQ(text(getVariable(switchName)), "true");
        EXPECT_EQ(text(getVariable("NOTE")), "kept");
        EXPECT_EQ(text(getLastScreen()), "hall");
        EXPECT_EQ(texts(getInventoryItems()), (Strings{"key"}));
        EXPECT_TRUE(isCollectibleFound("coin_1"));
        EXPECT_TRUE(isBlockComplete("start"));
        EXPECT_EQ(text(getScreenValue("door", "hall")), "open");
        ASSERT_TRUE(hasPersistentInt("HICO_COUNT"));
        EXPECT_EQ(gameState().persistentInts.at("HICO_COUNT"), 4);
    }
};

TEST_F(EndOfStoryTest, TheSwitchWritesTheFramesChangesBeforeTheMenuReadsTheProfileBack) {
    for (const char* switchName : {"END_OF_HL_G", "END_OF_HL_G_LX"}) {
        SCOPED_TRACE(switchName);
        resetGameState();
        saveProfile();
        playInHall();
        const int savesBefore = saves;
        // One frame's progress, not yet autosaved.
        setVariable("NOTE", "kept");
        addInventoryItem("key");
        markCollectibleFound("coin_1");
        markBlockComplete("start");
        setScreenValue("hall", "door", "open");
        PersistentInt("HICO_COUNT", 0).assign(4);
        setVariable(switchName, "true");
        game = nullptr;
        EXPECT_EQ(saves, savesBefore + 1);
        EXPECT_EQ(currentGame(), nullptr);
        ASSERT_TRUE(menu());
        expectFrameKept(switchName);
        resetGameState();
        ASSERT_TRUE(loadProfile(currentProfileName(), false));
        expectFrameKept(switchName);
        frame();
    }
}

TEST_F(EndOfStoryTest, AnItemStillAnnouncedWhenTheSwitchComesIsInTheProfileTheMenuReads) {
    for (const char* silent : {"false", "true"}) {
        SCOPED_TRACE(std::string("silent ") + silent);
        resetGameState();
        saveProfile();
        playInHall();
        wait(100);  // the HUD in place
        // Found, still in its popup or on the screen, when the story ends in the same list.
        run(std::string(R"(<a><item id="rope" silent=")") + silent + R"("/><session id="END_OF_HL_G"/></a>)");
        game = nullptr;
        ASSERT_TRUE(menu());
        EXPECT_EQ(texts(getInventoryItems()), (Strings{"rope"})) << "in the store the menu read back";
        frame();  // the game and its HUD are gone: counted once
        EXPECT_EQ(gameState().persistentInts.at("rope"), 1);
        resetGameState();
        ASSERT_TRUE(loadProfile(currentProfileName(), false));
        EXPECT_EQ(texts(getInventoryItems()), (Strings{"rope"}));
        EXPECT_EQ(gameState().persistentInts.at("rope"), 1);
    }
}

}  // namespace
}  // namespace QV::test
