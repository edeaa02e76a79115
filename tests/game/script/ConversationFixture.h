#pragma once

#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/StringTable.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "tests/support/session/SessionKit.h"

namespace QV::test {

// A game in the location "hall", whose art has a door (80 x 160 at 100,
// 400) below where conversation panels sit, and a location "cellar" with
// the same art whose door records the goal "cellarDoor". Strings come from
// the test's language file.
class ConversationFixture : public SessionKit {
protected:
    explicit ConversationFixture(const std::string& strings) {
        folder.write("data/xml/language.xml", "<strings>" + strings + "</strings>");
        loadStrings("data/xml/language.xml");
        writeLevels(R"(<block id="hall"/><block id="cellar"/>)");
    }
    ~ConversationFixture() override { clearStrings(); }

    // Starts the game in the hall; what the stage and the game hold then is the baseline.
    void showHall(const std::string& script) {
        writeLocation("hall", script, kDoor);
        startGame("hall", "hall");
        markBlockStarted("cellar");
        stageClicks = driver->stage->listenerCount(EVENT_CLICK);
        gameLayers = game->children.count();
    }
    void writeCellar() {
        writeLocation("cellar", R"(<screen><location><block id="cellar">
            <object name="door"><state id="s"><event type="click"><goal value="cellarDoor"/></event></state></object>
            </block></location></screen>)",
                      kDoor);
    }
    void goToCellar() {
        writeCellar();
        game->showScreen("cellar");
    }

    void step() { frame(); }
    void steps(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    // A press and a release at a point, then enough frames that the next
    // release is not taken for a bounce of this one.
    void clickPoint(float x, float y) {
        driver->movePointer(x, y);
        step();
        driver->press();
        step();
        driver->release();
        step();
        steps(8);
    }
    // Where no art is: only the stage and what covers the whole screen.
    void clickBeside() { clickPoint(900, 60); }
    void clickDoor() { clickPoint(140, 480); }

    DisplayObjectContainer* locationArt() {
        return gameSession().currentScreen ? gameSession().currentScreen->getDisplayContainer() : nullptr;
    }
    std::vector<std::string> goals() {
        std::vector<std::string> out;
        for (const Goal& g : getGoals()) out.push_back(text(g.value));
        return out;
    }

    int32_t stageClicks = 0;
    int32_t gameLayers = 0;

private:
    inline static const std::vector<ArtObject> kDoor{{"door", 100, 400, 80, 160}};
};

}  // namespace QV::test
