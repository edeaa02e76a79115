/*
 * Runs script actions in a live game and reports what they changed as one short line of text. A
 * test calls showLocation, which starts the game if there is none and ends by taking a baseline;
 * run evaluates actions in the scope of an entity, wait lets timed ones come due, and effects
 * compares the present state with the baseline. The session is global, so its counters and flags
 * are reset both before and after a test. Calling takeBaseline again makes later changes count
 * from that point.
 */
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/EngineClock.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/script/ActionInterpreter.h"
#include "game/session/Cursor.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "tests/game/SessionTestSupport.h"

namespace QV::test {

// A running game showing a location from a script of the test, a cursor, and
// a digest of everything the scripts change in the game state and the session.
class ScriptRunFixture : public SessionFixture {
protected:
    ScriptRunFixture() {
        gameSession().pendingDelays = 0;
        gameSession().keepHeldItem = false;
        cursor = std::make_unique<Cursor>(nullptr);
        gameSession().cursorObject = cursor.get();
    }
    ~ScriptRunFixture() override {
        // The game ends first, while the cursor that the session points to still exists.
        endGame();
        cursor.reset();
        gameSession().keepHeldItem = false;
        gameSession().pendingDelays = 0;
    }

    // Starts a game whose level file holds these blocks, and shows the location.
    void showLocation(const std::string& id, const std::string& script, const std::string& levels = "") {
        tables.folder.write("data/xml/levels/start.xml", "<start><story><level>" + levels + "</level></story></start>");
        writeScript(id, script);
        addLocationArt(id);
        if (!game) {
            startGame();
            game->start();
        }
        game->showScreen(id.c_str());
        frame();
        // effects prints a pending save and keepHeldItem as they stand, not against the baseline,
        // so whatever showing the location left there must be cleared here.
        game->clearSavePending();
        gameSession().keepHeldItem = false;
        takeBaseline();
    }

    // The first entity of that element name and id in the location.
    XMLEntity* entity(const char* element, const char* id) {
        // Without a screen, or without a match, the expectation fails but the test goes on and
        // gets null.
        XMLEntity* found = gameSession().currentScreen ? findEntity(gameSession().currentScreen, element, id) : nullptr;
        EXPECT_TRUE(found) << "no " << element << " " << id;
        return found;
    }

    // Runs the children of the text's root element in the scope.
    int32_t run(XMLEntity* scope, const std::string& actions) {
        std::unique_ptr<XML> list = tables.parse(actions);
        EXPECT_TRUE(list) << actions;
        return evaluateActions(scope, list.get(), 0);
    }

    // Frames of 100 ms until `ms` have passed.
    void wait(uint32_t ms) {
        // Time is rounded up to whole frames: wait(250) runs three frames, 300 ms, and wait(0)
        // runs none.
        for (uint32_t passed = 0; passed < ms; passed += 100) frame(100);
    }

    // Variables, integers and started blocks are copied whole, because a value can change in place
    // and a block can drop out. Goals, removed goals and completed blocks are only counted, so
    // effects sees just what was appended to them.
    void takeBaseline() {
        baseVariables = gameState().variables;
        baseInts = gameState().persistentInts;
        baseStarted = asSet(getStartedBlocks());
        baseGoals = static_cast<size_t>(getGoals().count());
        baseRemoved = static_cast<size_t>(getRemovedGoals().count());
        baseComplete = static_cast<size_t>(gameState().completedBlocks.count());
    }

    // What changed since the baseline, in a fixed order of fields; counters
    // appear only when they are not 0.
    std::string effects() {
        std::string out;
        // The separator comes before each part but the first, so a script that changed nothing
        // gives an empty string.
        auto add = [&out](const std::string& s) { out += (out.empty() ? "" : " ") + s; };
        if (game) {
            if (game->pendingOperations) add("pending=" + std::to_string(game->pendingOperations));
            if (game->savePending) add("save");
            // Comparing first keeps the difference positive: a save due at 1500 when the clock is
            // at 1000 prints "due+500", and a time already past prints nothing.
            if (game->saveDueTime > EngineClock::now())
                add("due+" + std::to_string(static_cast<uint32_t>(game->saveDueTime - EngineClock::now())));
            if (game->inputLockDepth) add("lock=" + std::to_string(game->inputLockDepth));
        }
        if (gameSession().pendingDelays) add("delays=" + std::to_string(gameSession().pendingDelays));
        if (gameSession().keepHeldItem) add("keep");
        if (gameSession().currentScreen && !gameSession().currentScreen->getScreenId().equals(baseScreen.c_str()))
            add("at:" + text(gameSession().currentScreen->getScreenId()));
        // New and changed variables are printed in the order of the map; one erased since the
        // baseline leaves no trace. Strings use "=" and persistent integers "#", so the two kinds
        // stay apart.
        for (const auto& [name, value] : gameState().variables) {
            auto it = baseVariables.find(name);
            if (it == baseVariables.end() || !(it->second == value)) add(text(name) + "=" + text(value));
        }
        for (const auto& [name, value] : gameState().persistentInts) {
            auto it = baseInts.find(name);
            if (it == baseInts.end() || it->second != value) add(text(name) + "#" + std::to_string(value));
        }
        QV::Array<Goal> goals = getGoals();
        // With two goals in the baseline and three now, only goals[2] is printed.
        for (int32_t i = static_cast<int32_t>(baseGoals); i < goals.count(); ++i) add("goal:" + text(goals[i].value));
        StringList removed = getRemovedGoals();
        for (int32_t i = static_cast<int32_t>(baseRemoved); i < removed.count(); ++i)
            add("removed:" + text(removed[i]));
        std::set<std::string> started = asSet(getStartedBlocks());
        for (const std::string& b : started)
            if (!baseStarted.count(b)) add("started:" + b);
        for (const std::string& b : baseStarted)
            if (!started.count(b)) add("unstarted:" + b);
        const StringList& complete = gameState().completedBlocks;
        for (int32_t i = static_cast<int32_t>(baseComplete); i < complete.count(); ++i)
            add("complete:" + text(complete[i]));
        return out;
    }

    // Drops duplicates and sorts, so the order in which blocks were started does not affect the
    // digest.
    static std::set<std::string> asSet(const StringList& list) {
        std::set<std::string> s;
        for (const String& v : list) s.insert(text(v));
        return s;
    }

    std::unique_ptr<Cursor> cursor;
    // takeBaseline leaves this alone: in any other location the digest keeps its "at:" part until
    // the test sets this itself.
    std::string baseScreen = "hall";
    std::map<String, String> baseVariables;
    std::map<String, int32_t> baseInts;
    std::set<std::string> baseStarted;
    size_t baseGoals = 0;
    size_t baseRemoved = 0;
    size_t baseComplete = 0;
};

}  // namespace QV::test
