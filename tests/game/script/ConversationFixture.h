#pragma once

#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "game/app/GameState.h"
#include "game/app/StringTable.h"
#include "game/session/Game.h"
#include "tests/game/script/SceneTestSupport.h"

namespace QV::test {

// Two locations, "hall" and "cellar", whose art has a door (80 x 160 at
// 100, 400) below where conversation panels sit; the cellar's door records
// the goal "cellarDoor". Strings come from the test's language file.
class ConversationFixture : public SceneFixture {
protected:
    explicit ConversationFixture(const std::string& strings) {
        QvfWriter location;
        location.sprite("content", 1).child("door", "door").place(100, 400);
        location.sprite("door", 1).shape(0).rect(0, 0, 80, 160, {120, 60, 20, 255});
        writeArt("data/swf/screens/hall.qvf", location);
        writeArt("data/swf/screens/cellar.qvf", location);
        tables.folder.write("data/xml/language.xml", "<strings>" + strings + "</strings>");
        loadStrings("data/xml/language.xml");
        markBlockStarted("hall");
        markBlockStarted("cellar");
    }
    ~ConversationFixture() override { clearStrings(); }

    // Shows the hall; the stage's click listeners then are the baseline.
    void showHall(const std::string& script) {
        showScene("hall", script);
        stageClicks = driver->stage->listenerCount(EVENT_CLICK);
    }
    void writeCellar() {
        writeScript("cellar", R"(<screen><location><block id="cellar">
            <object name="door"><state id="s"><event type="click"><goal value="cellarDoor"/></event></state></object>
            </block></location></screen>)");
    }
    void goToCellar() {
        writeCellar();
        game->showScreen("cellar");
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

    std::vector<std::string> goals() {
        std::vector<std::string> out;
        for (const Goal& g : getGoals()) out.push_back(text(g.value));
        return out;
    }

    int32_t stageClicks = 0;
};

}  // namespace QV::test
